#pragma once

#include <string>

enum class FileReplacement { Written, Refused, NotOpened, NotWritten };

// Writes `bytes` to a new file beside `path`, flushes it to the disk and renames it
// over `path` (through a chain of symbolic links, over the file it ends in). Only a
// regular file, a link chain ending in one, or a new name in an existing folder is
// replaced; anything else (a device, a pipe, a socket, a folder, a dangling link or a
// loop of links) is refused before a byte is written. On failure `reason` says why in
// a few words, the new file is removed and whatever was at `path` stays as it was. An
// existing file keeps its permissions; a new one is readable by its owner only.
FileReplacement replaceFileContents(const std::string& path, const std::string& bytes, std::string& reason);

#pragma once

#include <string>

enum class FileReplacement { Written, NotOpened, NotWritten };

// Writes `bytes` to a new file beside `path`, flushes it to the disk and renames it
// over `path` (through a symbolic link, over the file it points to). On failure the
// new file is removed and whatever was at `path` stays as it was. An existing file
// keeps its permissions; a new one is readable by its owner only.
FileReplacement replaceFileContents(const std::string& path, const std::string& bytes);

#pragma once

#include <cstddef>
#include <string>

enum class FileRead { Read, NotOpened, NotRead };

// Reads the whole of a regular file of at most `largest` bytes into `bytes`. The file
// is opened without blocking and checked before a byte is read, so a pipe, a device
// or a folder at `path` is refused at once instead of waiting or failing half way.
// NotOpened when nothing can be opened at `path`; NotRead for anything refused or a
// read that fails. On failure `reason` says why in a few words and is logged.
FileRead readWholeFile(const std::string& path, std::size_t largest, std::string& bytes, std::string& reason);

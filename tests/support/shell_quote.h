#pragma once

// Quotes a word for a POSIX shell line, so that a path with spaces or quotes in it
// stays one word. Header-only.

#include <string>

namespace testsupport {

inline std::string shellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace testsupport

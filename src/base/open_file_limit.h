#pragma once

#include <cstdint>

// Raises this process's soft limit on open files to its hard limit, so that many
// probes can each hold a socket at once, and logs one line with the limit in force.
// Returns that limit (0 when it cannot be read).
std::uint64_t raiseOpenFileLimit();

// The soft limit on open files in force now; 0 when it cannot be read, and
// UINT64_MAX when there is none.
std::uint64_t openFileLimit();

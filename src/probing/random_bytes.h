#pragma once

#include <cstddef>
#include <cstdint>

// Fills `out` with random bytes from this thread's own generator, so workers
// need no lock.
void fillRandomBytes(std::uint8_t* out, std::size_t count);

/*
 * Fills buffers from a per-thread Mersenne Twister, seeded once from the random device.
 */
#include "probing/random_bytes.h"

#include <random>

namespace {

std::mt19937& threadGenerator()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

void fillRandomBytes(std::uint8_t* out, std::size_t count)
{
    std::mt19937& generator = threadGenerator();
    // Each byte is the top eight bits of one 32-bit draw.
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(generator() >> 24);
}

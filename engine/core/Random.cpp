/*
 * Draws numbers from one shared 64-bit Mersenne Twister, seeded from the random device until Seed
 * resets it. Range and Value advance the same sequence, so the order of calls decides what each
 * returns.
 */
#include "engine/core/Random.h"

#include <limits>
#include <random>

namespace
{
std::mt19937_64& Generator()
{
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}
} // namespace

void Random::Seed(std::uint64_t seed)
{
    Generator().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
    {
        return minInclusive;
    }
    // Widening first keeps a range from INT_MIN to INT_MAX from overflowing.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw unbiased: only values below the largest multiple of span are accepted.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % span;
    std::uint64_t draw = Generator()();
    while (draw >= limit)
    {
        draw = Generator()();
    }
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

float Random::Value()
{
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, below 1.
    return static_cast<float>(Generator()() >> 40) / static_cast<float>(1ull << 24);
}

#include "random.h"

#include "splitmix64.h"

#include <chrono>

namespace {

SplitMix64& Generator() {
    // One for each thread, so that a sweep of costs off the window's thread draws its own values.
    static thread_local SplitMix64 generator;
    return generator;
}

} // namespace

std::uint64_t Randomize() {
    // A nanosecond clock, so that two re-seeds even a microsecond apart start different
    // sequences; 32 bits of it keep the seed short enough to type.
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t seed = ticks & 0xFFFFFFFFu;
    RandSeed(seed);
    return seed;
}

void RandSeed(std::uint64_t seed) {
    Generator() = SplitMix64(seed);
}

int Random(int bound) {
    if (bound < 1)
        return 0;
    return static_cast<int>(Generator().Below(static_cast<std::uint64_t>(bound)));
}

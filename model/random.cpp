#include "random.h"

#include <chrono>
#include <cstdint>
#include <random>

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator;
    return generator;
}

} // namespace

void Randomize() {
    // A nanosecond clock, so that two re-seeds even a microsecond apart start different sequences.
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    Generator().seed(seed);
}

int Random(int bound) {
    std::uniform_int_distribution<int> draw(0, bound - 1);
    return draw(Generator());
}

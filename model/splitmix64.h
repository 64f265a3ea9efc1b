#pragma once

#include <cstdint>

// SplitMix64: a tiny generator whose every operation is fixed-width unsigned arithmetic, so a
// seed gives the same sequence on every machine and with every compiler. The bounded draw is
// its own too, for the same reason.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed = 0) : m_state(seed) {}

    std::uint64_t Next() {
        m_state += 0x9E3779B97F4A7C15u;
        std::uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    // Uniform in 0 .. bound - 1 for bound >= 1: draws below the largest multiple of the bound
    // are kept, the few above it are drawn again, so no value is favoured.
    std::uint64_t Below(std::uint64_t bound) {
        const std::uint64_t threshold = (0 - bound) % bound;
        for (;;) {
            const std::uint64_t r = Next();
            if (r >= threshold)
                return r % bound;
        }
    }

private:
    std::uint64_t m_state;
};

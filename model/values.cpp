#include "values.h"

#include "random.h"

#include <numeric>
#include <utility>

std::array<std::int32_t, ValueCount> Values{};

namespace {

// Draws each value anew until it differs from all before it.
void DrawPermutation() {
    for (int i = 0; i < ValueCount; ++i) {
        bool repeated;
        do {
            Values[i] = Random(ValueCount);
            repeated = false;
            for (int k = 0; k < i && !repeated; ++k)
                repeated = Values[k] == Values[i];
        } while (repeated);
    }
}

// In order, but with one pair swapped in each stretch of 30, a few places apart.
void DrawNearlySorted() {
    std::iota(Values.begin(), Values.end(), 0);
    constexpr int Stretch = 30;
    for (int base = 0; base + Stretch <= ValueCount; base += Stretch) {
        const int i = base + Random(Stretch - 5);
        const int j = i + 1 + Random(4);
        std::swap(Values[i], Values[j]);
    }
}

} // namespace

void GenerateValues() {
    Randomize();
    DrawPermutation();
}

void GenerateValues(Shape shape, std::uint64_t seed) {
    RandSeed(seed);
    switch (shape) {
    case Shape::Random:
        DrawPermutation();
        break;
    case Shape::NearlySorted:
        DrawNearlySorted();
        break;
    case Shape::Sorted:
        std::iota(Values.begin(), Values.end(), 0);
        break;
    case Shape::Reversed:
        for (int i = 0; i < ValueCount; ++i)
            Values[i] = ValueCount - 1 - i;
        break;
    case Shape::OrganPipe:
        // The even values rise over the first half, the odd ones fall over the second.
        for (int i = 0; i < ValueCount; ++i)
            Values[i] = i < ValueCount / 2 ? 2 * i : 2 * (ValueCount - 1 - i) + 1;
        break;
    }
}

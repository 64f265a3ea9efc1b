#include "values.h"

#include "random.h"

#include <numeric>
#include <utility>

ValueArray Values{};

namespace {

// Draws each value anew until it differs from all before it.
void DrawPermutation(ValueArray& values) {
    for (int i = 0; i < ValueCount; ++i) {
        bool repeated;
        do {
            values[i] = Random(ValueCount);
            repeated = false;
            for (int k = 0; k < i && !repeated; ++k)
                repeated = values[k] == values[i];
        } while (repeated);
    }
}

// In order, but with one pair swapped in each stretch of 30, a few places apart.
void DrawNearlySorted(ValueArray& values) {
    std::iota(values.begin(), values.end(), 0);
    constexpr int Stretch = 30;
    for (int base = 0; base + Stretch <= ValueCount; base += Stretch) {
        const int i = base + Random(Stretch - 5);
        const int j = i + 1 + Random(4);
        std::swap(values[i], values[j]);
    }
}

} // namespace

ValueArray RandomValues() {
    Randomize();
    ValueArray values{};
    DrawPermutation(values);
    return values;
}

ValueArray MakeValues(Shape shape, std::uint64_t seed) {
    RandSeed(seed);
    ValueArray values{};
    switch (shape) {
    case Shape::Random:
        DrawPermutation(values);
        break;
    case Shape::NearlySorted:
        DrawNearlySorted(values);
        break;
    case Shape::Sorted:
        std::iota(values.begin(), values.end(), 0);
        break;
    case Shape::Reversed:
        for (int i = 0; i < ValueCount; ++i)
            values[i] = ValueCount - 1 - i;
        break;
    case Shape::OrganPipe:
        // The even values rise over the first half, the odd ones fall over the second.
        for (int i = 0; i < ValueCount; ++i)
            values[i] = i < ValueCount / 2 ? 2 * i : 2 * (ValueCount - 1 - i) + 1;
        break;
    }
    return values;
}

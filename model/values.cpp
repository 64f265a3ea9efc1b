#include "values.h"

#include "random.h"

std::array<std::int32_t, ValueCount> Values{};

void GenerateValues() {
    Randomize();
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

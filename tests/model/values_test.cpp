#include "permutations.h"
#include "random.h"
#include "values.h"
#include "window_values.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(Values, ZeroBeforeTheFirstGeneration) {
    EXPECT_TRUE(std::all_of(Values.begin(), Values.end(), [](std::int32_t v) { return v == 0; }));
}

TEST(Values, EveryGenerationIsAPermutation) {
    for (int run = 0; run < 200; ++run) {
        ASSERT_TRUE(IsPermutationOfIndices(RandomValues())) << "generation " << run;
    }
}

TEST(Values, BackToBackGenerationsDiffer) {
    // Re-seeding from the clock must not repeat a permutation, however quickly one follows another.
    for (int run = 0; run < 50; ++run) {
        const auto first = RandomValues();
        ASSERT_NE(RandomValues(), first) << "pair " << run;
    }
}

TEST(Values, GenerationReplacesSortedDataAndLeavesTheWindowsValues) {
    Values = Diagonal();
    const auto sorted = Values;
    const auto made = RandomValues();
    EXPECT_TRUE(IsPermutationOfIndices(made));
    EXPECT_NE(made, sorted);
    // Only the window assigns what it shows.
    EXPECT_EQ(Values, sorted);
}

TEST(Random, DrawsEveryValueBelowTheBoundAndNoOther) {
    Randomize();
    std::array<int, 5> seen{};
    for (int draw = 0; draw < 5000; ++draw) {
        const int r = Random(5);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 5);
        ++seen[static_cast<std::size_t>(r)];
    }
    // Uniform: each of five values about 1000 times; 800 is over six standard deviations away.
    for (int count : seen)
        EXPECT_GT(count, 800);
}

} // namespace

// The stretch a run of the window's sorts covers, as the seed's bounds give it: where it
// starts in the array and how many values it holds, never reaching outside the array.
TEST(Values, StretchesStayWithinTheArray) {
    struct Case {
        int lo;
        int hi;
        std::size_t first;
        std::size_t count;
    };
    const Case cases[] = {
        {0, 7, 0, 8},  {0, 0, 0, 1},  {0, -1, 0, 0}, {2, 5, 2, 4},  {3, 2, 3, 0},
        {0, 20, 0, 8}, {-3, 2, 0, 3}, {7, 7, 7, 1},  {8, 12, 8, 0}, {12, 20, 8, 0},
    };
    std::vector<std::int32_t> a(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lo " << c.lo << ", hi " << c.hi);
        const auto stretch = ValuesFromTo(a, c.lo, c.hi);
        EXPECT_EQ(stretch.data(), a.data() + c.first);
        EXPECT_EQ(stretch.size(), c.count);
        if (c.lo == 0) {
            const auto first = ValuesUpTo(a, c.hi);
            EXPECT_EQ(first.data(), a.data());
            EXPECT_EQ(first.size(), c.count);
        }
    }
    EXPECT_TRUE(ValuesUpTo(std::span<std::int32_t>(), 5).empty());
}

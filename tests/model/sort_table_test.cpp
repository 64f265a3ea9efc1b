#include "event_tally.h"
#include "library_sorts.h"
#include "shapes.h"
#include "sort_table.h"
#include "values.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::int32_t>;

constexpr std::array<int, 6> Sizes{0, 1, 2, 3, 17, 300};

bool IsLibrarySort(const SortEntry& sort) {
    return sort.sort == StdSort || sort.sort == StdStableSort;
}

struct Case {
    int sort;
    Shape shape;
    int size;
    // Values of one's own from 0 to 999 in place of the shape's permutation: the shape's
    // values spread out and folded, so that many repeat.
    bool repeats = false;
};

Values CaseValues(const Case& c) {
    Values v = ShapeOf(c.shape, c.size);
    if (c.repeats) {
        for (auto& x : v)
            x = x * 997 % 1000 % (c.size / 2 + 1) * (999 / (c.size / 2 + 1));
        // The largest own value, whose highest bit is the radix sort's first.
        if (!v.empty())
            v.front() = 999;
    }
    return v;
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (int sort = 0; sort < SortCount; ++sort)
        for (Shape shape : Shapes) {
            for (int size : Sizes)
                cases.push_back({sort, shape, size});
            // Small classes' data, with repeats.
            for (int size : {2, 3, 7, 8, 20, 300})
                cases.push_back({sort, shape, size, true});
        }
    return cases;
}

class EverySortOfTheTable : public testing::TestWithParam<Case> {};

TEST_P(EverySortOfTheTable, SortsWithTrueCountsTheStepsItFixesAndTrueStates) {
    const auto [item, shape, size, repeats] = GetParam();
    const SortEntry& sort = *SortAt(item);
    const Values start = CaseValues(GetParam());
    Values sorted = start;
    std::sort(sorted.begin(), sorted.end());
    Values a = start;
    EventTally plain(start);
    std::int64_t stepsSeen = 0;
    SortMeter meter([&](const SortCounts& counts) {
        stepsSeen = counts.steps;
        EXPECT_EQ(plain.replay, a) << "the events do not tell step " << counts.steps;
        // A library sort's step can fall while it holds a value aside.
        if (!IsLibrarySort(sort)) {
            EXPECT_TRUE(std::is_permutation(a.begin(), a.end(), start.begin()))
                << "not a permutation at step " << counts.steps;
        }
    });
    meter.Watch(a);
    meter.Observe(&plain);

    sort.sort(a, meter);

    EXPECT_EQ(a, sorted);
    EXPECT_EQ(meter.Counts(), plain.counts);
    EXPECT_EQ(stepsSeen, meter.Counts().steps);
    // Where the table's rule counts the steps, the values do not change the count.
    if (sort.rule.count) {
        EXPECT_EQ(meter.Counts().steps, sort.rule.count(size));
    }
    // The costs show what the sort does, and it does nothing they leave out.
    const SortCounts& c = meter.Counts();
    EXPECT_TRUE(sort.work.comparisons || c.comparisons == 0) << c.comparisons;
    EXPECT_TRUE(sort.work.swaps || c.swaps == 0) << c.swaps;
    EXPECT_TRUE(sort.work.writes || c.writes == 0) << c.writes;
    EXPECT_TRUE(sort.work.bitTests || c.bitTests == 0) << c.bitTests;
}

INSTANTIATE_TEST_SUITE_P(Table, EverySortOfTheTable, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = std::string(SortAt(info.param.sort)->name) + "_" +
                                                ShapeName(info.param.shape) + "_" +
                                                std::to_string(info.param.size) +
                                                (info.param.repeats ? "_repeats" : "");
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Radix sort's first partition is by the highest bit of the largest value, whatever the number
// of values: bit 9 for 999, bit 2 for 7 values of 0 .. 6.
TEST(RadixSort, StartsAtTheHighestBitOfTheLargestValue) {
    struct FirstBit : RunObserver {
        int bit = -1;
        void Seen(const RunEvent& e) override {
            if (e.kind == RunEvent::Kind::BitTest && bit < 0)
                bit = e.y;
        }
    };
    const std::pair<Values, int> cases[] = {
        {{38, 27, 43, 3, 9, 82, 10}, 6},  {{999, 0, 5, 5}, 9},
        {{5, 1, 0, 6, 2, 3, 4}, 2},       {{1, 0}, 0},
        {ShapeOf(Shape::Random, 300), 8},
    };
    for (const auto& [start, bit] : cases) {
        Values a = start;
        FirstBit first;
        SortMeter meter([](const SortCounts&) {});
        meter.Watch(a);
        meter.Observe(&first);
        SortAt(*SortNamed("radix"))->sort(a, meter);
        EXPECT_EQ(first.bit, bit) << start.size() << " values";
        EXPECT_TRUE(std::ranges::is_sorted(a));
    }
}

// The library's own sort run directly on plain values, with a comparator that counts and keeps
// the array at every 16th comparison and at the end: what each frame must show.
template <class LibrarySort>
std::vector<Values> LibraryFrames(const Values& start, LibrarySort librarySort,
                                  std::int64_t& comparisons) {
    Values v = start;
    std::vector<Values> frames;
    std::int64_t sinceFrame = 0;
    comparisons = 0;
    librarySort(v.begin(), v.end(), [&](std::int32_t x, std::int32_t y) {
        ++comparisons;
        if (++sinceFrame == LibraryComparisonsPerStep) {
            frames.push_back(v);
            sinceFrame = 0;
        }
        return x < y;
    });
    if (sinceFrame > 0 || (frames.empty() ? start : frames.back()) != v)
        frames.push_back(v);
    return frames;
}

TEST(LibrarySorts, EveryFrameIsTheLibrarysOwnArrayAtThatComparison) {
    struct Library {
        const char* name;
        std::vector<Values> (*frames)(const Values&, std::int64_t&);
    };
    const Library libraries[] = {
        {"std-sort",
         [](const Values& v, std::int64_t& comparisons) {
             return LibraryFrames(
                 v, [](auto f, auto l, auto less) { std::sort(f, l, less); }, comparisons);
         }},
        {"std-stable-sort",
         [](const Values& v, std::int64_t& comparisons) {
             return LibraryFrames(
                 v, [](auto f, auto l, auto less) { std::stable_sort(f, l, less); }, comparisons);
         }},
    };
    for (const Library& library : libraries) {
        for (Shape shape : Shapes) {
            for (int size : {17, 40, 300}) {
                SCOPED_TRACE(std::string(library.name) + " on " + ShapeName(shape) + " " +
                             std::to_string(size));
                const Values start = ShapeOf(shape, size);
                std::int64_t comparisons = 0;
                const std::vector<Values> expected = library.frames(start, comparisons);
                Values a = start;
                std::vector<Values> frames;
                SortMeter meter([&](const SortCounts&) { frames.push_back(a); });
                meter.Watch(a);
                SortAt(*SortNamed(library.name))->sort(a, meter);
                EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
                EXPECT_EQ(meter.Counts().comparisons, comparisons);
                // std::sort's partitions swap through the element's own swap.
                if (library.name == std::string("std-sort") && size == 300) {
                    EXPECT_GT(meter.Counts().swaps, 0);
                }
                ASSERT_EQ(frames.size(), expected.size());
                for (std::size_t k = 0; k < frames.size(); ++k)
                    EXPECT_EQ(frames[k], expected[k]) << "step " << k + 1;
            }
        }
    }
}

TEST(LibrarySorts, AStoppedRunGivesBackWhatItHeldAside) {
    struct Case {
        Values left;
        Values after;
        bool changed;
    };
    const Case cases[] = {
        {{}, {}, false},
        {{2, 0, 1}, {2, 0, 1}, false},
        // An insertion's shift: 3 held aside, 4 shown twice.
        {{0, 1, 2, 4, 4}, {0, 1, 2, 4, 3}, true},
        // Two held; the later copies take them back, smallest first.
        {{5, 5, 1, 0, 1, 4}, {5, 2, 1, 0, 3, 4}, true},
    };
    for (const Case& c : cases) {
        Values a = c.left;
        EXPECT_EQ(PutBackHeldValues(a), c.changed);
        EXPECT_EQ(a, c.after);
    }
    // Values of one's own, repeats among them, come back to the start's values.
    struct Own {
        Values start;
        Values left;
        Values after;
        bool changed;
    };
    const Own own[] = {
        {{38, 27, 43, 3}, {3, 27, 43, 38}, {3, 27, 43, 38}, false},
        {{9, 9, 82, 10}, {9, 9, 10, 82}, {9, 9, 10, 82}, false},
        // 82 held aside while 10 shows twice; 9 held while the other 9 shows.
        {{9, 9, 82, 10}, {9, 10, 10, 9}, {9, 10, 82, 9}, true},
        {{999, 0, 999, 5}, {0, 5, 5, 5}, {0, 5, 999, 999}, true},
    };
    for (const Own& c : own) {
        Values a = c.left;
        EXPECT_EQ(PutBackHeldValues(a, c.start), c.changed);
        EXPECT_EQ(a, c.after);
        EXPECT_TRUE(std::is_permutation(a.begin(), a.end(), c.start.begin()));
    }
}

} // namespace

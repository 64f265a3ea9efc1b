/*
 * Checks the data the sorts are given: the random generator, the shapes built from it, and the
 * DataSource that hands out one array after another. Much of it rests on repeatability, so arrays
 * are made twice from a seed, compared with known values, or made again from the seed a source
 * reported. Further tests cover the command that would make the same data again, the reading of a
 * typed list of values, and the record of which data is shown and where the last run began.
 */
#include "data_source.h"
#include "permutations.h"
#include "splitmix64.h"
#include "values.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

using Array = ValueArray;

// Leaves the size out, which gives the program's usual ValueCount values.
Array Generated(Shape shape, std::uint64_t seed) {
    return MakeValues(shape, seed);
}

// Counts values that equal their own index. On a permutation of 0 .. n - 1 this measures how
// sorted it is: n when in order, and about 1 on average for a random one.
int InPlace(const Array& values) {
    int count = 0;
    for (int i = 0; i < static_cast<int>(values.size()); ++i)
        count += values[static_cast<std::size_t>(i)] == i;
    return count;
}

TEST(SplitMix64, MatchesTheReferenceSequence) {
    // The published first outputs for seed 1234567.
    SplitMix64 generator(1234567);
    for (std::uint64_t expected : {6457827717110365317u, 3203168211198807973u, 9817491932198370423u,
                                   4593380528125082431u, 16408922859458223821u})
        EXPECT_EQ(generator.Next(), expected);
}

TEST(SplitMix64, BelowStaysInRangeAtTheEdges) {
    SplitMix64 generator(99);
    // With a bound of 1 the one value in range is 0, whatever the generator gives.
    for (int draw = 0; draw < 1000; ++draw)
        ASSERT_EQ(generator.Below(1), 0u);
    // One whole run of this many values fits in the 64-bit range, which leaves 2^63 - 1 of the
    // 2^64 possible draws over.
    const std::uint64_t huge = (std::uint64_t{1} << 63) + 1; // rejects almost half the draws
    for (int draw = 0; draw < 1000; ++draw)
        ASSERT_LT(generator.Below(huge), huge);
}

TEST(Seeds, TheSameDataOnEveryMachine) {
    // Worked out apart from this code, from the generator's definition and the draw-and-redraw
    // rule: a compiler or library that changed any value would fail here.
    const Array seven = Generated(Shape::Random, 7);
    // The first twelve of the 300 values; the comparison stops at the end of the prefix, so the
    // array must be at least that long.
    const std::vector<std::int32_t> prefix7{87, 204, 246, 3, 274, 105, 298, 282, 185, 125, 283, 16};
    EXPECT_TRUE(std::equal(prefix7.begin(), prefix7.end(), seven.begin()));
    const Array zero = Generated(Shape::Random, 0);
    const std::vector<std::int32_t> prefix0{235, 0, 79, 244, 247, 90, 113, 140, 299, 290, 1, 226};
    EXPECT_TRUE(std::equal(prefix0.begin(), prefix0.end(), zero.begin()));
    EXPECT_EQ(NextSeed(7), 1496452567u);
}

TEST(Seeds, OneSeedOneDataTwoSeedsTwo) {
    // These two shapes draw from the generator, so different seeds should show in their values.
    for (Shape shape : {Shape::Random, Shape::NearlySorted}) {
        SCOPED_TRACE(ShapeName(shape));
        const Array first = Generated(shape, 12345);
        RandomValues(); // the clock's sequence in between changes nothing
        EXPECT_EQ(Generated(shape, 12345), first);
        EXPECT_NE(Generated(shape, 12346), first);
        // The two seeds agree in their lower 32 bits, so a seed cut to 32 bits anywhere on the way
        // would make the arrays equal.
        EXPECT_NE(Generated(shape, 0), Generated(shape, std::uint64_t{1} << 32));
    }
}

TEST(Shapes, EachIsAPermutationOfItsNamedShape) {
    // The last seed is the largest that fits in 32 unsigned bits.
    for (std::uint64_t seed : {0u, 1u, 7u, 4294967295u}) {
        SCOPED_TRACE(seed);
        for (Shape shape : Shapes) {
            SCOPED_TRACE(ShapeName(shape));
            const Array v = Generated(shape, seed);
            // Comes before the checks by shape, which take for granted that each value from 0 up
            // occurs exactly once.
            ASSERT_TRUE(IsPermutationOfIndices(v));
            switch (shape) {
            case Shape::Random:
                // A random permutation keeps one value in place on average, so fewer than 10
                // leaves wide room. The seeds are fixed, so the result does not change from run to
                // run.
                EXPECT_LT(InPlace(v), 10);
                break;
            case Shape::Sorted:
                EXPECT_EQ(InPlace(v), ValueCount);
                break;
            case Shape::Reversed:
                for (int i = 0; i < ValueCount; ++i)
                    ASSERT_EQ(v[static_cast<std::size_t>(i)], ValueCount - 1 - i);
                break;
            case Shape::NearlySorted:
                // At least 270 of the 300 values stay in place, and the next check wants at least
                // one moved, so fully sorted data does not pass as nearly sorted.
                EXPECT_GE(InPlace(v), ValueCount * 9 / 10);
                EXPECT_LT(InPlace(v), ValueCount);
                // Each value is near its place.
                for (int i = 0; i < ValueCount; ++i)
                    ASSERT_LE(std::abs(v[static_cast<std::size_t>(i)] - i), 5) << i;
                break;
            case Shape::OrganPipe: {
                const auto peak = std::max_element(v.begin(), v.end());
                EXPECT_EQ(*peak, ValueCount - 1);
                // The peak may lie one index to either side of the middle, 149 to 151 for 300
                // values.
                EXPECT_NEAR(peak - v.begin(), ValueCount / 2, 1);
                // The end of a range is left out, hence peak + 1: the peak belongs to both the
                // rising and the falling part.
                EXPECT_TRUE(std::is_sorted(v.begin(), peak + 1));
                EXPECT_TRUE(std::is_sorted(peak, v.end(), std::greater<>()));
                break;
            }
            }
        }
    }
}

TEST(Shapes, NamesRoundTripAndNothingElseIsAName) {
    // A set drops repeats, so its size matches that of Shapes just when no two shapes share a
    // name.
    std::set<std::string> names;
    for (Shape shape : Shapes) {
        names.insert(ShapeName(shape));
        EXPECT_EQ(ShapeNamed(ShapeName(shape)), shape);
    }
    EXPECT_EQ(names.size(), Shapes.size());
    // Near misses: another case, a space for the hyphen, half a name and a trailing space. A name
    // has to match exactly.
    for (const char* wrong : {"", "Random", "nearly sorted", "organ", "reversed "})
        EXPECT_FALSE(ShapeNamed(wrong)) << wrong;
}

TEST(DataSource, ASeedStartsAFixedSequenceThatAnyOfItsSeedsResumes) {
    // The given seed makes the first random data, and each later random press uses NextSeed of the
    // one before.
    DataSource source(Shape::Random, 7);
    std::vector<DataOrigin> origins;
    std::vector<Array> data;
    for (int press = 0; press < 4; ++press) {
        const DataSource::Data made = source.Generate(Shape::Random);
        origins.push_back(made.origin);
        data.push_back(made.values);
        // A shape that draws nothing takes no seed from the sequence.
        EXPECT_EQ(source.Generate(Shape::Reversed).origin,
                  (DataOrigin{Shape::Reversed, std::nullopt}));
    }
    EXPECT_EQ(origins[0].seed, 7u);
    EXPECT_EQ(origins[1].seed, NextSeed(7));
    EXPECT_EQ(data[0], Generated(Shape::Random, 7));
    for (std::size_t k = 1; k < data.size(); ++k) {
        // Neighbouring presses must differ, or a source stuck on one seed could pass the
        // comparisons below.
        EXPECT_NE(data[k], data[k - 1]);
        // Started from the seed shown for press k, the sequence goes on as before.
        DataSource resumed(Shape::Random, origins[k].seed);
        // For k = 1 the resumed source has to give presses 1, 2 and 3 again, so its first data
        // comes from the seed itself and not from the one after it.
        for (std::size_t j = k; j < data.size(); ++j) {
            EXPECT_EQ(resumed.Generate(Shape::Random).values, data[j])
                << "from press " << k << ", press " << j;
        }
    }
}

TEST(DataSource, AClockSeedIsShownAndGivesTheSameDataAgain) {
    // With no arguments the source has to find a first seed of its own.
    DataSource source;
    std::set<std::uint64_t> seeds;
    for (int press = 0; press < 20; ++press) {
        const auto [shown, origin] = source.Generate(Shape::Random);
        // Ends the test if there is no seed, because the next line reads the value out of the
        // optional.
        ASSERT_TRUE(origin.seed);
        seeds.insert(*origin.seed);
        DataSource again(Shape::Random, origin.seed);
        ASSERT_EQ(again.Generate(Shape::Random).values, shown);
    }
    // Twenty presses must give twenty different seeds; a repeated one would leave the set smaller.
    EXPECT_EQ(seeds.size(), 20u);
}

TEST(DataSource, TheCommandThatMakesTheSameData) {
    // The command leaves out what is the default, here the random shape and the usual size, and
    // names a seed just when the data has one.
    EXPECT_EQ(ReproducingCommand({Shape::Random, 7}), "sortvis --seed 7");
    EXPECT_EQ(ReproducingCommand({Shape::NearlySorted, 4294967295u}),
              "sortvis --seed 4294967295 --data nearly-sorted");
    EXPECT_EQ(ReproducingCommand({Shape::OrganPipe, std::nullopt}), "sortvis --data organ-pipe");
    // No command makes what a stopped run left, whatever data it began from.
    EXPECT_EQ(ReproducingCommand({Shape::Random, 7, "QuickSort"}), "");
}

} // namespace

namespace {

// Every shape at the sizes a class takes: a permutation of 0 .. size - 1 of its shape, the same
// for the same seed; the sorted and reversed ones exact.
TEST(Shapes, EveryShapeAtEverySize) {
    // Covers the smallest sizes, odd and even ones, and both sides of 30, where size / 30 in the
    // nearly sorted bound below changes.
    for (int size : {2, 3, 7, 8, 29, 30, 37, 150, 299, 300}) {
        SCOPED_TRACE(size);
        for (Shape shape : Shapes) {
            SCOPED_TRACE(ShapeName(shape));
            const ValueArray v = MakeValues(shape, 11, size);
            ASSERT_EQ(v.size(), static_cast<std::size_t>(size));
            ASSERT_TRUE(IsPermutationOfIndices(v));
            EXPECT_EQ(MakeValues(shape, 11, size), v);
            if (shape == Shape::Sorted) {
                EXPECT_TRUE(std::ranges::is_sorted(v));
            }
            if (shape == Shape::Reversed) {
                EXPECT_TRUE(std::ranges::is_sorted(v, std::greater<>()));
            }
            if (shape == Shape::OrganPipe) {
                const auto peak = std::ranges::max_element(v);
                EXPECT_EQ(*peak, size - 1);
                EXPECT_TRUE(std::is_sorted(v.begin(), peak + 1));
                EXPECT_TRUE(std::is_sorted(peak, v.end(), std::greater<>()));
            }
            // With two values, just the sorted and the reversed order exist, so the bounds are
            // checked from size 3 on.
            if (shape == Shape::NearlySorted && size > 2) {
                // The number of values allowed out of place grows with the size: 2 of 29, 4 of 30
                // and 22 of 300.
                EXPECT_GE(InPlace(v), size - 2 * (size / 30 + 1));
                EXPECT_LT(InPlace(v), size);
            }
        }
    }
    // The program's own data is the 300-value one it always was.
    for (Shape shape : Shapes)
        EXPECT_EQ(MakeValues(shape, 5, ValueCount), MakeValues(shape, 5));
}

TEST(DataSource, SizeAndOwnValuesAndTheCommandsThatMakeThemAgain) {
    DataSource eight(Shape::Reversed, 3, 8);
    // Next() makes data of the shape the source was built with, while Generate() takes the shape
    // to make.
    const DataSource::Data reversed = eight.Next();
    EXPECT_EQ(reversed.values, (ValueArray{7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(ReproducingCommand(reversed.origin), "sortvis --size 8 --data reversed");
    // Reversed data used up no seed, so the first random data still comes from seed 3.
    const DataSource::Data random = eight.Generate(Shape::Random);
    EXPECT_EQ(random.values, MakeValues(Shape::Random, 3, 8));
    EXPECT_EQ(ReproducingCommand(random.origin), "sortvis --size 8 --seed 3");

    // Holds 27 twice and leaves gaps, since a list of one's own need not be a permutation.
    const ValueArray own{38, 27, 43, 3, 9, 82, 10, 27};
    DataSource mine(Shape::Random, std::nullopt, ValueCount, own);
    // The length of the list wins over the ValueCount passed to the constructor.
    EXPECT_EQ(mine.Size(), 8);
    for (int press = 0; press < 2; ++press) {
        const DataSource::Data again = mine.Next();
        EXPECT_EQ(again.values, own);
        EXPECT_EQ(ReproducingCommand(again.origin), "sortvis --values 38,27,43,3,9,82,10,27");
    }
    // The shapes then make as many values as the list holds.
    EXPECT_EQ(mine.Generate(Shape::Sorted).values, Ascending(8));
}

TEST(ValueList, ReadsTheListAndNamesTheBadItem) {
    // An empty values field marks a text that must be refused, with fault as the exact message; an
    // accepted text has an empty fault.
    struct Case {
        const char* text;
        ValueArray values;
        const char* fault;
    };
    const Case cases[] = {
        {"38,27,43,3,9,82,10", {38, 27, 43, 3, 9, 82, 10}, ""},
        {"0,999", {0, 999}, ""},
        {" 5 , 5,007", {5, 5, 7}, ""},
        {"5", {}, "the list takes 2 to 300 values, not 1"},
        {"", {}, "item 1 is empty"},
        {"1,,2", {}, "item 2 is empty"},
        {"1,2,", {}, "item 3 is empty"},
        {"1,1000", {}, "item 2, '1000', is not a whole number from 0 to 999"},
        {"1,-3", {}, "item 2, '-3', is not a whole number from 0 to 999"},
        {"4,2.5,1", {}, "item 2, '2.5', is not a whole number from 0 to 999"},
        {"x,1", {}, "item 1, 'x', is not a whole number from 0 to 999"},
        {"1;2", {}, "item 1, '1;2', is not a whole number from 0 to 999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ValueList list = ReadValueList(c.text);
        EXPECT_EQ(list.fault, c.fault);
        EXPECT_EQ(list.values.has_value(), c.values.size() > 0);
        if (list.values) {
            EXPECT_EQ(*list.values, c.values);
            // Writing the values out and reading them back must give the same list, even where the
            // first text had spaces or leading zeros.
            EXPECT_EQ(ReadValueList(ValueListText(*list.values)).values, c.values);
        }
    }
    // 300 values are the most a list takes.
    std::string most = "0";
    // The string starts with one value, so 299 more make the 300 allowed, and one further item
    // takes it over the limit.
    for (int i = 1; i < ValueCount; ++i)
        most += "," + std::to_string(i % 1000);
    EXPECT_TRUE(ReadValueList(most).values);
    EXPECT_EQ(ReadValueList(most + ",1").fault, "the list takes 2 to 300 values, not 301");
}

} // namespace

// The window's record of where its data came from: nothing before the first data, the last
// run's start kept through a stop, and a stopped run's data named by the sort that left it.
TEST(ShownData, KeepsTheLastRunsStartThroughAStop) {
    // Empty to begin with; the calls below build on one another, so their order matters.
    ShownData shown;
    const ValueArray values{3, 1, 2};
    // Data that came from nowhere, such as a run of an array of the seed's own, is not kept.
    shown.RunStarts(values);
    EXPECT_FALSE(shown.Origin());
    EXPECT_FALSE(shown.LastRunStart());
    // With no origin to go by, the shape passed in comes back.
    EXPECT_EQ(shown.ShapeShown(Shape::Sorted), Shape::Sorted);

    const DataOrigin seeded(Shape::NearlySorted, 7, {}, 3);
    shown.Show(seeded);
    EXPECT_TRUE(shown.OwnShown().empty());
    shown.RunStarts(values);
    shown.RunStopped("BubbleSort");
    ASSERT_TRUE(shown.Origin());
    // The stop marks the origin of the data now shown, while the start of the last run keeps the
    // origin without that mark, as checked below.
    EXPECT_EQ(shown.Origin()->stoppedBy, "BubbleSort");
    EXPECT_TRUE(ReproducingCommand(*shown.Origin()).empty());
    ASSERT_TRUE(shown.LastRunStart());
    EXPECT_EQ(shown.LastRunStart()->values, values);
    EXPECT_EQ(shown.LastRunStart()->origin, seeded);

    // One's own list is what the dialog offers again.
    shown.Show(DataOrigin::Own({5, 4}));
    EXPECT_EQ(shown.OwnShown(), (ValueArray{5, 4}));
    // Showing other data does not replace the start of the last run; the origin recorded there is
    // still the seeded one.
    EXPECT_EQ(shown.LastRunStart()->origin, seeded);
}

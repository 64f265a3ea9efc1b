// The sweep's rows against the window's own runs and the library run bare, the fit against
// closed counts, the budget, stopping, and the sizes --sizes reads.

#include "fit.h"
#include "permutations.h"
#include "run_log.h"
#include "sizes.h"
#include "sort_table.h"
#include "sweep.h"
#include "table_writer.h"
#include "values.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Fills in the sorts, shapes and sizes and leaves the rest of the plan at its defaults; a test
// that needs another seed, budget or number of runs sets it afterwards.
CostPlan PlanOf(std::vector<int> items, std::vector<Shape> shapes, std::vector<int> sizes) {
    CostPlan plan;
    for (int item : items)
        plan.sorts.push_back(TableCostSort(item));
    plan.shapes = std::move(shapes);
    plan.sizes = std::move(sizes);
    return plan;
}

// Runs a plan to its end and gathers its rows in the order they arrive. It expects the sweep to
// report that it was whole, so a test that stops one calls RunCostSweep itself.
std::vector<CostRow> Sweep(const CostPlan& plan) {
    std::vector<CostRow> rows;
    const std::atomic<bool> stop{false};
    EXPECT_TRUE(RunCostSweep(
        plan, [&](const CostRow& row) { rows.push_back(row); }, stop));
    return rows;
}

// The table's sorts by number, from 0 to SortCount - 1.
std::vector<int> AllSorts() {
    std::vector<int> items(SortCount);
    for (int i = 0; i < SortCount; ++i)
        items[static_cast<std::size_t>(i)] = i;
    return items;
}

TEST(CostSweep, RowsAreTheRunLogsTotalsOfEverySortOnEveryShape) {
    CostPlan plan = PlanOf(AllSorts(), {Shapes.begin(), Shapes.end()}, {2, 3, 17, 300});
    plan.seed = 7;
    plan.runs = 2;
    const std::vector<CostRow> rows = Sweep(plan);
    // CostRowCount works the number out from the plan alone, so this holds the forecast and the
    // sweep to each other.
    ASSERT_EQ(static_cast<std::int64_t>(rows.size()), CostRowCount(plan));
    for (const CostRow& row : rows) {
        const int item = *SortNamed(row.sort);
        // A row carries all it takes to make its starting values again: shape, seed and size. A
        // shape that draws nothing has no seed in its row, and 0 fills the argument.
        const ValueArray start = MakeValues(row.shape, row.seed.value_or(0), row.n);
        ASSERT_TRUE(row.counts) << row.sort;
        // The counts are compared with a separate logged run over the same values, so that
        // counting without a log cannot drift from counting with one.
        EXPECT_EQ(*row.counts, LogRun(item, start).Totals())
            << row.sort << " on " << ShapeName(row.shape) << " at n = " << row.n;
        EXPECT_EQ(row.seed.has_value(), ShapeTakesSeed(row.shape));
    }
    // Two seeds of each shape that draws, the first one given, the second from it.
    EXPECT_EQ(rows[0].seed, std::optional<std::uint64_t>(7));
    // Runs that differ by seed alone come next to each other, so the first two rows are the two
    // runs of one sort, shape and size.
    EXPECT_NE(rows[1].seed, rows[0].seed);
}

// The library's sorts, run bare with a comparator that counts.
template <class LibrarySort>
std::int64_t BareComparisons(ValueArray values, LibrarySort librarySort) {
    // The counter lives outside the comparator and is captured by reference, because the library
    // may copy the comparator as it sorts and a count kept inside would be split among the copies.
    // The values are taken by value, which leaves the caller's array as it was.
    std::int64_t comparisons = 0;
    librarySort(values.begin(), values.end(), [&](std::int32_t x, std::int32_t y) {
        ++comparisons;
        return x < y;
    });
    EXPECT_TRUE(std::ranges::is_sorted(values));
    return comparisons;
}

TEST(CostSweep, LibraryRowsAreTheLibraryRunBare) {
    const CostPlan plan = PlanOf({*SortNamed("std-sort"), *SortNamed("std-stable-sort")},
                                 {Shape::Random, Shape::OrganPipe, Shape::Sorted}, {1000, 100000});
    for (const CostRow& row : Sweep(plan)) {
        const ValueArray start = MakeValues(row.shape, row.seed.value_or(0), row.n);
        // The library's sorts are templates and cannot be passed as plain arguments, so a generic
        // lambda wraps each. Given the same values and the same answers, a sort makes the same
        // comparisons, which is why the counts can be compared exactly.
        const std::int64_t bare =
            row.sort == "std::sort"
                ? BareComparisons(start, [](auto f, auto l, auto c) { std::sort(f, l, c); })
                : BareComparisons(start, [](auto f, auto l, auto c) { std::stable_sort(f, l, c); });
        ASSERT_TRUE(row.counts);
        EXPECT_EQ(row.counts->comparisons, bare)
            << row.sort << " on " << ShapeName(row.shape) << " at n = " << row.n;
    }
}

TEST(CostSweep, TheLargestSizeSortsEveryShape) {
    // The sorts that finish at 100,000 values in a moment; the rest run there alike, only
    // longer, and the budget keeps a sweep from them.
    const std::atomic<bool> stop{false};
    for (const char* name : {"quick", "merge", "heap", "shell", "comb", "radix"}) {
        const CostSort sort = TableCostSort(*SortNamed(name));
        for (Shape shape : Shapes) {
            ValueArray values = MakeValues(shape, 3, MostCostValues);
            // A copy is sorted to show that the shape holds each value of Ascending once; `values`
            // itself must keep its shape for the sort under test.
            ValueArray order = values;
            std::ranges::sort(order);
            ASSERT_EQ(order, Ascending(MostCostValues)) << ShapeName(shape);
            // The count sorts `values` in place, so the array can be checked afterwards.
            const auto counts = sort.count(values, stop);
            ASSERT_TRUE(counts);
            EXPECT_TRUE(std::ranges::is_sorted(values)) << name << " on " << ShapeName(shape);
        }
    }
}

TEST(CostSweep, ASortPastTheBudgetIsSkippedFromThereOn) {
    CostPlan plan = PlanOf({*SortNamed("bubble"), *SortNamed("merge")}, {Shape::Sorted},
                           {100, 200, 400, 800, 1600});
    // Bubble sort's n(n - 1)/2 passes 100,000 at n = 448: estimated from 200 and 400, 800 is
    // past it; merge sort's few thousand are not.
    plan.budget = 100000;
    // Bubble sort makes 4,950 comparisons at 100 and 19,900 at 200, which puts 400 at about
    // 79,600, within the budget. The 79,800 found there put 800 at about 319,200, which is past
    // it.
    const std::vector<CostRow> rows = Sweep(plan);
    // A skipped size still gives a row, without counts, so two sorts at five sizes make ten.
    ASSERT_EQ(rows.size(), 10u);
    for (const CostRow& row : rows)
        EXPECT_EQ(row.counts.has_value(), row.sort == "MergeSort" || row.n <= 400)
            << row.sort << " at n = " << row.n;
}

TEST(CostSweep, EstimatesCarryTheLastGrowthOn) {
    // Twice the values took four times the work, a growth of n squared; doubling once more to 400
    // gives 4 * 40,000 = 160,000.
    const std::vector<std::pair<int, std::int64_t>> quadratic{{100, 10000}, {200, 40000}};
    EXPECT_DOUBLE_EQ(*EstimatedWork(quadratic, 400), 160000);
    // A single point shows no growth, so n squared is assumed: ten times the values is 100 * 5,000
    // = 500,000.
    const std::vector<std::pair<int, std::int64_t>> one{{100, 5000}};
    EXPECT_DOUBLE_EQ(*EstimatedWork(one, 1000), 500000);
    // Growth below n's own is taken as n's, and above n squared's as n squared's, as bubble
    // sort's 1 and 3 comparisons at 2 and 3 values would be.
    const std::vector<std::pair<int, std::int64_t>> flat{{100, 300}, {200, 300}};
    // The work did not grow at all, yet twice the values is estimated at twice the 300.
    EXPECT_DOUBLE_EQ(*EstimatedWork(flat, 400), 600);
    const std::vector<std::pair<int, std::int64_t>> small{{2, 1}, {3, 3}};
    // From 2 to 3 values the work tripled, which is steeper than a square; held to the square, 100
    // times the values is 3 * 10,000.
    EXPECT_DOUBLE_EQ(*EstimatedWork(small, 300), 30000);
    // With no point to start from there is no estimate, which differs from an estimate of zero.
    EXPECT_FALSE(EstimatedWork({}, 10));
}

// The stop is set from inside the row callback, so the sweep has to notice it before the next row.
// Exactly four rows must have come, and the result must say that the sweep was not whole.
TEST(CostSweep, StopEndsTheSweepWithTheRowsSoFar) {
    const CostPlan plan = PlanOf(AllSorts(), {Shape::Random}, {10, 20, 40});
    std::atomic<bool> stop{false};
    std::vector<CostRow> rows;
    const bool whole = RunCostSweep(
        plan,
        [&](const CostRow& row) {
            rows.push_back(row);
            if (rows.size() == 4)
                stop = true;
        },
        stop);
    EXPECT_FALSE(whole);
    EXPECT_EQ(rows.size(), 4u);
    // A run that sees the stop ends at its next step, with no counts.
    ValueArray values = MakeValues(Shape::Reversed, 0, 5000);
    // `stop` is still set from the sweep above, so this run starts with it already true.
    EXPECT_FALSE(TableCostSort(*SortNamed("bubble")).count(values, stop));
}

TEST(CostFit, BubbleSortsComparisonsAreHalfOfNSquaredAndExact) {
    std::vector<int> sizes;
    for (int n = 16; n <= 8192; n *= 2)
        sizes.push_back(n);
    const std::vector<CostRow> rows =
        Sweep(PlanOf({*SortNamed("bubble"), *SortNamed("quick")}, {Shape::Random}, sizes));
    // The lines come in the order in which the rows first name their sorts, so bubble sort is
    // lines[0] and quick sort lines[1].
    const std::vector<CostLine> lines = CostLines(rows, Cost::Comparisons);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(lines[0].fit);
    // n(n - 1)/2 over 512 .. 8192: the - n / 2 pulls the factor a little below one half.
    EXPECT_NEAR(lines[0].fit->exponent, 2.0, 0.005);
    EXPECT_NEAR(lines[0].fit->factor, 0.5, 0.01);
    EXPECT_TRUE(lines[0].exact);
    EXPECT_EQ(LegendText(lines[0], false), "BubbleSort: 0.50 \u00B7 n^2.00, exact");
    // Quick sort's comparisons depend on the data: a fit, not exact, near n log n.
    EXPECT_FALSE(lines[1].exact);
    // The slope of n log n on logarithmic axes is about 1 + 1 / ln n, which falls from 1.16 at 512
    // to 1.11 at 8192; the bounds leave room around that.
    EXPECT_GT(lines[1].fit->exponent, 1.0);
    EXPECT_LT(lines[1].fit->exponent, 1.3);
}

TEST(CostFit, APowerIsFittedExactlyOverTheUpperHalf) {
    // The lower half lies off the power and is not fitted.
    const std::vector<std::pair<int, double>> points{
        {10, 1}, {20, 1}, {40, 3 * std::pow(40, 1.5)}, {80, 3 * std::pow(80, 1.5)}};
    // Of four points, the two at 40 and 80 are fitted. Both lie on 3 * n^1.5, and two points
    // settle a line, so the factor and exponent come back to within rounding. Taking in the points
    // at 10 or 20 would tilt it.
    const auto fit = FitUpperHalf(points);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->factor, 3, 1e-9);
    EXPECT_NEAR(fit->exponent, 1.5, 1e-9);
    // Costs of zero have no logarithm; one point has no slope.
    const std::vector<std::pair<int, double>> zeros{{10, 0}, {20, 0}, {40, 5}};
    // One of these three points has a positive cost, so no slope can be found whichever of them
    // are taken.
    EXPECT_FALSE(FitUpperHalf(zeros));
}

// Rows are grouped by sort and shape, so quick sort gives two lines here. Within a line, the runs
// at one size become a single point.
TEST(CostFit, SkippedRowsGiveNoPointAndRunsAreAveraged) {
    const std::vector<CostRow> rows{
        {"QuickSort", Shape::Random, 10, 1, SortCounts{.comparisons = 30}},
        {"QuickSort", Shape::Random, 10, 2, SortCounts{.comparisons = 40}},
        {"QuickSort", Shape::Random, 20, 1, std::nullopt},
        {"QuickSort", Shape::Sorted, 10, std::nullopt, SortCounts{.comparisons = 20}},
    };
    const std::vector<CostLine> lines = CostLines(rows, Cost::Comparisons);
    ASSERT_EQ(lines.size(), 2u);
    // The runs with 30 and 40 comparisons average 35 at n = 10, and the skipped row at 20 adds no
    // point, not even a zero.
    EXPECT_EQ(lines[0].points, (std::vector<std::pair<int, double>>{{10, 35.0}}));
    EXPECT_EQ(lines[1].shape, Shape::Sorted);
    // The line has a single point and so no fit. The second argument adds the shape to the name,
    // which tells apart lines of the same sort.
    EXPECT_EQ(LegendText(lines[1], true), "QuickSort, sorted: no fit");
    // A sort that compares nothing says so rather than that it has no fit.
    const std::vector<CostRow> radix{
        {"RadixSort", Shape::Random, 10, 1, SortCounts{.bitTests = 30}},
        {"RadixSort", Shape::Random, 20, 1, SortCounts{.bitTests = 80}},
    };
    EXPECT_EQ(LegendText(CostLines(radix, Cost::Comparisons)[0], false),
              "RadixSort: no comparisons");
    // The first 11 characters are the name, the colon and the space; the fitted numbers after them
    // are left open.
    EXPECT_EQ(LegendText(CostLines(radix, Cost::BitTests)[0], false).substr(0, 11), "RadixSort: ");
}

// One text for ReadSizes and what it must give: a list of sizes if `fault` is null, or else a
// fault, with `sizes` left empty.
struct SizeCase {
    const char* text;
    std::vector<int> sizes;
    const char* fault; // a part of the fault's line; none for good text
};

TEST(CostSizes, ReadsValuesRangesAndDoublingRanges) {
    // "16..100:x2" ends at 64 because the next doubling, 128, passes 100. "5,2..4,4" comes back in
    // ascending order with the repeated 4 once. "99999999999" does not fit in 32 bits and must be
    // refused, not wrapped round to some other number.
    const SizeCase cases[] = {
        {"10,100,1000", {10, 100, 1000}, nullptr},
        {"2..5", {2, 3, 4, 5}, nullptr},
        {"16..100:x2", {16, 32, 64}, nullptr},
        {"16..65536:x2",
         {16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536},
         nullptr},
        {"5,2..4,4", {2, 3, 4, 5}, nullptr},
        {"100000", {100000}, nullptr},
        {"7..7", {7}, nullptr},
        {"1", {}, "'1' is not a whole number from 2 to 100000"},
        {"100001", {}, "'100001' is not a whole number"},
        {"2..100001", {}, "'100001' is not a whole number"},
        {"300..2", {}, "runs backwards"},
        {"2..", {}, "is empty"},
        {"..9", {}, "is empty"},
        {"", {}, "item 1 is empty"},
        {"4,,8", {}, "item 2 is empty"},
        {"2..8:x1", {}, "grows by x2"},
        {"2..8:2", {}, "grows by x2"},
        {"ten", {}, "'ten' is not a whole number"},
        {"-4", {}, "'-4' is not a whole number"},
        {"99999999999", {}, "is not a whole number"},
    };
    for (const SizeCase& c : cases) {
        const SizeList list = ReadSizes(c.text);
        if (c.fault) {
            EXPECT_NE(list.fault.find(c.fault), std::string::npos) << c.text << ": " << list.fault;
            // A fault leaves no sizes at all, not even those of good items before it, such as the
            // 4 in "4,,8".
            EXPECT_TRUE(list.sizes.empty()) << c.text;
        } else {
            EXPECT_EQ(list.fault, "") << c.text;
            EXPECT_EQ(list.sizes, c.sizes) << c.text;
        }
    }
}

TEST(CostTables, SkippedRowsSaySoAndNamesAreQuoted) {
    // The first name holds a comma, which would split the CSV field if it were not quoted. The
    // second row has a seed but no counts.
    const std::vector<CostRow> rows{
        {"A, B", Shape::Sorted, 4, std::nullopt, SortCounts{3, 6, 1, 0, 0}},
        {"QuickSort", Shape::Random, 8, 9, std::nullopt},
    };
    std::ostringstream csv, markdown;
    for (auto [format, out] :
         {std::pair{TableFormat::Csv, &csv}, std::pair{TableFormat::Markdown, &markdown}}) {
        // Each format gets a writer over its own stream, called in the order Begin, each Row, End.
        const auto writer = MakeTableWriter(format, *out);
        writer->Begin();
        for (const CostRow& row : rows)
            writer->Row(row);
        writer->End();
    }
    // The sorted row has no seed, hence the two commas after its 4. In the skipped row the word
    // fills all five count columns, so that every line has the same number of fields.
    EXPECT_EQ(csv.str(), std::string(CostCsvHeader) +
                             "\n\"A, B\",sorted,4,,3,6,1,0,0\n"
                             "QuickSort,random,8,9,skipped,skipped,skipped,skipped,skipped\n");
    EXPECT_NE(markdown.str().find("| QuickSort | random | 8 | 9 | skipped |"), std::string::npos);
}

// A sort of one's own as a sweep takes it: a run of `sort` that leaves `left` in place of
// the values where it would not sort them, and runs at no more than `most` values.
CostSort OwnSort(const char* name, bool sorts, int most = 1 << 20) {
    // The settings are captured by value, as the returned CostSort keeps the function after
    // OwnSort's arguments are gone. The stop flag is ignored, since these runs end quickly.
    auto count = [sorts, most](std::span<std::int32_t> a,
                               const std::atomic<bool>&) -> std::optional<SortCounts> {
        // No counts is also what a stopped run gives; with the sweep's flag unset, it makes a
        // skipped row.
        if (static_cast<int>(a.size()) > most)
            return std::nullopt;
        if (sorts)
            std::ranges::sort(a);
        else
            std::ranges::fill(a, 0);
        // The second count is the comparisons: one for each value.
        return SortCounts{1, static_cast<std::int64_t>(a.size()), 0, 0, 0};
    };
    return {name, count, std::nullopt};
}

TEST(CostSweep, AnOwnSortIsMarkedWhereItDidNotSortAndSkippedWhereItCouldNotRun) {
    CostPlan plan = PlanOf({*SortNamed("quick")}, {Shape::Random, Shape::Sorted}, {4, 8, 16});
    plan.sorts.push_back(OwnSort("sorts.js", true, 8));
    plan.sorts.push_back(OwnSort("breaks.js", false));
    const std::vector<CostRow> rows = Sweep(plan);
    // Three sorts on two shapes at three sizes: a run that fails or cannot start still has its
    // row.
    ASSERT_EQ(rows.size(), 3u * 2 * 3);
    // A skipped row counts as sorted, so the `sorted` field has a meaning only together with
    // `counts`.
    for (const CostRow& row : rows) {
        SCOPED_TRACE(row.sort + " at n = " + std::to_string(row.n));
        // Past what it takes it is skipped, and the sweep goes on with the next sort.
        EXPECT_EQ(row.counts.has_value(), row.sort != "sorts.js" || row.n <= 8);
        // Zeros are in order, but not the values it was given.
        EXPECT_EQ(row.sorted, row.sort != "breaks.js" || !row.counts);
    }
}

TEST(CostTables, AColumnSaysWhetherEachRunSortedWhereAsked) {
    CostRow unsorted{"mine.js", Shape::Random, 8, 9, SortCounts{1, 2, 3, 0, 0}};
    // The field is set by hand because a row made without it starts as sorted.
    unsorted.sorted = false;
    const std::vector<CostRow> rows{
        {"QuickSort", Shape::Sorted, 4, std::nullopt, SortCounts{3, 6, 1, 0, 0}},
        unsorted,
        {"mine.js", Shape::Random, 16, 9, std::nullopt},
    };
    std::ostringstream csv, json, markdown;
    for (auto [format, out] :
         {std::pair{TableFormat::Csv, &csv}, std::pair{TableFormat::Json, &json},
          std::pair{TableFormat::Markdown, &markdown}}) {
        // The third argument asks for the extra column; without it, as in the test above, the
        // header and rows end at the bit tests.
        const auto writer = MakeTableWriter(format, *out, true);
        writer->Begin();
        for (const CostRow& row : rows)
            writer->Row(row);
        writer->End();
    }
    // The skipped run neither sorted nor failed to, so its last field is empty here and null in
    // JSON.
    EXPECT_EQ(csv.str(), std::string(CostCsvHeader) +
                             ",sorted\n"
                             "QuickSort,sorted,4,,3,6,1,0,0,yes\n"
                             "mine.js,random,8,9,1,2,3,0,0,no\n"
                             "mine.js,random,16,9,skipped,skipped,skipped,skipped,skipped,\n");
    for (const char* field :
         {"\"skipped\":false,\"sorted\":true}", "\"skipped\":false,\"sorted\":false}",
          "\"skipped\":true,\"sorted\":null}"})
        EXPECT_NE(json.str().find(field), std::string::npos) << field << " in " << json.str();
    EXPECT_NE(markdown.str().find("| bit_tests | sorted |\n"), std::string::npos) << markdown.str();
    EXPECT_NE(markdown.str().find("| mine.js | random | 8 | 9 | 1 | 2 | 3 | 0 | 0 | no |"),
              std::string::npos)
        << markdown.str();
}

// The run at 32 sorted and the one at 64 did not; one such run is enough to mark the whole line.
TEST(CostFit, ALineOfRunsThatDidNotAllSortSaysSo) {
    CostRow unsorted{"mine.js", Shape::Random, 64, 1, SortCounts{1, 640, 0, 0, 0}};
    unsorted.sorted = false;
    const std::vector<CostRow> rows{
        {"mine.js", Shape::Random, 32, 1, SortCounts{1, 320, 0, 0, 0}},
        unsorted,
        {"QuickSort", Shape::Random, 32, 1, SortCounts{1, 200, 0, 0, 0}},
        {"QuickSort", Shape::Random, 64, 1, SortCounts{1, 450, 0, 0, 0}},
    };
    const std::vector<CostLine> lines = CostLines(rows, Cost::Comparisons);
    ASSERT_EQ(lines.size(), 2u);
    // 320 comparisons at 32 and 640 at 64 are both ten for each value, hence the factor 10.00 and
    // the exponent 1.00. The fit is still shown, with the mark after it.
    EXPECT_EQ(LegendText(lines[0], false), "mine.js: 10.00 \u00B7 n^1.00, not sorted");
    // The mark belongs to a single line and must not spread to the other sort in the same chart.
    EXPECT_EQ(LegendText(lines[1], false).find("not sorted"), std::string::npos);
}

} // namespace

// The command line of --costs: what it reads, and one line with status 2 for each bad input.

#include "options.h"
#include "sort_table.h"

#include <gtest/gtest.h>

namespace {

// Puts the program's name and --costs ahead of the arguments, so that a test lists just what
// follows them.
CommandLine Parse(const QStringList& arguments) {
    return ParseCommandLine(QStringList{"sortvis", "--costs"} + arguments);
}

TEST(CostsOptions, AloneAllSortsOnRandomDataAtDoublingSizes) {
    const CommandLine line = Parse({});
    // The test has to end here on a failure, as the next line dereferences both optionals.
    ASSERT_TRUE(line.options && line.options->costs);
    const CostsOptions& costs = *line.options->costs;
    EXPECT_EQ(costs.sorts.size(), static_cast<std::size_t>(SortCount));
    EXPECT_EQ(costs.sizes.front(), 16);
    EXPECT_EQ(costs.sizes.back(), 65536);
    // From 2^4 to 2^16 there are 13 powers of two, both ends counted.
    EXPECT_EQ(costs.sizes.size(), 13u);
    EXPECT_EQ(costs.shapes, std::vector<Shape>{Shape::Random});
    EXPECT_EQ(costs.format, TableFormat::Csv);
    EXPECT_EQ(costs.cost, Cost::Comparisons);
    EXPECT_EQ(costs.budget, 1'000'000'000);
    EXPECT_TRUE(costs.plot.isEmpty());
}

// Gives every option a value of its own and checks that each lands in its field. The spellings
// vary on purpose of coverage: a sort by its full name and by its short one, and a file ending in
// capitals.
TEST(CostsOptions, ReadsEachOption) {
    const CommandLine line =
        Parse({"--sorts", "QuickSort,bubble", "--sizes", "10,100", "--data", "sorted,random",
               "--seed", "9", "--runs", "3", "--format", "json", "--plot", "out.SVG", "--cost",
               "bit-tests", "--budget", "5000"});
    ASSERT_TRUE(line.options && line.options->costs) << qPrintable(line.output);
    const CostsOptions& costs = *line.options->costs;
    // The sorts keep the order in which the list names them, and so do the shapes below.
    EXPECT_EQ(costs.sorts, (std::vector<int>{*SortNamed("quick"), *SortNamed("bubble")}));
    EXPECT_EQ(costs.sizes, (std::vector<int>{10, 100}));
    EXPECT_EQ(costs.shapes, (std::vector<Shape>{Shape::Sorted, Shape::Random}));
    EXPECT_EQ(costs.seed, 9u);
    EXPECT_EQ(costs.runs, 3);
    EXPECT_EQ(costs.format, TableFormat::Json);
    // The capitals in the ending are accepted, and the path is kept as typed.
    EXPECT_EQ(costs.plot, "out.SVG");
    EXPECT_EQ(costs.cost, Cost::BitTests);
    EXPECT_EQ(costs.budget, 5000);
}

// Each case pairs arguments with a part of the message they must give. The numbers 1 and 100001
// lie just outside the range of sizes, "quick,QuickSort" names one sort in two ways, and ".png" is
// an ending with no name before it. --record is tried both with its value as a separate argument
// and joined by an equals sign, since both forms must be caught.
TEST(CostsOptions, BadInputIsOneLineAndStatusTwo) {
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--sizes", "1"}, "'1' is not a whole number from 2 to 100000"},
        {{"--sizes", "100001"}, "'100001' is not a whole number from 2 to 100000"},
        {{"--sizes", "300..2"}, "runs backwards"},
        {{"--sizes", "5.."}, "is empty"},
        {{"--sizes", ""}, "is empty"},
        {{"--sorts", "bogo"}, "unknown algorithm 'bogo'"},
        {{"--sorts", "quick,,bubble"}, "names separated by commas"},
        {{"--sorts", "quick,QuickSort"}, "names quick twice"},
        {{"--data", "zigzag"}, "unknown data shape 'zigzag'"},
        {{"--data", "sorted,sorted"}, "names sorted twice"},
        {{"--cost", "time"}, "--cost takes comparisons, swaps"},
        {{"--format", "xml"}, "--format takes csv, json or markdown, not 'xml'"},
        {{"--plot", "chart.jpg"}, "ending in .png or .svg"},
        {{"--plot", "chart"}, "ending in .png or .svg"},
        {{"--plot", ".png"}, "ending in .png or .svg"},
        {{"--runs", "0"}, "--runs takes a whole number from 1 to 1000"},
        {{"--seed", "-1"}, "--seed takes a whole number"},
        {{"--budget", "0"}, "--budget takes a whole number"},
        {{"--record", "run.gif"}, "--costs does not go with --record"},
        {{"--race"}, "--costs does not go with --race"},
        {{"--trace"}, "--costs does not go with --trace"},
        {{"--record=run.gif"}, "--costs does not go with --record"},
        {{"--speed", "20"}, "unknown option 'speed'"},
        {{"--runs", "2", "--runs", "3"}, "--runs is given more than once"},
        {{"stray"}, "unexpected argument 'stray'"},
    };
    // The arguments are joined into `what` and printed with a failure, because all cases share the
    // same checks.
    for (const auto& c : cases) {
        const CommandLine line = Parse(c.arguments);
        const QString what = c.arguments.join(' ');
        EXPECT_FALSE(line.options) << qPrintable(what);
        EXPECT_EQ(line.exitStatus, 2) << qPrintable(what);
        EXPECT_TRUE(line.output.contains(c.says)) << qPrintable(what + ": " + line.output);
        // A single newline means that no usage text or second message follows the fault.
        EXPECT_EQ(line.output.count('\n'), 1) << qPrintable(what);
        EXPECT_TRUE(line.output.startsWith("sortvis: ")) << qPrintable(what);
    }
}

// Help is a success with status 0, unlike the faults above, and its text must keep up with the
// options: one that is added belongs in this list too.
TEST(CostsOptions, HelpNamesEveryOption) {
    const CommandLine line = Parse({"--help"});
    EXPECT_EQ(line.exitStatus, 0);
    for (const char* option : {"--sorts", "--sizes", "--data", "--seed", "--runs", "--format",
                               "--plot", "--cost", "--budget"})
        EXPECT_TRUE(line.output.contains(option)) << option;
    // The program's own help points to it.
    EXPECT_TRUE(ParseCommandLine({"sortvis", "--help"}).output.contains("sortvis --costs"));
}

// A script is named by its path among the table's sorts. It needs a number that no table sort has,
// and its text is read while the command line is parsed.
TEST(CostsOptions, AScriptJoinsTheSortsWhereTheListNamesIt) {
    // EXAMPLES_DIR must be a string literal set by the build, as the compiler joins it to the file
    // name.
    const QString gnome = QStringLiteral(EXAMPLES_DIR "/gnome-sort.js");
    const CommandLine line = Parse({"--sorts", gnome + ",insertion"});
    ASSERT_TRUE(line.options && line.options->costs) << qPrintable(line.output);
    const CostsOptions& costs = *line.options->costs;
    // Table sorts are numbered from 0 to SortCount - 1, so the first script gets SortCount, and it
    // stays ahead of insertion sort as in the list.
    EXPECT_EQ(costs.sorts, (std::vector<int>{SortCount, *SortNamed("insertion")}));
    ASSERT_EQ(costs.scripts.size(), 1u);
    // The name is the file's own, without its folders.
    EXPECT_EQ(costs.scripts[0].name, "gnome-sort.js");
    EXPECT_NE(costs.scripts[0].source.find("function sort(a)"), std::string::npos);
    // The same script twice is refused like a sort named twice, and a script that does not exist
    // is a fault of the command line, reported before any sweep.
    for (const QString& list : {"quick," + gnome + "," + gnome, QString("quick,missing.js")}) {
        const CommandLine bad = Parse({"--sorts", list});
        EXPECT_FALSE(bad.options);
        EXPECT_EQ(bad.exitStatus, 2);
        EXPECT_EQ(bad.output.count('\n'), 1) << qPrintable(bad.output);
    }
}

} // namespace

/*
 * Feeds argument lists to ParseCommandLine and checks the answer: either options for a window or a
 * recording, or an output text with its exit status. Lines that open the window are followed
 * further, through ApplyOptions into a TForm1, whose selector, slider and first data must match.
 * The help text is parsed back into sections and held against the window's menu, the table of
 * sorts and the manual page, so that these can't drift apart. Values is a global shared by the
 * window and GenerateValues, so the tests copy what the window made before generating the expected
 * data.
 */
#include "Unit1.h"
#include "file_names.h"
#include "frame_recorder.h"
#include "options.h"
#include "qt_test_main.h"
#include "record.h"
#include "record_loader.h"
#include "sort_items.h"
#include "sort_table.h"
#include "values.h"
#include "window_values.h"

#include <QAction>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

// The seed and shape columns keep their cells in a QVariant, which has to know both types.
Q_DECLARE_METATYPE(std::optional<std::uint64_t>)
Q_DECLARE_METATYPE(Shape)

// The command line as the window meets it: what each line prints and exits with, or the
// state of the window it opens.
class OptionsTest : public QObject {
    Q_OBJECT

private slots:
    void commandLines_data();
    void commandLines();
    void listsAndNumbersTakeSpaces_data();
    void listsAndNumbersTakeSpaces();
    void helpHasOneLinePerOption();
    void helpListsTheKeysAndTheMenu();
    void manualPageSaysWhatHelpSays();
    void algorithmNamesAreTheSelectorsItems();
    void startResetsTheSliderToTheGivenSpeed();
    void startOptionRunsFromTheShapeToTheDiagonal();
    void recordingTakesTheDataOfTheFirstRandom();
    void fileNamesQuotedAsTheShellWould_data();
    void fileNamesQuotedAsTheShellWould();
};

namespace {

// Negative, so that it can't meet an exit status of the table, which are 0 and 2.
constexpr int Window = -1; // the status column's "opens the window"

// Cuts at each single space, so an argument that itself holds a space can't be written this way;
// the tests of such arguments pass a list. An empty line must add nothing, as splitting it would
// give one empty argument.
QStringList Split(const QString& line) {
    QStringList arguments{"sortvis"};
    if (!line.isEmpty())
        arguments += line.split(' ');
    return arguments;
}

} // namespace

// Rows come in two kinds, made by the two lambdas below: window rows say what the window must
// show, exit rows give the status and the first line of output.
void OptionsTest::commandLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("firstLine");
    // For the window: the selector's item, the slider, the seed and the shape.
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<int>("speed");
    QTest::addColumn<std::optional<std::uint64_t>>("seed");
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<bool>("start");
    const std::optional<std::uint64_t> none;
    auto window = [&](const char* name, const char* line, int algorithm, int speed,
                      std::optional<std::uint64_t> seed, Shape shape, bool start = false) {
        QTest::newRow(name) << line << Window << QString() << algorithm << speed << seed << shape
                            << start;
    };
    // A row must fill all the columns, so the window's get filler values; commandLines returns
    // before it reads them.
    auto exits = [&](const char* name, const char* line, int status, const QString& first) {
        QTest::newRow(name) << line << status << first << 0 << 30 << none << Shape::Random << false;
    };
    // Fixes the defaults: the selector's first item, 30 ms, random data and a seed taken from the
    // clock.
    window("no option", "", 0, 30, none, Shape::Random);
    window("item name", "--algorithm QuickSort", SortItem("quick"), 30, none, Shape::Random);
    window("item name, any case", "--algorithm sHAKERsort", SortItem("shaker"), 30, none,
           Shape::Random);
    window("short name", "--algorithm selection", SortItem("selection"), 30, none, Shape::Random);
    window("short name, upper case", "--algorithm BUBBLE", SortItem("bubble"), 30, none,
           Shape::Random);
    // The form with = and the form with a space must mean the same.
    window("value after =", "--algorithm=quick --speed=10", SortItem("quick"), 10, none,
           Shape::Random);
    window("a course's sort, item name", "--algorithm HeapSort", SortItem("heap"), 30, none,
           Shape::Random);
    window("a course's sort, short name", "--algorithm odd-even", SortItem("odd-even"), 30, none,
           Shape::Random);
    window("the last of the course's", "--algorithm RADIX", SortItem("radix"), 30, none,
           Shape::Random);
    window("slowest", "--speed 50", 0, 50, none, Shape::Random);
    window("seed", "--seed 7", 0, 30, 7, Shape::Random);
    window("seed zero", "--seed 0", 0, 30, 0, Shape::Random);
    // 2^64 - 1, the top of the range. One more is refused further down.
    window("largest seed", "--seed 18446744073709551615", 0, 30, 18446744073709551615u,
           Shape::Random);
    window("nearly sorted", "--data nearly-sorted --seed 3", 0, 30, 3, Shape::NearlySorted);
    window("every option", "--seed 7 --data reversed --algorithm quick --speed 20 --start",
           SortItem("quick"), 20, 7, Shape::Reversed, true);
    // Shape names are read in any case, like the algorithm names.
    window("organ pipe", "--data Organ-Pipe", 0, 30, none, Shape::OrganPipe);

    const QString version = QString("sortvis ") + SORTVIS_VERSION;
    exits("help", "--help", 0, "Usage: sortvis [options]");
    exits("help, short", "-h", 0, "Usage: sortvis [options]");
    // The speed of 99 is out of range, yet help is printed: a bad value doesn't stand in its way.
    // An unknown option does, as the row with --help --colour shows.
    exits("help wins over values", "--speed 99 --help", 0, "Usage: sortvis [options]");
    exits("version", "--version", 0, version);
    exits("version, short", "-v", 0, version);

    const QString see = "; see 'sortvis --help'";
    exits("unknown option", "--colour red", 2, "sortvis: unknown option '--colour'" + see);
    // The value is cut off at the = before the option is named in the message.
    exits("unknown option with a value", "--colour=red", 2,
          "sortvis: unknown option '--colour'" + see);
    exits("unknown short option", "-x", 2, "sortvis: unknown option '-x'" + see);
    // Joined short options are reported as they were typed, "-hx", though the h alone would be
    // known. Joined known ones, "-hv", are accepted.
    exits("unknown short options together", "-hx", 2, "sortvis: unknown option '-hx'" + see);
    // A known long name after one dash isn't taken as the option, but the message offers the right
    // spelling. With "-seed=7" the hint must leave the value out.
    exits("single dash long name", "-speed 20", 2,
          "sortvis: unknown option '-speed'; did you mean '--speed'?" + see);
    exits("single dash long flag", "-start", 2,
          "sortvis: unknown option '-start'; did you mean '--start'?" + see);
    exits("single dash long name with a value", "-seed=7", 2,
          "sortvis: unknown option '-seed'; did you mean '--seed'?" + see);
    // The argument after --algorithm is its value even if it starts with a dash, so the fault is
    // an unknown algorithm and not an unknown option.
    exits("value like an option", "--algorithm -speed", 2,
          "sortvis: unknown algorithm '-speed'" + see);
    exits("missing value", "--speed", 2, "sortvis: missing value after '--speed'" + see);
    exits("missing seed", "--data sorted --seed", 2, "sortvis: missing value after '--seed'" + see);
    exits("value for a flag", "--start=now", 2, "sortvis: unexpected value after '--start'" + see);
    // 9 and 51 lie just outside the range of 10 to 50, so both ends are tested at their edge.
    exits("speed too low", "--speed 9", 2,
          "sortvis: --speed takes a whole number from 10 to 50, not '9'" + see);
    exits("speed too high", "--speed 51", 2,
          "sortvis: --speed takes a whole number from 10 to 50, not '51'" + see);
    exits("speed with unit", "--speed 20ms", 2,
          "sortvis: --speed takes a whole number from 10 to 50, not '20ms'" + see);
    exits("speed empty", "--speed=", 2,
          "sortvis: --speed takes a whole number from 10 to 50, not ''" + see);
    // Too big for 64 bits as well. It must get the same message, with the digits as typed, and not
    // wrap round to a number in range.
    exits("speed huge", "--speed 99999999999999999999", 2,
          "sortvis: --speed takes a whole number from 10 to 50, not '99999999999999999999'" + see);
    const QString seedRule = "sortvis: --seed takes a whole number from 0 to 18446744073709551615";
    exits("negative seed", "--seed -1", 2, seedRule + ", not '-1'" + see);
    exits("fractional seed", "--seed 1.5", 2, seedRule + ", not '1.5'" + see);
    // Digits alone count as a whole number: a sign or a hex prefix is refused even where the
    // number would fit.
    exits("seed with sign", "--seed +4", 2, seedRule + ", not '+4'" + see);
    exits("seed in hex", "--seed 0x10", 2, seedRule + ", not '0x10'" + see);
    // One above the largest seed, so it must be refused and not wrap to 0.
    exits("seed past 64 bits", "--seed 18446744073709551616", 2,
          seedRule + ", not '18446744073709551616'" + see);
    exits("unknown algorithm", "--algorithm bogo", 2, "sortvis: unknown algorithm 'bogo'" + see);
    // Names must be given whole; the start of one is not enough, even when just one sort fits.
    exits("algorithm prefix", "--algorithm bub", 2, "sortvis: unknown algorithm 'bub'" + see);
    exits("unknown shape", "--data zigzag", 2, "sortvis: unknown data shape 'zigzag'" + see);
    // The ends are tested from outside: 1 and 301 are refused, as are text and an empty value.
    const QString sizeRule = "sortvis: --size takes a whole number from 2 to 300";
    exits("size one", "--size 1", 2, sizeRule + ", not '1'" + see);
    exits("size past the plot", "--size 301", 2, sizeRule + ", not '301'" + see);
    exits("size not a number", "--size ten", 2, sizeRule + ", not 'ten'" + see);
    exits("size empty", "--size=", 2, sizeRule + ", not ''" + see);
    const QString valuesRule = "sortvis: --values: item ";
    // A single value is a well-formed item, so the fault lies in the length of the list, which
    // must be 2 to 300.
    exits("values, one", "--values 5", 2,
          "sortvis: --values: the list takes 2 to 300 values, not 1" + see);
    // Items are counted from 1 in the messages: in 3,1000,2 the bad one is item 2.
    exits("values, too large", "--values 3,1000,2", 2,
          valuesRule + "2, '1000', is not a whole number from 0 to 999" + see);
    exits("values, negative", "--values=4,-1", 2,
          valuesRule + "2, '-1', is not a whole number from 0 to 999" + see);
    exits("values, not a number", "--values 4,five", 2,
          valuesRule + "2, 'five', is not a whole number from 0 to 999" + see);
    // Two commas in a row enclose an empty item, which is a fault and isn't skipped.
    exits("values, empty item", "--values 4,,5", 2, valuesRule + "2 is empty" + see);
    // An empty list is reported as an empty first item and not as a list of 0 values.
    exits("values, empty", "--values=", 2, valuesRule + "1 is empty" + see);
    // The list sets both size and data, so an option that sets either one contradicts it, even
    // where the numbers agree as they do here.
    exits("values with size", "--values 3,1,2 --size 3", 2,
          "sortvis: --values does not go with --size: the list has its own size" + see);
    exits("values with data", "--data sorted --values 3,1,2", 2,
          "sortvis: --values does not go with --data: the list is the data" + see);
    exits("values twice", "--values 3,1 --values 1,3", 2,
          "sortvis: --values is given more than once" + see);
    exits("stray argument", "--start now", 2, "sortvis: unexpected argument 'now'" + see);
    // After a bare -- nothing is an option any more, so --start becomes a stray argument.
    exits("argument after --", "-- --start", 2, "sortvis: unexpected argument '--start'" + see);
    // Repeating an option is an error; the later value doesn't quietly replace the earlier one.
    exits("option twice", "--speed 20 --speed 30", 2,
          "sortvis: --speed is given more than once" + see);
    exits("flag twice", "--start --start", 2, "sortvis: --start is given more than once" + see);
    // --scale has no use without a recording, so it is refused and not ignored.
    exits("scale without a recording", "--scale 3", 2, "sortvis: --scale goes with --record" + see);
    exits("scale too large", "--record a.gif --scale 9", 2,
          "sortvis: --scale takes a whole number from 1 to 8, not '9'" + see);
    exits("scale zero", "--record a.gif --scale 0", 2,
          "sortvis: --scale takes a whole number from 1 to 8, not '0'" + see);
    exits("recording without a file", "--record=", 2, "sortvis: --record takes a file name" + see);
    // A recording runs at once and opens no window, so --start would have nothing to say.
    exits("recording and start", "--record a.gif --start", 2,
          "sortvis: --start does not go with --record, which runs at once" + see);
    const QString stepByRule = "sortvis: --step-by takes steps, moves or comparisons";
    exits("unknown step mode", "--step-by swaps", 2, stepByRule + ", not 'swaps'" + see);
    exits("step mode empty", "--step-by=", 2, stepByRule + ", not ''" + see);
    exits("step mode missing", "--step-by", 2, "sortvis: missing value after '--step-by'" + see);
    exits("step mode twice", "--step-by moves --step-by steps", 2,
          "sortvis: --step-by is given more than once" + see);
    // Refused without any recording, and in the next row with a GIF; only an .mp4 can carry the
    // words.
    exits("words without a recording", "--words", 2,
          "sortvis: --words goes with --record FILE.mp4" + see);
    exits("words in a GIF", "--record a.gif --words --step-by comparisons", 2,
          "sortvis: --words goes with --record FILE.mp4" + see);
    exits("trace without a file", "--trace=", 2,
          "sortvis: --trace takes a file name, or - for standard output" + see);
    exits("trace and a recording", "--trace - --record a.gif", 2,
          "sortvis: --trace does not go with --record" + see);
    exits("trace and the race", "--trace t.jsonl --race", 2,
          "sortvis: --trace does not go with --race" + see);
    exits("trace and a step mode", "--trace - --step-by moves", 2,
          "sortvis: --trace does not go with --step-by" + see);
    // The counterpart of the row where help wins over a bad speed: an unknown option is reported
    // even after --help.
    exits("bad input wins over help", "--help --colour", 2,
          "sortvis: unknown option '--colour'" + see);
    // Help and version are free of the rule against giving an option twice.
    exits("help twice", "--help --help", 0, "Usage: sortvis [options]");
    exits("help, long and short", "-h --help", 0, "Usage: sortvis [options]");
    // With both asked for, help is the one printed.
    exits("help and version together", "-hv", 0, "Usage: sortvis [options]");
    exits("version twice", "--version --version", 0, version);
    exits("version, short and long", "-v --version", 0, version);
}

// An exit row ends after its output is checked. A window row goes on: its options are applied to a
// form, and the first data must be what the shape and seed call for.
void OptionsTest::commandLines() {
    QFETCH(QString, line);
    QFETCH(int, status);
    const CommandLine parsed = ParseCommandLine(Split(line));
    if (status != Window) {
        QFETCH(QString, firstLine);
        // Options and an exit exclude each other: a line that prints and exits must leave options
        // empty.
        QVERIFY(!parsed.options);
        QCOMPARE(parsed.exitStatus, status);
        QVERIFY(parsed.output.endsWith('\n'));
        // Bad input gets one line, no more.
        if (status != 0)
            QCOMPARE(parsed.output.count('\n'), 1);
        // Help runs to many lines, and the table gives the first one alone; its other lines have
        // their own tests below.
        QCOMPARE(parsed.output.section('\n', 0, 0), firstLine);
        return;
    }
    QFETCH(int, algorithm);
    QFETCH(int, speed);
    QFETCH(std::optional<std::uint64_t>, seed);
    QFETCH(Shape, shape);
    QFETCH(bool, start);
    // On failure prints the parser's message, which says why the line was refused.
    QVERIFY2(parsed.options, qPrintable(parsed.output));
    QCOMPARE(parsed.exitStatus, 0);
    QCOMPARE(parsed.options->start, start);

    TForm1 form;
    Options options = *parsed.options;
    options.start = false; // its own test below; here the window at start and the first data
    form.ApplyOptions(options);
    QCOMPARE(form.ComboBox1->currentIndex(), algorithm);
    // Index and text are both compared, so the parser's list and the selector must agree in order
    // and not just in their names.
    QCOMPARE(form.ComboBox1->currentText(), AlgorithmItems()[algorithm]);
    QCOMPARE(form.TrackBar1->value(), speed);
    // There is nothing to sort before the first data, so the run button must still be off.
    QVERIFY(!form.BitBtn2->isEnabled());
    form.BitBtn1->click();
    QVERIFY(form.BitBtn2->isEnabled());
    // A copy, as each branch below generates the expected data into the same global.
    const auto shown = Values;
    if (seed) {
        GenerateValues(shape, *seed);
        QCOMPARE(shown, Values);
        // A shape that draws nothing has no seed to name.
        QCOMPARE(form.PaintBox1->toolTip(),
                 OriginText({shape, ShapeTakesSeed(shape) ? seed : std::nullopt}));
    } else if (!ShapeTakesSeed(shape)) {
        // These shapes draw nothing at random, so any seed gives the same data and 0 will do.
        GenerateValues(shape, 0);
        QCOMPARE(shown, Values);
    } else {
        // A clock seed, named in the tooltip, gives the same data again.
        const QString tip = form.PaintBox1->toolTip();
        // Takes the digits from a tooltip that begins like "Seed 42;". They are read as an
        // unsigned 64-bit number, since a seed may fill the whole range.
        const auto match = QRegularExpression("^Seed (\\d+);").match(tip);
        QVERIFY2(match.hasMatch(), qPrintable(tip));
        GenerateValues(shape, match.captured(1).toULongLong());
        QCOMPARE(shown, Values);
    }
}

namespace {

// What a line set in one field of the options, as text: "7", "quick,merge", "1,2,3".
QString FieldText(const Options& options, const QString& field) {
    // The names are those in the field column of the table below. A seed or list of values that
    // wasn't given comes out as "none".
    if (field == "size")
        return QString::number(options.size);
    if (field == "speed")
        return QString::number(options.speed);
    if (field == "seed")
        return options.seed ? QString::number(*options.seed) : "none";
    if (field == "scale")
        return QString::number(options.scale);
    if (field == "algorithm")
        return SortAt(options.algorithm)->name;
    if (field == "data")
        return ShapeName(options.shape);
    if (field == "values")
        return options.values ? QString::fromStdString(ValueListText(*options.values)) : "none";
    if (field == "race-by")
        return options.raceBy == RaceMeasure::Swaps ? "swaps" : "comparisons";
    if (field == "step-by")
        return StepByName(options.stepBy);
    // Any other name ends up here, which in the table is "sorts": the short names in the order the
    // options hold them, joined by commas.
    QStringList names;
    for (int sort : options.sorts)
        names << SortAt(sort)->name;
    return names.join(',');
}

} // namespace

// Takes argument lists and not lines, because the spaces inside the arguments are what is tested.
void OptionsTest::listsAndNumbersTakeSpaces_data() {
    // The arguments after the program's name; then either the field they set and its value, or
    // the one line of the fault.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fault");
    // Leaves the fault empty, which is how the test tells an accepted row from a refused one.
    auto takes = [](const char* name, const QStringList& arguments, const char* field,
                    const char* value) {
        QTest::newRow(name) << arguments << QString(field) << QString(value) << QString();
    };
    // Adds the program's name and the pointer to the help, so that a row gives just the middle of
    // the message.
    auto refuses = [](const char* name, const QStringList& arguments, const QString& fault) {
        QTest::newRow(name) << arguments << QString() << QString()
                            << "sortvis: " + fault + "; see 'sortvis --help'";
    };
    // Spaces at either end of a value are dropped before it is read.
    takes("size, space before", {"--size", " 7"}, "size", "7");
    takes("size, spaces around", {"--size=  12  "}, "size", "12");
    takes("speed, space after", {"--speed", "20 "}, "speed", "20");
    takes("seed, spaces around", {"--seed", " 5 "}, "seed", "5");
    takes("scale, space before", {"--record", "a.gif", "--scale", " 3"}, "scale", "3");
    takes("values, spaces after commas", {"--values", "1, 2, 3"}, "values", "1,2,3");
    takes("values, space before", {"--values", " 1,2"}, "values", "1,2");
    takes("sorts, space after a comma", {"--race", "--sorts", "quick, merge"}, "sorts",
          "quick,merge");
    // The order typed doesn't count: merge comes first here, and the result is still quick,merge
    // as in the row above.
    takes("sorts, spaces everywhere", {"--race", "--sorts", " merge , quick "}, "sorts",
          "quick,merge");
    takes("algorithm, space before", {"--algorithm", " quick"}, "algorithm", "quick");
    takes("data, spaces around", {"--data", " sorted "}, "data", "sorted");
    takes("race-by, space after", {"--race", "--race-by", "swaps "}, "race-by", "swaps");
    takes("step-by, space before", {"--step-by", " moves"}, "step-by", "moves");
    // A recording may go at a class's pace; the window's slider stops at 50.
    takes("slowest recording", {"--record", "a.mp4", "--speed", "5000"}, "speed", "5000");
    // --speed stands before --record, and the line must still be taken as a recording.
    takes("recording at the slider's slowest", {"--speed", "50", "--record", "a.gif"}, "speed",
          "50");

    // Nothing is left once the spaces are dropped, but the message quotes the argument as it was
    // given, with both spaces.
    refuses("size, spaces only", {"--size", "  "},
            "--size takes a whole number from 2 to 300, not '  '");
    // Only the ends are trimmed: a space between digits doesn't join them to 12.
    refuses("size, a space inside", {"--size", "1 2"},
            "--size takes a whole number from 2 to 300, not '1 2'");
    // Only spaces are dropped; a tab makes the value a bad one.
    refuses("size, a tab", {"--size", "\t7"},
            "--size takes a whole number from 2 to 300, not '\t7'");
    // The comma promises another name, and the space after it leaves an empty item.
    refuses("sorts, an empty item after a comma", {"--race", "--sorts", "quick, "},
            "--sorts takes algorithm names separated by commas, not 'quick, '");
    // Items are compared after trimming, so "quick " and " quick" are the same sort.
    refuses("sorts, a sort twice with spaces", {"--race", "--sorts", "quick , quick"},
            "--sorts names quick twice");
    refuses("sorts, an unknown one with spaces", {"--race", "--sorts", "quick, bogo"},
            "unknown algorithm 'bogo' in --sorts");
    refuses("values, an item of spaces", {"--values", "1, ,2"}, "--values: item 2 is empty");
    refuses("the window's speed past its slider", {"--speed", "5000"},
            "--speed takes a whole number from 10 to 50, not '5000'");
    // With a recording the upper end moves from 50 to 5000, while the lower stays at 10; the
    // message names the range in force.
    refuses("a recording's speed past 5000", {"--record", "a.gif", "--speed", "5001"},
            "--speed takes a whole number from 10 to 5000 with --record, not '5001'");
    // The speed comes before --record, yet the recording's range is the one quoted. So a speed can
    // be judged only when the whole line has been read.
    refuses("a recording's speed under 10", {"--speed", "9", "--record", "a.mp4"},
            "--speed takes a whole number from 10 to 5000 with --record, not '9'");
    // This pair and the next have the same two options in either order and must get the same
    // message.
    refuses("values and a seed", {"--values", "1,2,3", "--seed", "5"},
            "--values does not go with --seed: nothing draws the list");
    refuses("a seed and values", {"--seed", "5", "--values", "1,2,3"},
            "--values does not go with --seed: nothing draws the list");
    refuses("a recording of values and a seed",
            {"--record", "a.gif", "--values", "3,1", "--seed=1"},
            "--values does not go with --seed: nothing draws the list");
    refuses("the race and an algorithm", {"--race", "--algorithm", "quick"},
            "--algorithm does not go with --race; choose the sorts with --sorts");
}

void OptionsTest::listsAndNumbersTakeSpaces() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, fault);
    const CommandLine parsed = ParseCommandLine(QStringList{"sortvis"} + arguments);
    if (!fault.isEmpty()) {
        QVERIFY(!parsed.options);
        QCOMPARE(parsed.exitStatus, 2);
        // Compares the whole output, so nothing may be printed beyond the one line.
        QCOMPARE(parsed.output, fault + '\n');
        return;
    }
    QVERIFY2(parsed.options, qPrintable(parsed.output));
    // Compares as text, so one table can hold numbers, names and lists.
    QCOMPARE(FieldText(*parsed.options, field), value);
}

// Takes the lines after "Options:" to the end of the help, so that section must stay the last one.
void OptionsTest::helpHasOneLinePerOption() {
    const QString help = ParseCommandLine({"sortvis", "--help"}).output;
    const QStringList lines = help.split('\n', Qt::SkipEmptyParts);
    // indexOf gives -1 for a missing heading, which becomes 0 here and fails the next check.
    const qsizetype first = lines.indexOf("Options:") + 1;
    QVERIFY(first > 0);
    const QStringList options = lines.mid(first);
    const QStringList expected{"-h, --help",
                               "-v, --version",
                               "--algorithm <name>",
                               "--speed <ms>",
                               "--seed <n>",
                               "--data <shape>",
                               "--size <n>",
                               "--values <list>",
                               "--start",
                               "--record <file>",
                               "--scale <k>",
                               "--highlight",
                               "--sound",
                               "--code",
                               "--marks",
                               "--race",
                               "--race-by <measure>",
                               "--sorts <list>",
                               "--step-by <mode>",
                               "--words",
                               "--zoom <k>",
                               "--trace <file>",
                               "--script <file>",
                               "--script-time <s>"};
    QCOMPARE(options.size(), expected.size());
    for (qsizetype i = 0; i < options.size(); ++i) {
        // The option is indented by two spaces and followed by at least two more. HelpSections
        // relies on that gap to tell the term from its text.
        QVERIFY2(options[i].startsWith("  " + expected[i] + "  "), qPrintable(options[i]));
        // Each line has to fit a terminal of 80 columns.
        QVERIFY(options[i].size() <= 80);
    }
}

namespace {

// The entries of each section of the help, "Options" -> {"--start", "Presses ..."}, ...
using Sections = QMap<QString, QList<QPair<QString, QString>>>;

// A heading is an unindented line ending in a colon, and the indented lines after it are its
// entries; any other line, a blank one too, closes the section. An entry is cut at runs of two or
// more spaces: "  --speed <ms>  Text" gives an empty piece, "--speed <ms>" and "Text". The single
// space inside the term doesn't cut it.
Sections HelpSections(const QString& help) {
    Sections sections;
    QString section;
    for (const QString& line : help.split('\n')) {
        if (line.endsWith(':') && !line.startsWith(' '))
            section = line.chopped(1);
        else if (!section.isEmpty() && line.startsWith("  "))
            sections[section] << qMakePair(line.section(QRegularExpression("\\s{2,}"), 1, 1),
                                           line.section(QRegularExpression("\\s{2,}"), 2));
        else
            section.clear();
    }
    return sections;
}

// The same from the manual page's .TP entries, its roff undone.
Sections ManualSections(const QString& page) {
    // Undoes the two roff escapes the comparison would trip over: the escaped hyphen and the
    // escaped space.
    auto plain = [](QString text) {
        text.replace("\\-", "-").replace("\\ ", " ");
        return text.trimmed();
    };
    Sections sections;
    QString section;
    QStringList entry; // term, then its text lines
    // Stores the entry collected so far, with its text lines joined by spaces, and empties it.
    // With no section or no entry yet it stores nothing, so it can be called at each boundary.
    auto flush = [&] {
        if (!section.isEmpty() && !entry.isEmpty())
            sections[section] << qMakePair(entry.first(), plain(entry.mid(1).join(' ')));
        entry.clear();
    };
    bool inEntry = false;
    for (const QString& line : page.split('\n')) {
        if (line.startsWith(".SH ") || line == ".TP" || line == ".PP") {
            flush();
            // Only .TP opens an entry. Text after a heading or a .PP belongs to none and is passed
            // over.
            inEntry = line == ".TP";
            // The section changes after the flush, so the last entry of a section is still filed
            // under its own heading.
            if (line.startsWith(".SH "))
                section = plain(line.mid(4));
            continue;
        }
        if (!inEntry)
            continue;
        if (entry.isEmpty()) {
            // .B term, .BR a ", " b, or .BI option " value"
            QString term = plain(line.section(' ', 1).replace(" \", \" ", ", ").remove('"'));
            // The last word is the option's argument, which the help writes in angle brackets:
            // --speed " ms" becomes --speed <ms>.
            if (line.startsWith(".BI "))
                term = term.section(' ', 0, -2) + " <" + term.section(' ', -1) + ">";
            // Taking the quotes off a .BI line leaves two spaces before the argument; simplified()
            // makes them one, as in the help.
            entry << term.simplified();
        } else {
            entry << line;
        }
    }
    // No boundary follows the last entry of the page, so it has to be stored here.
    flush();
    return sections;
}

} // namespace

// Fixes the two lists as the help gives them, then goes through the window's own actions to see
// that each item and each shortcut is named there. A new menu item therefore needs its line in the
// help.
void OptionsTest::helpListsTheKeysAndTheMenu() {
    const Sections help = HelpSections(ParseCommandLine({"sortvis", "--help"}).output);
    QStringList keys, items;
    for (const auto& [key, text] : help.value("Keys"))
        keys << key;
    for (const auto& [item, text] : help.value("The plot's context menu"))
        items << item;
    QCOMPARE(keys, QStringList({"Space", ".", ",", "Esc", "G", "H", "S", "W", "C", "K", "Ctrl+C",
                                "Ctrl+S", "Menu", "Ctrl++, Ctrl+-", "Ctrl+0"}));
    QCOMPARE(items,
             QStringList({"Pause ... Stop", "New data", "The last run's start data",
                          "Highlight the step", "Step by", "Copy, Save...", "The run in words",
                          "The code", "Costs against n", "Race the four on this data", "Sound"}));
    // Every menu item the window has, named in the help: first the four of a run, then the
    // rest by their own names.
    TForm1 form;
    QStringList named;
    // One line of the help can stand for several items: "Copy, Save..." gives two names.
    for (const QString& item : items)
        named += item.split(", ");
    const QList<QAction*> actions = form.PaintBox1->actions();
    // The help sums up the four items of a run by the first and the last, so those two are put
    // together the same way.
    QCOMPARE(actions[0]->text() + " ... " + actions[3]->text(), items[0]);
    for (QAction* action : actions.mid(4)) {
        if (!action->isSeparator())
            QVERIFY2(named.contains(action->text()), qPrintable(action->text()));
    }
    // The check goes one way: each shortcut must be in the help, while the help may name keys that
    // belong to no item.
    for (QAction* action : actions) {
        const QString key = action->shortcut().toString();
        if (!key.isEmpty())
            QVERIFY2(keys.contains(key), qPrintable(key));
    }
}

// Reads the page from the path the build passes in and compares it with the help section by
// section: the terms, their texts and their order must be equal.
void OptionsTest::manualPageSaysWhatHelpSays() {
    QFile file(SORTVIS_MANUAL_PAGE);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const Sections manual = ManualSections(QString::fromUtf8(file.readAll()));
    const Sections help = HelpSections(ParseCommandLine({"sortvis", "--help"}).output);
    // A missing section reads as an empty list, and two empty lists would be equal. The count
    // rules that out and has to be raised with each new option.
    QCOMPARE(help.value("Options").size(), 24);
    QCOMPARE(manual.value("OPTIONS"), help.value("Options"));
    QCOMPARE(manual.value("KEYS"), help.value("Keys"));
    // Every sort of the table, by its command-line name, with its selector name and its steps.
    const auto algorithms = help.value("Algorithms");
    // Must hold before the loop, which indexes the list up to SortCount.
    QCOMPARE(algorithms.size(), SortCount);
    for (int i = 0; i < SortCount; ++i) {
        QCOMPARE(algorithms[i].first, QString(SortAt(i)->name));
        // The text is put together from the table of sorts, so a changed name or step there must
        // show in the help.
        QCOMPARE(algorithms[i].second, QString(SortAt(i)->item) + ": " + SortAt(i)->steps);
    }
    QCOMPARE(manual.value("ALGORITHMS"), algorithms);
    QCOMPARE(manual.value("CONTEXT MENU"), help.value("The plot's context menu"));
}

// The order counts as well as the names, because the number of an algorithm in the options is also
// its place in the selector.
void OptionsTest::algorithmNamesAreTheSelectorsItems() {
    TForm1 form;
    QStringList items;
    for (int i = 0; i < form.ComboBox1->count(); ++i)
        items << form.ComboBox1->itemText(i);
    // Then one's own sort, which has no name of its own on the command line.
    QCOMPARE(AlgorithmItems() + QStringList{"Your own sort\u2026"}, items);
}

// The slider is moved to 50 after the options gave 12; the run that BitBtn2 starts must still go
// at 12 from its first frame to its last.
void OptionsTest::startResetsTheSliderToTheGivenSpeed() {
    TForm1 form;
    form.ApplyOptions(
        *ParseCommandLine({"sortvis", "--speed", "12", "--data", "sorted", "--algorithm", "quick"})
             .options);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.BitBtn1->click();
    form.TrackBar1->setValue(50);
    FrameRecorder recorder(form);
    form.BitBtn2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    // With no frames the loop below would pass without checking anything.
    QVERIFY(!recorder.frames.empty());
    for (const auto& frame : recorder.frames)
        QCOMPARE(frame.pause, 12);
}

// With --start the window makes its data and runs by itself once it is shown, so the test clicks
// nothing and only waits.
void OptionsTest::startOptionRunsFromTheShapeToTheDiagonal() {
    TForm1 form;
    form.ApplyOptions(*ParseCommandLine({"sortvis", "--seed", "7", "--data", "reversed",
                                         "--algorithm", "quick", "--speed", "10", "--start"})
                           .options);
    // Values may still hold data from an earlier test. Zeros let the frames before the first data
    // be told from those after it.
    std::ranges::fill(Values, 0);
    FrameRecorder recorder(form);
    // Nothing happens before the window is shown.
    QTest::qWait(50);
    QVERIFY(!form.BitBtn2->isEnabled());
    form.show();
    // Both conditions are needed: the title shows that the run has begun, and "Random" being on
    // again that it is over.
    QTRY_VERIFY_WITH_TIMEOUT(form.windowTitle().contains("QuickSort") && form.BitBtn1->isEnabled(),
                             120000);
    // Built by hand and not by GenerateValues, so the shapes are checked on their own: reversed
    // starts with ValueCount - 1 and ends with 0, sorted holds its own index at each place.
    ValueArray reversed(ValueCount), sorted(ValueCount);
    for (int i = 0; i < ValueCount; ++i) {
        reversed[static_cast<std::size_t>(i)] = ValueCount - 1 - i;
        sorted[static_cast<std::size_t>(i)] = i;
    }
    // The first data on the screen is the anti-diagonal, the last the diagonal.
    const auto first = std::find_if(recorder.frames.begin(), recorder.frames.end(),
                                    [](const auto& frame) { return frame.values[1] != 0; });
    // Without such a frame first is the end iterator and must not be dereferenced below.
    QVERIFY(first != recorder.frames.end());
    QCOMPARE(first->values, reversed);
    QCOMPARE(recorder.frames.back().values, sorted);
    QCOMPARE(Values, sorted);
    QVERIFY(form.windowTitle().contains("QuickSort"));
    QVERIFY(form.BitBtn1->isEnabled() && !form.BitBtn2->isEnabled());
}

// A recording is made without the window, so the request built from the options has to carry the
// data the window would show for them.
void OptionsTest::recordingTakesTheDataOfTheFirstRandom() {
    const CommandLine parsed = ParseCommandLine(
        Split("--record out.mp4 --seed 11 --data nearly-sorted --algorithm quick --speed 20 "
              "--scale 3"));
    QVERIFY2(parsed.options, qPrintable(parsed.output));
    const RecordRequest request = RecordingOf(*parsed.options);
    QCOMPARE(request.file, QString("out.mp4"));
    // The place of quick sort in the table, counted from 0.
    QCOMPARE(request.algorithm, 3);
    QCOMPARE(request.pause, 20);
    QCOMPARE(request.scale, 3);
    // Not given on the line, so this is the default, as is the absence of words in the next check.
    QCOMPARE(request.stepBy, StepBy::Steps);
    QVERIFY(!request.words);
    // Letter case doesn't matter in the file's ending or in the step mode, and --words is accepted
    // with an .mp4.
    const CommandLine fine =
        ParseCommandLine(Split("--record out.MP4 --step-by Comparisons --words --sound"));
    QVERIFY2(fine.options, qPrintable(fine.output));
    QCOMPARE(RecordingOf(*fine.options).stepBy, StepBy::Comparisons);
    QVERIFY(RecordingOf(*fine.options).words);

    // The window, given the same options, shows the same data on its first "Random".
    TForm1 form;
    form.ApplyOptions(*parsed.options);
    form.BitBtn1->click();
    QCOMPARE(request.start, Values);
    // The next seed gives other data, so the equality above does depend on the seed of 11.
    GenerateValues(Shape::NearlySorted, 12);
    QVERIFY(request.start != Values);
}

// The expected form grows with need: a plain name stays bare, special characters bring single
// quotes, and control characters or undecodable bytes the $'...' form with escapes.
void OptionsTest::fileNamesQuotedAsTheShellWould_data() {
    // The name's bytes as the shell gives them, and how messages print it.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("quoted");
    QTest::newRow("plain") << QByteArray("/tmp/run-1.gif") << QByteArray("/tmp/run-1.gif");
    QTest::newRow("letters outside ASCII")
        << QByteArray("caf\xc3\xa9.gif") << QByteArray("caf\xc3\xa9.gif");
    // Without the quotes an empty name would not be seen in a message at all.
    QTest::newRow("empty") << QByteArray() << QByteArray("''");
    QTest::newRow("space") << QByteArray("my run.gif") << QByteArray("'my run.gif'");
    // Between single quotes the shell leaves a dollar and a backslash alone, so neither is
    // escaped.
    QTest::newRow("dollar and backslash")
        << QByteArray("$HOME\\x.gif") << QByteArray("'$HOME\\x.gif'");
    // A single quote can't stand inside single quotes: the string is closed, an escaped quote
    // added, and the string opened again.
    QTest::newRow("quote") << QByteArray("it's.gif") << QByteArray("'it'\\''s.gif'");
    QTest::newRow("newline") << QByteArray("a\nb.gif") << QByteArray("$'a\\nb.gif'");
    // In the $'...' form a quote can be escaped with a backslash, so the string isn't closed for
    // it.
    QTest::newRow("tab and quote") << QByteArray("a\t'.gif") << QByteArray("$'a\\t\\'.gif'");
    QTest::newRow("not UTF-8") << QByteArray("c\xff.gif") << QByteArray("$'c\\xff.gif'");
    // The first two bytes are a valid letter and stay; the third begins no valid sequence and is
    // shown as \xe9.
    QTest::newRow("not UTF-8 beside UTF-8")
        << QByteArray("\xc3\xa9\xe9.gif") << QByteArray("$'\xc3\xa9\\xe9.gif'");
    // A character that reorders what follows is shown by its bytes.
    QTest::newRow("right-to-left override") << QByteArray("a\xe2\x80\xae"
                                                          "b.gif")
                                            << QByteArray("$'a\\xe2\\x80\\xaeb.gif'");
    // The bracket is no hex digit, so the literal can go on after \x1b. In the row above it had to
    // be broken, or the b would have been read as part of the escape.
    QTest::newRow("escape") << QByteArray("\x1b[31m.gif") << QByteArray("$'\\x1b[31m.gif'");
}

// Goes from bytes to QString, through the quoting and back to bytes. Decoding must keep
// undecodable bytes apart, or they could not be shown as escapes.
void OptionsTest::fileNamesQuotedAsTheShellWould() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, quoted);
    QCOMPARE(EncodeLocalName(ShellQuoted(DecodeLocalName(bytes))), quoted);
}

// Supplies main() for the class, and the moc output for its Q_OBJECT has to be included below it.
SORTVIS_QTEST_MAIN(OptionsTest)
#include "options_test.moc"

/*
 * Turns the arguments of a costs run into a CostsOptions, or into one text to print with its exit
 * status. ParseCostsCommandLine first checks the command line as a whole, then hands the options
 * to the Read functions in turn. Each of those writes into the same CostsOptions and returns a
 * fault, where an empty string means success, and the first fault ends the reading. Options not
 * given keep the defaults of CostsOptions, except the sizes and sorts, which are filled in here.
 */
#include "costs_options.h"

#include "script_options.h"
#include "sizes.h"
#include "sort_table.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The problem is a phrase without a capital or a full stop, as it is set into a longer line:
// "sortvis: unexpected argument 'x'; see 'sortvis --costs --help'".
CostsCommandLine Failure(const QString& problem) {
    return {std::nullopt, 2, "sortvis: " + problem + "; see 'sortvis --costs --help'\n"};
}

// The options that ask for another thing than a table, each by its long name.
constexpr const char* OtherModes[] = {"record", "race", "trace"};

// Digits are matched first because toULongLong would also take a plus sign. Twenty digits is the
// length of the largest value, 18446744073709551615; one more than that still matches but
// overflows, which clears `ok` and gives nullopt.
std::optional<std::uint64_t> WholeNumber(const QString& text) {
    static const QRegularExpression digits("^[0-9]{1,20}$");
    bool ok = false;
    const qulonglong value = digits.match(text).hasMatch() ? text.toULongLong(&ok) : 0;
    return ok ? std::optional<std::uint64_t>(value) : std::nullopt;
}

// The items of a comma-separated list, or the fault of an empty one.
std::optional<QStringList> Items(const QString& option, const QString& list, QString* fault) {
    // Splitting an empty text gives one empty item, so an empty list is refused just like "a,,b"
    // or "a,".
    const QStringList items = list.split(',');
    if (std::ranges::any_of(items, [](const QString& item) { return item.isEmpty(); })) {
        *fault = "--" + option + " takes names separated by commas, not '" + list + "'";
        return std::nullopt;
    }
    return items;
}

// Keeps the order given, and relies on options.sorts being empty at the start.
QString ReadSorts(const QString& list, CostsOptions& options) {
    QString fault;
    const auto items = Items("sorts", list, &fault);
    if (!items)
        return fault;
    for (const QString& name : *items) {
        // A script joins the table's sorts where the list names it.
        if (const QString fault = ReadListedScript(name, options.scripts); fault != NotAScript) {
            // Three results are told apart: NotAScript sends the name on to the table, an empty
            // text means the script was read, and anything else is the fault to report.
            if (!fault.isEmpty())
                return fault;
            // The script just read is the last in options.scripts, so its index is the size less
            // one: the first script becomes SortCount, the second SortCount + 1.
            options.sorts.push_back(SortCount + static_cast<int>(options.scripts.size()) - 1);
            continue;
        }
        const auto item = SortNamed(name.toStdString());
        if (!item)
            return "unknown algorithm '" + name + "' in --sorts";
        // Compared by table item and not by spelling, and the message gives the table's own name.
        if (std::ranges::find(options.sorts, *item) != options.sorts.end())
            return "--sorts names " + QString(SortAt(*item)->name) + " twice";
        options.sorts.push_back(*item);
    }
    return {};
}

QString ReadShapes(const QString& list, CostsOptions& options) {
    QString fault;
    const auto items = Items("data", list, &fault);
    if (!items)
        return fault;
    // The list replaces the default shape; without this, Random would stay in front, and naming it
    // would count as a repeat.
    options.shapes.clear();
    for (const QString& name : *items) {
        // Case does not matter here, so "Random,RANDOM" names one shape twice and is refused.
        const auto shape = ShapeNamed(name.toLower().toStdString());
        if (!shape)
            return "unknown data shape '" + name + "' in --data";
        if (std::ranges::find(options.shapes, *shape) != options.shapes.end())
            return "--data names " + QString(ShapeName(*shape)) + " twice";
        options.shapes.push_back(*shape);
    }
    return {};
}

QString ReadSizeList(const QString& text, CostsOptions& options) {
    SizeList list = ReadSizes(text.toStdString());
    if (!list.fault.empty())
        return QString::fromStdString(list.fault);
    options.sizes = std::move(list.sizes);
    return {};
}

// Each number is checked before it is narrowed to the option's type, and an option that is not set
// leaves its default as it is.
QString ReadNumbers(const QCommandLineParser& parser, CostsOptions& options) {
    if (parser.isSet("seed")) {
        const auto seed = WholeNumber(parser.value("seed"));
        if (!seed)
            return "--seed takes a whole number from 0 to 18446744073709551615, not '" +
                   parser.value("seed") + "'";
        options.seed = *seed;
    }
    if (parser.isSet("runs")) {
        const auto runs = WholeNumber(parser.value("runs"));
        // The null test must come first, since the others read the value. The upper limit also
        // makes the cast to int below exact.
        if (!runs || *runs < 1 || *runs > 1000)
            return "--runs takes a whole number from 1 to 1000, not '" + parser.value("runs") + "'";
        options.runs = static_cast<int>(*runs);
    }
    if (parser.isSet("budget")) {
        const auto budget = WholeNumber(parser.value("budget"));
        if (!budget || *budget < 1 || *budget > 1'000'000'000'000'000)
            return "--budget takes a whole number of comparisons from 1 to 10^18, not '" +
                   parser.value("budget") + "'";
        options.budget = static_cast<std::int64_t>(*budget);
    }
    return {};
}

QString ReadOutputs(const QCommandLineParser& parser, CostsOptions& options) {
    if (parser.isSet("format")) {
        const auto format = TableFormatNamed(parser.value("format").toStdString());
        if (!format)
            return "--format takes csv, json or markdown, not '" + parser.value("format") + "'";
        options.format = *format;
    }
    if (parser.isSet("cost")) {
        const auto cost = CostNamed(parser.value("cost").toStdString());
        if (!cost)
            return "--cost takes comparisons, swaps, writes, moves, steps or bit-tests, not '" +
                   parser.value("cost") + "'";
        options.cost = *cost;
    }
    if (parser.isSet("plot")) {
        options.plot = parser.value("plot");
        // For "out/costs.SVG" the suffix is "svg" and the base "costs.SVG". A name without a dot
        // comes back whole from section, so a bare "png" needs the test for a dot. The base must
        // be longer than the four characters of ".png", which refuses "out/.png", a suffix with no
        // name.
        const QString suffix = options.plot.section('.', -1).toLower();
        const QString base = options.plot.section('/', -1);
        if (!options.plot.contains('.') || (suffix != "png" && suffix != "svg") || base.size() <= 4)
            return "--plot takes a file name ending in .png or .svg, not '" + options.plot + "'";
    }
    return {};
}

QString HelpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    // Replaces the first line, where Qt puts its own usage line; the description and the options
    // after it stay.
    text.replace(0, text.indexOf('\n'), "Usage: sortvis --costs [options]");
    return text;
}

} // namespace

// Starts after the program's name and stops at "--", after which arguments are no longer options.
// The match is exact, so "--costs=1" does not count.
bool AsksForCosts(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != "--"; ++i)
        if (arguments[i] == "--costs")
            return true;
    return false;
}

CostsCommandLine ParseCostsCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Counts the sorts' work at each size without a window and prints a table of rows: "
        "sort, data, n, seed, steps, comparisons, swaps, writes, bit_tests, and with a script, "
        "sorted.\n"
        "A sort whose work at a size, estimated from its rows at smaller sizes, passes the "
        "budget is not run there, and its rows say \"skipped\". On a terminal, standard error "
        "shows the progress; Ctrl+C stops with the rows so far.\n"
        "For a chart: sortvis --costs --sorts bubble,quick,std-sort --plot costs.svg");
    parser.addOptions({
        {"costs", "Measures and prints the table."},
        {{"h", "help"}, "Prints this help and exits."},
        {"sorts",
         "The algorithms, or FILE.js scripts, comma-separated; all the algorithms if not given.",
         "list"},
        {"sizes",
         "Sizes of 2 to 100000: 10,100,1000, a range 2..300, or a doubling range "
         "16..65536:x2 (the default).",
         "list"},
        {"data",
         "Shapes, comma-separated: random (the default), reversed, nearly-sorted, "
         "sorted, organ-pipe.",
         "list"},
        {"seed", "The first seed of the shapes that draw (1 if not given).", "n"},
        {"runs", "Seeds for each size of a shape that draws, one row each (1).", "r"},
        {"format", "csv (the default), json or markdown.", "format"},
        {"plot", "Draws the chart into FILE.png or FILE.svg too.", "file"},
        {"cost",
         "What the chart shows: comparisons (the default), swaps, writes, moves, steps or "
         "bit-tests.",
         "cost"},
        {"budget", "The most comparisons of one run (1000000000).", "n"},
    });
    // Looked for before parsing, because the parser does not know these options and would only
    // call them unknown. Cutting at '=' catches "--record=FILE" as well as "--record".
    for (const QString& argument : arguments.mid(1))
        for (const char* mode : OtherModes)
            if (argument.section('=', 0, 0) == QString("--") + mode)
                return Failure(QString("--costs does not go with --") + mode);
    // parse reports an error and returns, where process would print it and exit by itself.
    if (!parser.parse(arguments)) {
        // Fits Qt's sentence into the line Failure builds: "Unknown option 'x'." becomes "unknown
        // option 'x'".
        QString problem = parser.errorText().remove(QRegularExpression("\\.$"));
        if (!problem.isEmpty())
            problem[0] = problem[0].toLower();
        return Failure(problem);
    }
    if (!parser.positionalArguments().isEmpty())
        return Failure("unexpected argument '" + parser.positionalArguments().first() + "'");
    // optionNames lists a name once for each time it was given. Without this check, value would
    // quietly take the last of several.
    for (const QString& name : parser.optionNames())
        if (parser.optionNames().count(name) > 1)
            return Failure("--" + name + " is given more than once");
    // Comes before any value is read, so "--help --runs 0" prints the help and not the fault in
    // --runs.
    if (parser.isSet("help"))
        return {std::nullopt, 0, HelpText(parser)};

    CostsOptions options;
    QString fault;
    if (parser.isSet("sorts"))
        fault = ReadSorts(parser.value("sorts"), options);
    // The default goes through the same reader as a list from the user: 16..65536:x2 gives the
    // thirteen sizes 16, 32, 64 and so on up to 65536.
    if (fault.isEmpty())
        fault =
            ReadSizeList(parser.isSet("sizes") ? parser.value("sizes") : DefaultCostSizes, options);
    if (fault.isEmpty() && parser.isSet("data"))
        fault = ReadShapes(parser.value("data"), options);
    if (fault.isEmpty())
        fault = ReadNumbers(parser, options);
    if (fault.isEmpty())
        fault = ReadOutputs(parser, options);
    if (!fault.isEmpty())
        return Failure(fault);
    // Still empty only when --sorts was not given, since a list that was read without a fault
    // holds at least one item.
    if (options.sorts.empty())
        for (int item = 0; item < SortCount; ++item)
            options.sorts.push_back(item);
    return {options, 0, {}};
}

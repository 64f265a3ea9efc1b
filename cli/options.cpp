/*
 * Decides from the argument list whether the program runs with a set of options or prints a text
 * and exits. A line that asks for costs goes to a parser of its own; any other is matched against
 * the table from OptionRules, first for unknown names, then by Qt, then for stray and repeated
 * arguments. Help and version are answered next, and only then do the rules' readers and checks
 * fill an Options. The first fault ends the work and becomes a one-line message with status 2.
 */
#include "options.h"

#include "option_rules.h"
#include "sort_table.h"
#include "trace_option.h"

#include <QCommandLineParser>
#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace {

// The problem comes without a full stop or line break, because the hint about --help is joined to
// it with a semicolon.
CommandLine Failure(const QString& problem) {
    return {std::nullopt, 2, "sortvis: " + problem + "; see 'sortvis --help'\n"};
}

// The keys and the plot's menu, for --help: one short line each.
struct HelpEntry {
    // Both pointers are borrowed, so the text behind them must outlive the entry. Literals do, and
    // AlgorithmEntries keeps the lines it builds in a static.
    const char* term;
    const char* text;
};

constexpr HelpEntry Keys[] = {
    {"Space", "during a run: pause, and again to resume"},
    {".", "while paused: one step forward"},
    {",", "while paused: one step back"},
    {"Esc", "during a run: stop; \"Start\" then goes on with the data"},
    {"G", "step by the sort's steps, each swap or write, or each comparison, in turn"},
    {"H", "turn \"Highlight the step\" on or off"},
    {"S", "turn \"Sound\" on or off; without a sound server, one line and silence"},
    {"W", "open \"The run in words\""},
    {"C", "open \"The code\": the sort's listing, its line and its variables"},
    {"K", "open \"Costs against n\": each sort's work against the number of values"},
    {"Ctrl+C", "copy the plot as a picture"},
    {"Ctrl+S", "save the plot as a PNG file"},
    {"Menu", "open the plot's context menu, as a right click on it does"},
    {"Ctrl++, Ctrl+-", "every window larger or smaller, 1 to 4 times its size; kept"},
    {"Ctrl+0", "every window at its own size again"},
};

constexpr HelpEntry MenuItems[] = {
    {"Pause ... Stop", "the keys of a run, each where it applies"},
    {"New data", "Random, Reversed, Nearly sorted, Sorted, Organ pipe, Your own values\u2026"},
    {"The last run's start data", "the data the last run began from"},
    {"Highlight the step", "the dots the step on screen changed, in dark orchid"},
    {"Step by", "the sort's steps, each swap or write, or each comparison: how far a frame goes"},
    {"Copy, Save...", "the plot as a picture"},
    {"The run in words", "the steps and the events of the run on screen, in large print"},
    {"The code", "the sort's listing with the line of the event on screen, and its variables"},
    {"Costs against n", "a chart of the sorts' work at sizes up to 100,000, and its table"},
    {"Race the four on this data", "the four sorts side by side on the data shown"},
    {"Sound", "each comparison of a step as two tones over its pause"},
};

// The table's sorts, each with where its steps fall.
std::vector<HelpEntry> AlgorithmEntries() {
    // Built on the first call and kept, both to save the work later and because the entries point
    // into these strings. A local vector would leave them dangling once the function returns.
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> all;
        for (const SortEntry& sort : SortTable())
            all.push_back(SortStepsLine(sort));
        return all;
    }();
    std::vector<HelpEntry> entries;
    // lines was filled in the table's order, so the same index fits both.
    for (std::size_t i = 0; i < lines.size(); ++i)
        entries.push_back({SortTable()[i].name, lines[i].c_str()});
    return entries;
}

// Lines the texts up in one column, two spaces past the longest term. With the terms "G" and "Esc"
// the width is 3, each term is padded to 5, and "G" is followed by four spaces.
QString HelpSection(const QString& title, std::span<const HelpEntry> entries) {
    qsizetype width = 0;
    for (const HelpEntry& entry : entries)
        width = std::max(width, QString(entry.term).size());
    QString text = title + ":";
    for (const HelpEntry& entry : entries)
        text += "\n  " + QString(entry.term).leftJustified(width + 2) + entry.text;
    return text;
}

// The option that `argument` names, by its dashes and name: "--foo=1" names "--foo".
QString OptionPart(const QString& argument) {
    return argument.section('=', 0, 0);
}

// An option Qt would not know, as the user typed it, with a hint where one dash too few is
// the fault; empty when every option is known. A value that follows an option is not read.
QString UnknownOption(const QStringList& arguments, const QList<QCommandLineOption>& options) {
    QStringList shortNames, longNames, takingValues;
    for (const QCommandLineOption& option : options) {
        // Names of one letter go with one dash and longer ones with two; the two lists let the
        // loop below tell -help from --help.
        for (const QString& name : option.names()) {
            (name.size() == 1 ? shortNames : longNames) << name;
            if (!option.valueName().isEmpty())
                takingValues << name;
        }
    }
    // Starts at 1, as the first argument is the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--")
            break;
        // Values and other plain arguments are passed over here; ParseCommandLine reports the
        // stray ones after parsing. A lone dash counts as a plain argument too.
        if (!argument.startsWith('-') || argument == "-")
            continue;
        const bool twoDashes = argument.startsWith("--");
        const QString name = OptionPart(argument).mid(twoDashes ? 2 : 1);
        if (twoDashes) {
            if (!longNames.contains(name))
                return "unknown option '" + OptionPart(argument) + "'";
            // The next argument is this option's value, so it is skipped even if it begins with a
            // dash: in --seed -5 the fault is left to ReadSeed. With --seed=-5 the value is in the
            // same argument and nothing is skipped. If the value is missing, the loop just ends
            // and Qt reports it.
            if (takingValues.contains(name) && !argument.contains('='))
                ++i;
            continue;
        }
        // Tested before the letters, so that -seed gets the hint about --seed and is not read as a
        // run of short options.
        if (longNames.contains(name))
            return "unknown option '" + OptionPart(argument) + "'; did you mean '--" + name + "'?";
        // Short options may be run together, as in -hv.
        for (const QChar letter : name)
            if (!shortNames.contains(QString(letter)))
                return "unknown option '" + OptionPart(argument) + "'";
    }
    return {};
}

QString Description() {
    return "Animates the sorting algorithms below on 300 values drawn as a dot plot.\n"
           "For a class, on fewer values or your own: sortvis --size 8, sortvis --values "
           "38,27,43\n"
           "For a class demo: sortvis --seed 7 --data reversed --algorithm quick --start\n"
           "For slides: sortvis --record run.gif --algorithm quick --seed 7\n"
           "The four side by side: sortvis --race --seed 7 (add --record race.gif to record it)\n"
           "Costs against n, counted without a window: sortvis --costs (see sortvis --costs "
           "--help)\n\n"
           "A recording holds the start data 1 s, each step for its pause and the sorted data 2 s. "
           "GIF delays are in 1/100 s, rounded so that the total is exact to 10 ms. Many viewers "
           "stretch delays shorter than 20 ms, so below a pause of 20 ms each GIF frame shows "
           "every second step for two pauses (an odd last step joins the frame before it); an MP4 "
           "keeps one frame per step at any pause.\n\n"
           "By moves or comparisons, a recording has a frame per swap or write, or per "
           "comparison, and says its frames and length before it starts; with --words an MP4 "
           "shows each frame's words as a subtitle. A race by moves or comparisons gives every "
           "sort one swap, or one comparison, a frame.\n\n" +
           HelpSection("Algorithms", AlgorithmEntries()) + "\n\n" + HelpSection("Keys", Keys) +
           "\n\n" + HelpSection("The plot's context menu", MenuItems);
}

// Qt's own complaint about the line, as one of ours: "missing value after '--speed'".
QString ParserFault(const QCommandLineParser& parser) {
    QString problem = parser.errorText();
    // Qt's sentence is trimmed to fit the middle of the line that Failure builds.
    if (problem.endsWith('.'))
        problem.chop(1);
    if (!problem.isEmpty())
        problem[0] = problem[0].toLower();
    return problem;
}

// The first option given more than once, as its long name; empty when none is.
QString RepeatedOption(const QCommandLineParser& parser, const std::vector<OptionRule>& rules) {
    // optionNames lists a name once for each time it was given, which is what makes counting
    // possible.
    const QStringList given = parser.optionNames();
    for (const OptionRule& rule : rules) {
        if (rule.repeatable)
            continue;
        qsizetype times = 0;
        // Summed over all names of the option, so that a short and a long form together count as
        // two.
        for (const QString& name : rule.option.names())
            times += given.count(name);
        if (times > 1)
            return rule.option.names().last();
    }
    return {};
}

// The options the line sets up, or the first fault: each option given is read, then checked.
CommandLine ReadOptions(const QCommandLineParser& parser, const std::vector<OptionRule>& rules) {
    Options options;
    // Two full passes over the table, picked by a pointer to member: all readers first, then all
    // checks. Merging them would let a check run before a later option had been read.
    for (OptionReader OptionRule::*step : {&OptionRule::read, &OptionRule::check}) {
        for (const OptionRule& rule : rules) {
            const OptionReader reader = rule.*step;
            // Rules without a function for this pass are skipped, and so are options not given,
            // whose fields keep the defaults of Options.
            if (!reader || !parser.isSet(rule.option.names().last()))
                continue;
            if (const QString fault = reader(parser, options); !fault.isEmpty())
                return Failure(fault);
        }
    }
    return {options, 0, {}};
}

} // namespace

QStringList AlgorithmItems() {
    QStringList items;
    for (const SortEntry& sort : SortTable())
        items << sort.item;
    return items;
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    // Comes before everything else, because the costs have options and a help text of their own,
    // which the rules below would refuse or answer wrongly.
    if (AsksForCosts(arguments)) {
        CostsCommandLine costs = ParseCostsCommandLine(arguments);
        if (!costs.options)
            return {std::nullopt, costs.exitStatus, costs.output};
        Options options;
        options.costs = std::move(costs.options);
        return {options, 0, {}};
    }
    const std::vector<OptionRule> rules = OptionRules();
    QList<QCommandLineOption> all;
    for (const OptionRule& rule : rules)
        all << rule.option;
    QCommandLineParser parser;
    // The description is built on each call that gets here, with or without --help.
    parser.setApplicationDescription(Description());
    parser.addOptions(all);

    // Has to precede parse, whose own message would lack the hint about a missing dash.
    if (const QString unknown = UnknownOption(arguments, all); !unknown.isEmpty())
        return Failure(unknown);
    // parse only records an error, whereas process would print it and end the program itself.
    if (!parser.parse(arguments))
        return Failure(ParserFault(parser));
    if (!parser.positionalArguments().isEmpty())
        return Failure("unexpected argument '" + parser.positionalArguments().first() + "'");
    if (const QString repeated = RepeatedOption(parser, rules); !repeated.isEmpty())
        return Failure("--" + repeated + " is given more than once");
    // Help comes after the tests of the line's form but before any value is read: --help --speed
    // abc prints the help, while --help with --seed given twice fails.
    if (parser.isSet("help")) {
        // Qt names the program by its path, or by a placeholder before the application starts.
        QString text = parser.helpText();
        // Replaces just the first line, up to but not including its line break.
        text.replace(0, text.indexOf('\n'), "Usage: sortvis [options]");
        return {std::nullopt, 0, text};
    }
    if (parser.isSet("version"))
        return {std::nullopt, 0, QString("sortvis ") + SORTVIS_VERSION + '\n'};
    return ReadOptions(parser, rules);
}

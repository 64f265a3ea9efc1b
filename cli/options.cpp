#include "options.h"

#include "sort_table.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr int SlowestSpeed = 50;
constexpr int FastestSpeed = 10;
constexpr int LargestScale = 8;

CommandLine Failure(const QString& problem) {
    return {std::nullopt, 2, "sortvis: " + problem + "; see 'sortvis --help'\n"};
}

bool IsWholeNumber(const QString& text) {
    static const QRegularExpression digits("^[0-9]{1,20}$");
    return digits.match(text).hasMatch();
}

// The keys and the plot's menu, for --help: one short line each.
struct HelpEntry {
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
    {"Ctrl+C", "copy the plot as a picture"},
    {"Ctrl+S", "save the plot as a PNG file"},
    {"Menu", "open the plot's context menu, as a right click on it does"},
};

constexpr HelpEntry MenuItems[] = {
    {"Pause ... Stop", "the keys of a run, each where it applies"},
    {"New data", "Random, Reversed, Nearly sorted, Sorted, Organ pipe, Your own values\u2026"},
    {"The last run's start data", "the data the last run began from"},
    {"Highlight the step", "the dots the step on screen changed, in dark orchid"},
    {"Step by", "the sort's steps, each swap or write, or each comparison: how far a frame goes"},
    {"Copy, Save...", "the plot as a picture"},
    {"The run in words", "the steps and the events of the run on screen, in large print"},
    {"Race the four on this data", "the four sorts side by side on the data shown"},
    {"Sound", "each comparison of a step as two tones over its pause"},
};

// The table's sorts, each with where its steps fall.
std::vector<HelpEntry> AlgorithmEntries() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> all;
        for (const SortEntry& sort : SortTable())
            all.push_back(SortStepsLine(sort));
        return all;
    }();
    std::vector<HelpEntry> entries;
    for (std::size_t i = 0; i < lines.size(); ++i)
        entries.push_back({SortTable()[i].name, lines[i].c_str()});
    return entries;
}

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
        for (const QString& name : option.names()) {
            (name.size() == 1 ? shortNames : longNames) << name;
            if (!option.valueName().isEmpty())
                takingValues << name;
        }
    }
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--")
            break;
        if (!argument.startsWith('-') || argument == "-")
            continue;
        const bool twoDashes = argument.startsWith("--");
        const QString name = OptionPart(argument).mid(twoDashes ? 2 : 1);
        if (twoDashes) {
            if (!longNames.contains(name))
                return "unknown option '" + OptionPart(argument) + "'";
            if (takingValues.contains(name) && !argument.contains('='))
                ++i;
            continue;
        }
        if (longNames.contains(name))
            return "unknown option '" + OptionPart(argument) + "'; did you mean '--" + name + "'?";
        // Short options may be run together, as in -hv.
        for (const QChar letter : name)
            if (!shortNames.contains(QString(letter)))
                return "unknown option '" + OptionPart(argument) + "'";
    }
    return {};
}

} // namespace

QStringList AlgorithmItems() {
    QStringList items;
    for (const SortEntry& sort : SortTable())
        items << sort.item;
    return items;
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Animates the sorting algorithms below on 300 values drawn as a dot plot.\n"
        "For a class, on fewer values or your own: sortvis --size 8, sortvis --values 38,27,43\n"
        "For a class demo: sortvis --seed 7 --data reversed --algorithm quick --start\n"
        "For slides: sortvis --record run.gif --algorithm quick --seed 7\n"
        "The four side by side: sortvis --race --seed 7 (add --record race.gif to record it)\n\n"
        "A recording holds the start data 1 s, each step for its pause and the sorted data 2 s. "
        "GIF delays are in 1/100 s, rounded so that the total is exact to 10 ms. Many viewers "
        "stretch delays shorter than 20 ms, so below a pause of 20 ms each GIF frame shows every "
        "second step for two pauses (an odd last step joins the frame before it); an MP4 keeps "
        "one frame per step at any pause.\n\n"
        "By moves or comparisons, a recording has a frame per swap or write, or per comparison, "
        "and says its frames and length before it starts; with --words an MP4 shows each "
        "frame's words as a subtitle. A race by moves or comparisons gives every sort one "
        "swap, or one comparison, a frame.\n\n" +
        HelpSection("Algorithms", AlgorithmEntries()) + "\n\n" + HelpSection("Keys", Keys) +
        "\n\n" + HelpSection("The plot's context menu", MenuItems));
    const QCommandLineOption help({"h", "help"}, "Prints this help and exits.");
    const QCommandLineOption version({"v", "version"}, "Prints the version and exits.");
    const QCommandLineOption algorithm(
        "algorithm", "The algorithm, by either of its names under Algorithms.", "name");
    const QCommandLineOption speed(
        "speed", QString("The pause per step, 10 to 50 ms; %1 if not given.").arg(DefaultPauseMs),
        "ms");
    const QCommandLineOption seed("seed", "Makes \"Random\" draw a fixed, repeatable sequence.",
                                  "n");
    const QCommandLineOption data("data", "random, reversed, nearly-sorted, sorted or organ-pipe.",
                                  "shape");
    const QCommandLineOption size("size",
                                  QString("The number of values, %1 to %2; %2 if not given.")
                                      .arg(FewestValues)
                                      .arg(ValueCount),
                                  "n");
    const QCommandLineOption values("values",
                                    QString("Your own %1 to %2 values of 0 to %3, as 38,27,43,3,9.")
                                        .arg(FewestValues)
                                        .arg(ValueCount)
                                        .arg(LargestOwnValue),
                                    "list");
    const QCommandLineOption start("start", "Presses \"Random\", then \"Start\".");
    const QCommandLineOption record(
        "record", "Records one run into <file>, .gif or .mp4, and exits.", "file");
    const QCommandLineOption scale("scale", "With --record: each value a k x k block, 1 to 8 (2).",
                                   "k");
    const QCommandLineOption highlight("highlight",
                                       "Marks what a step or race frame moved, in dark orchid.");
    const QCommandLineOption sound("sound",
                                   "Sounds each step; an MP4 recording gets a sound track.");
    const QCommandLineOption race("race", "Races the four on the same data, fair by work.");
    const QCommandLineOption raceBy(
        "race-by", "With --race: comparisons (150 a frame) or swaps (75).", "measure");
    const QCommandLineOption sorts(
        "sorts", "With --race: 2 to 6 of the algorithms, comma-separated.", "list");
    const QCommandLineOption stepBy(
        "step-by", "Each frame: steps (the default), moves or comparisons.", "mode");
    const QCommandLineOption words("words",
                                   "With --record FILE.mp4: the run's words as subtitles.");
    const QList<QCommandLineOption> known{help,  version, algorithm, speed,  seed,   data,
                                          size,  values,  start,     record, scale,  highlight,
                                          sound, race,    raceBy,    sorts,  stepBy, words};
    const QList<QCommandLineOption> all = known + ScriptCommandLineOptions();
    parser.addOptions(all);

    if (const QString unknown = UnknownOption(arguments, all); !unknown.isEmpty())
        return Failure(unknown);
    if (!parser.parse(arguments)) {
        QString problem = parser.errorText();
        if (problem.endsWith('.'))
            problem.chop(1);
        if (!problem.isEmpty())
            problem[0] = problem[0].toLower();
        return Failure(problem);
    }
    if (!parser.positionalArguments().isEmpty())
        return Failure("unexpected argument '" + parser.positionalArguments().first() + "'");
    // The last of two values would win in silence.
    const QStringList given = parser.optionNames();
    for (const QCommandLineOption& option : all) {
        // Asked twice, help and the version are still just that.
        if (option.names() == help.names() || option.names() == version.names())
            continue;
        qsizetype times = 0;
        for (const QString& name : option.names())
            times += given.count(name);
        if (times > 1)
            return Failure("--" + option.names().last() + " is given more than once");
    }
    if (parser.isSet(help)) {
        // Qt names the program by its path, or by a placeholder before the application starts.
        QString text = parser.helpText();
        text.replace(0, text.indexOf('\n'), "Usage: sortvis [options]");
        return {std::nullopt, 0, text};
    }
    if (parser.isSet(version))
        return {std::nullopt, 0, QString("sortvis ") + SORTVIS_VERSION + '\n'};

    Options options;
    if (parser.isSet(algorithm)) {
        const QString name = parser.value(algorithm);
        const auto index = SortNamed(name.toStdString());
        if (!index)
            return Failure("unknown algorithm '" + name + "'");
        options.algorithm = *index;
    }
    if (parser.isSet(speed)) {
        const QString text = parser.value(speed);
        bool ok = false;
        const int value = IsWholeNumber(text) ? text.toInt(&ok) : 0;
        if (!ok || value < FastestSpeed || value > SlowestSpeed)
            return Failure("--speed takes a whole number from 10 to 50, not '" + text + "'");
        options.speed = value;
    }
    if (parser.isSet(seed)) {
        const QString text = parser.value(seed);
        bool ok = false;
        const qulonglong value = IsWholeNumber(text) ? text.toULongLong(&ok) : 0;
        if (!ok)
            return Failure("--seed takes a whole number from 0 to 18446744073709551615, not '" +
                           text + "'");
        options.seed = value;
    }
    if (parser.isSet(data)) {
        const QString name = parser.value(data);
        const auto shape = ShapeNamed(name.toLower().toStdString());
        if (!shape)
            return Failure("unknown data shape '" + name + "'");
        options.shape = *shape;
    }
    // The number of values, or one's own list, which has its own number.
    if (parser.isSet(size)) {
        const QString text = parser.value(size);
        bool ok = false;
        const int value = IsWholeNumber(text) ? text.toInt(&ok) : 0;
        if (!ok || value < FewestValues || value > ValueCount)
            return Failure(QString("--size takes a whole number from %1 to %2, not '%3'")
                               .arg(FewestValues)
                               .arg(ValueCount)
                               .arg(text));
        options.size = value;
    }
    if (parser.isSet(values)) {
        if (parser.isSet(size))
            return Failure("--values does not go with --size: the list has its own size");
        if (parser.isSet(data))
            return Failure("--values does not go with --data: the list is the data");
        ValueList list = ReadValueList(parser.value(values).toStdString());
        if (!list.values)
            return Failure("--values: " + QString::fromStdString(list.fault));
        options.values = std::move(list.values);
    }
    options.start = parser.isSet(start);
    options.highlight = parser.isSet(highlight);
    options.sound = parser.isSet(sound);
    options.record = parser.value(record);
    if (parser.isSet(record) && options.record.isEmpty())
        return Failure("--record takes a file name");
    if (parser.isSet(record) && options.start)
        return Failure("--start does not go with --record, which runs at once");
    if (parser.isSet(scale)) {
        const QString text = parser.value(scale);
        bool ok = false;
        const int value = IsWholeNumber(text) ? text.toInt(&ok) : 0;
        if (!ok || value < 1 || value > LargestScale)
            return Failure("--scale takes a whole number from 1 to 8, not '" + text + "'");
        if (!parser.isSet(record))
            return Failure("--scale goes with --record");
        options.scale = value;
    }
    options.race = parser.isSet(race);
    if (parser.isSet(raceBy)) {
        const QString measure = parser.value(raceBy);
        if (measure == "swaps")
            options.raceBy = RaceMeasure::Swaps;
        else if (measure != "comparisons")
            return Failure("--race-by takes comparisons or swaps, not '" + measure + "'");
        if (!options.race)
            return Failure("--race-by goes with --race");
    }
    if (parser.isSet(sorts)) {
        const QString list = parser.value(sorts);
        std::vector<int> chosen;
        for (const QString& name : list.split(',')) {
            if (name.isEmpty())
                return Failure("--sorts takes algorithm names separated by commas, not '" + list +
                               "'");
            const auto index = SortNamed(name.toStdString());
            if (!index)
                return Failure("unknown algorithm '" + name + "' in --sorts");
            if (std::ranges::find(chosen, *index) != chosen.end())
                return Failure("--sorts names " + QString(SortAt(*index)->name) + " twice");
            chosen.push_back(*index);
        }
        const auto count = static_cast<int>(chosen.size());
        if (count < FewestRacers || count > MostRacers)
            return Failure(QString("--sorts takes %1 to %2 algorithms, not %3")
                               .arg(FewestRacers)
                               .arg(MostRacers)
                               .arg(count));
        if (!options.race)
            return Failure("--sorts goes with --race");
        // Raced in the table's order, whatever the list's.
        std::ranges::sort(chosen);
        options.sorts = chosen;
    }
    if (parser.isSet(stepBy)) {
        const QString name = parser.value(stepBy);
        const auto mode = StepByNamed(name.toStdString());
        if (!mode)
            return Failure("--step-by takes steps, moves or comparisons, not '" + name + "'");
        options.stepBy = *mode;
        // In the race a finer mode is one event of the race's measure a frame, so it names the
        // measure: a contrary --race-by asks for two things at once.
        if (options.race && *mode != StepBy::Steps) {
            const RaceMeasure measure =
                *mode == StepBy::Moves ? RaceMeasure::Swaps : RaceMeasure::Comparisons;
            if (parser.isSet(raceBy) && options.raceBy != measure)
                return Failure("--step-by " + name + " does not go with --race-by " +
                               parser.value(raceBy));
            options.raceBy = measure;
        }
    }
    options.words = parser.isSet(words);
    if (options.words && !options.record.endsWith(".mp4", Qt::CaseInsensitive))
        return Failure("--words goes with --record FILE.mp4");
    if (options.words && options.race)
        return Failure("--words does not go with --race");
    if (const QString problem = ReadScriptOptions(parser, &options); !problem.isEmpty())
        return Failure(problem);
    if (options.race && parser.isSet(algorithm))
        return Failure("--algorithm does not go with --race, which races all four");
    if (options.race && options.start)
        return Failure("--start does not go with --race, which starts at once");
    // The race makes no sound.
    if (options.race && options.sound)
        return Failure("--sound does not go with --race");
    return {options, 0, {}};
}

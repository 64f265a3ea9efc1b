/*
 * Turns the text given on the command line into fields of Options, with one small reader per
 * option, and gathers the readers and their help texts into one ordered table. A reader takes its
 * text from the parser, converts and bounds it, and returns a fault, or an empty string for
 * success. Some readers test fields that earlier rules have set; others ask the parser directly,
 * or leave the test to a check function that runs after all reading. The order of the groups in
 * OptionRules, and of the rules within a group, is therefore part of the logic.
 */
#include "option_rules.h"

#include "script_options.h"
#include "sort_table.h"
#include "trace_option.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>

namespace {

// The help text of --scale in RecordRules spells this bound out as "1 to 8", so the two change
// together.
constexpr int LargestScale = 8;

QString Value(const QCommandLineParser& given, const char* name) {
    return given.value(QString(name));
}

QString ReadAlgorithm(const QCommandLineParser& given, Options& options) {
    const QString name = Value(given, "algorithm");
    const auto index = SortNamed(WithoutSpaces(name).toStdString());
    if (!index)
        return "unknown algorithm '" + name + "'";
    options.algorithm = *index;
    return {};
}

// --record stands in a later group, so options.record is still empty here and the parser is asked
// whether a recording is wanted.
QString ReadSpeed(const QCommandLineParser& given, Options& options) {
    const QString text = Value(given, "speed");
    // A recording may go at a class's pace; the window's slider keeps its own range.
    const bool recording = given.isSet("record");
    const int slowest = recording ? SlowestRecordedPauseMs : SlowestPauseMs;
    const auto value = WholeNumber(text, FastestPauseMs, static_cast<std::uint64_t>(slowest));
    // The user's text goes in last: a "%1" typed in it would otherwise be filled by the next arg.
    if (!value)
        return QString("--speed takes a whole number from %1 to %2%3, not '%4'")
            .arg(FastestPauseMs)
            .arg(slowest)
            .arg(recording ? " with --record" : "")
            .arg(text);
    options.speed = static_cast<int>(*value);
    return {};
}

QString ReadSeed(const QCommandLineParser& given, Options& options) {
    const QString text = Value(given, "seed");
    // The bounds span the whole 64-bit range, so what can still fail is text that is no number, or
    // a number too large for 64 bits.
    const auto value = WholeNumber(text, 0, UINT64_MAX);
    if (!value)
        return "--seed takes a whole number from 0 to 18446744073709551615, not '" + text + "'";
    options.seed = *value;
    return {};
}

QString ReadData(const QCommandLineParser& given, Options& options) {
    const QString name = Value(given, "data");
    // Lower-cased first, so that "Reversed" finds the same shape as "reversed".
    const auto shape = ShapeNamed(WithoutSpaces(name).toLower().toStdString());
    if (!shape)
        return "unknown data shape '" + name + "'";
    options.shape = *shape;
    return {};
}

QString ReadSize(const QCommandLineParser& given, Options& options) {
    const QString text = Value(given, "size");
    const auto value = WholeNumber(text, FewestValues, ValueCount);
    if (!value)
        return QString("--size takes a whole number from %1 to %2, not '%3'")
            .arg(FewestValues)
            .arg(ValueCount)
            .arg(text);
    options.size = static_cast<int>(*value);
    return {};
}

// One's own list has its own number of values, and it is the data: nothing draws it.
QString ReadValues(const QCommandLineParser& given, Options& options) {
    // The parser knows every option given, so these three tests hold in whatever order the options
    // stand on the line.
    if (given.isSet("size"))
        return "--values does not go with --size: the list has its own size";
    if (given.isSet("data"))
        return "--values does not go with --data: the list is the data";
    if (given.isSet("seed"))
        return "--values does not go with --seed: nothing draws the list";
    ValueList list = ReadValueList(Value(given, "values").toStdString());
    if (!list.values)
        return "--values: " + QString::fromStdString(list.fault);
    options.values = std::move(list.values);
    return {};
}

QString ReadStart(const QCommandLineParser&, Options& options) {
    options.start = true;
    return {};
}

QString ReadRecord(const QCommandLineParser& given, Options& options) {
    options.record = Value(given, "record");
    // An empty name is refused because other readers take an empty options.record to mean that
    // nothing is recorded.
    if (options.record.isEmpty())
        return "--record takes a file name";
    // --start belongs to the group before this one, so options.start already has its final value.
    if (options.start)
        return "--start does not go with --record, which runs at once";
    return {};
}

QString ReadScale(const QCommandLineParser& given, Options& options) {
    const QString text = Value(given, "scale");
    // The value is judged before the missing --record: --scale 9 alone is told about the range,
    // --scale 2 alone about --record.
    const auto value = WholeNumber(text, 1, LargestScale);
    if (!value)
        return QString("--scale takes a whole number from 1 to %1, not '%2'")
            .arg(LargestScale)
            .arg(text);
    if (options.record.isEmpty())
        return "--scale goes with --record";
    options.scale = static_cast<int>(*value);
    return {};
}

QString ReadHighlight(const QCommandLineParser&, Options& options) {
    options.highlight = true;
    return {};
}

QString ReadSound(const QCommandLineParser&, Options& options) {
    options.sound = true;
    return {};
}

QString ReadRace(const QCommandLineParser&, Options& options) {
    options.race = true;
    return {};
}

QString CheckRace(const QCommandLineParser& given, Options& options) {
    if (given.isSet("algorithm"))
        return "--algorithm does not go with --race; choose the sorts with --sorts";
    if (options.start)
        return "--start does not go with --race, which starts at once";
    // The race makes no sound.
    if (options.sound)
        return "--sound does not go with --race";
    return {};
}

QString ReadRaceBy(const QCommandLineParser& given, Options& options) {
    const QString measure = Value(given, "race-by");
    const QString name = WithoutSpaces(measure);
    // "comparisons" stores nothing, because it is the default of options.raceBy and no reader
    // before this one changes that.
    if (name == "swaps")
        options.raceBy = RaceMeasure::Swaps;
    else if (name != "comparisons")
        return "--race-by takes comparisons or swaps, not '" + measure + "'";
    if (!options.race)
        return "--race-by goes with --race";
    return {};
}

// Splits the list into table sorts, kept by index, and scripts, and touches options only after
// every test has passed. For --sorts quick,my.js that makes one index and one script, a count of
// 2.
QString ReadSorts(const QCommandLineParser& given, Options& options) {
    const QString list = Value(given, "sorts");
    std::vector<int> chosen;
    std::vector<ScriptChoice> scripts;
    for (const QString& name : ListItems(list)) {
        if (name.isEmpty())
            return "--sorts takes algorithm names separated by commas, not '" + list + "'";
        // Three answers are possible: NotAScript sends the name on to the table, an empty text
        // means the script has been added to scripts, and anything else is a fault to report.
        if (const QString fault = ReadListedScript(name, scripts); fault != NotAScript) {
            if (!fault.isEmpty())
                return fault;
            continue;
        }
        const auto index = SortNamed(name.toStdString());
        if (!index)
            return "unknown algorithm '" + name + "' in --sorts";
        // Indexes are compared, not names, so a sort listed once by each of its two names is
        // caught as well.
        if (std::ranges::find(chosen, *index) != chosen.end())
            return "--sorts names " + QString(SortAt(*index)->name) + " twice";
        chosen.push_back(*index);
    }
    const auto count = static_cast<int>(chosen.size() + scripts.size());
    if (count < FewestRacers || count > MostRacers)
        return QString("--sorts takes %1 to %2 algorithms, not %3")
            .arg(FewestRacers)
            .arg(MostRacers)
            .arg(count);
    if (!options.race)
        return "--sorts goes with --race";
    // Raced in the table's order, whatever the list's, and the scripts after them.
    std::ranges::sort(chosen);
    // When the list names scripts alone, options.sorts stays empty, and the filled raceScripts is
    // what tells this from the default four.
    options.sorts = chosen;
    options.raceScripts = std::move(scripts);
    return {};
}

QString ReadStepBy(const QCommandLineParser& given, Options& options) {
    const QString name = Value(given, "step-by");
    const auto mode = StepByNamed(WithoutSpaces(name).toStdString());
    if (!mode)
        return "--step-by takes steps, moves or comparisons, not '" + name + "'";
    options.stepBy = *mode;
    // In the race a finer mode is one event of the race's measure a frame, so it names the
    // measure: a contrary --race-by asks for two things at once.
    if (options.race && *mode != StepBy::Steps) {
        const RaceMeasure measure =
            *mode == StepBy::Moves ? RaceMeasure::Swaps : RaceMeasure::Comparisons;
        // The isSet test is needed because raceBy holds Comparisons by default. Without it, --race
        // --step-by moves would clash with a measure that nobody gave; with it, the measure simply
        // becomes Swaps.
        if (given.isSet("race-by") && options.raceBy != measure)
            return "--step-by " + name + " does not go with --race-by " + Value(given, "race-by");
        options.raceBy = measure;
    }
    return {};
}

QString ReadWords(const QCommandLineParser&, Options& options) {
    options.words = true;
    // This also catches a missing --record, since an empty name has no ending. The case does not
    // matter, so run.MP4 passes.
    if (!options.record.endsWith(".mp4", Qt::CaseInsensitive))
        return "--words goes with --record FILE.mp4";
    if (options.race)
        return "--words does not go with --race";
    return {};
}

// Neither rule has a reader, so ReadOptions passes over them, and ParseCommandLine answers them
// itself. The long name stands last in each list, where RepeatedOption and ReadOptions look for
// it.
std::vector<OptionRule> InfoRules() {
    return {
        {{{"h", "help"}, "Prints this help and exits."}, nullptr, nullptr, true},
        {{{"v", "version"}, "Prints the version and exits."}, nullptr, nullptr, true},
    };
}

// The sort, the pace and the data of the run.
std::vector<OptionRule> RunRules() {
    // The third text of an option, such as "ms" or "n", names its value and makes Qt expect one;
    // --start has none and is a plain switch. UnknownOption goes by the same text when it skips
    // values.
    return {
        {{"algorithm", "The algorithm, by either of its names under Algorithms.", "name"},
         ReadAlgorithm},
        {{"speed",
          QString("Pause per step, %1 to %2 ms, to %3 with --record (%4).")
              .arg(FastestPauseMs)
              .arg(SlowestPauseMs)
              .arg(SlowestRecordedPauseMs)
              .arg(DefaultPauseMs),
          "ms"},
         ReadSpeed},
        {{"seed", "Makes \"Random\" draw a fixed, repeatable sequence.", "n"}, ReadSeed},
        {{"data", "random, reversed, nearly-sorted, sorted or organ-pipe.", "shape"}, ReadData},
        {{"size",
          QString("The number of values, %1 to %2; %2 if not given.")
              .arg(FewestValues)
              .arg(ValueCount),
          "n"},
         ReadSize},
        {{"values",
          QString("Your own %1 to %2 values of 0 to %3, as 38,27,43,3,9.")
              .arg(FewestValues)
              .arg(ValueCount)
              .arg(LargestOwnValue),
          "list"},
         ReadValues},
        {{"start", "Presses \"Random\", then \"Start\"."}, ReadStart},
    };
}

QString ReadCode(const QCommandLineParser&, Options& options) {
    options.code = true;
    // The plot beside the listing shows what the window's plot shows beside the code window.
    options.marks = true;
    if (options.record.isEmpty())
        return "--code goes with --record";
    return {};
}

// --race is read after --code, so ReadCode could not see it yet and the test waits for the second
// pass.
QString CheckCode(const QCommandLineParser&, Options& options) {
    // A race has one listing per plot, more than a frame can show beside it.
    if (options.race)
        return "--code does not go with --race";
    return {};
}

QString ReadMarks(const QCommandLineParser&, Options& options) {
    options.marks = true;
    if (options.record.isEmpty())
        return "--marks goes with --record";
    return {};
}

std::vector<OptionRule> RecordRules() {
    // --record comes first: the readers of --scale, --code and --marks refuse the line if
    // options.record is still empty.
    return {
        {{"record", "Records one run into <file>, .gif or .mp4, and exits.", "file"}, ReadRecord},
        {{"scale", "With --record: each value a k x k block, 1 to 8 (2).", "k"}, ReadScale},
        {{"highlight", "Marks what a step or race frame moved, in dark orchid."}, ReadHighlight},
        {{"sound", "Sounds each step; an MP4 recording gets a sound track."}, ReadSound},
        {{"code", "With --record: the sort's listing beside the plot."}, ReadCode, CheckCode},
        {{"marks", "With --record: small data's values, the code's pointers."}, ReadMarks},
    };
}

std::vector<OptionRule> RaceRules() {
    // --race comes first because the readers of --race-by and --sorts test options.race.
    return {
        {{"race", "Races the four on the same data, fair by work."}, ReadRace, CheckRace},
        {{"race-by", "With --race: comparisons (150 a frame) or swaps (75).", "measure"},
         ReadRaceBy},
        {{"sorts", "With --race: 2 to 6 algorithms or FILE.js, by commas.", "list"}, ReadSorts},
    };
}

std::vector<OptionRule> FrameRules() {
    // This group has to follow the recording's and the race's. ReadStepBy compares and may replace
    // the raceBy that ReadRaceBy set, and ReadWords tests both options.record and options.race.
    return {
        {{"step-by", "Each frame: steps (the default), moves or comparisons.", "mode"}, ReadStepBy},
        {{"words", "With --record FILE.mp4: the run's words as subtitles."}, ReadWords},
    };
}

QString ReadZoom(const QCommandLineParser& given, Options& options) {
    const QString text = Value(given, "zoom");
    const auto value = WholeNumber(text, 1, LargestZoom);
    if (!value)
        return QString("--zoom takes a whole number from 1 to %1, not '%2'")
            .arg(LargestZoom)
            .arg(text);
    options.zoom = static_cast<int>(*value);
    return {};
}

QString CheckZoom(const QCommandLineParser&, Options& options) {
    if (!options.record.isEmpty())
        return "--zoom does not go with --record, whose blocks --scale sets";
    return {};
}

std::vector<OptionRule> ViewRules() {
    // The "1 to 4" is written by hand, while ReadZoom goes by LargestZoom.
    return {
        {{"zoom", "The windows k times as large, 1 to 4; else as last.", "k"}, ReadZoom, CheckZoom},
    };
}

} // namespace

std::vector<OptionRule> OptionRules() {
    std::vector<OptionRule> rules;
    // ScriptRules stays behind RaceRules, since ReadScriptTime writes to the scripts that
    // ReadSorts has collected. A new group must have the same signature as the others to join this
    // list.
    for (auto group : {InfoRules, RunRules, RecordRules, RaceRules, FrameRules, ViewRules,
                       TraceRules, ScriptRules}) {
        std::vector<OptionRule> own = group();
        rules.insert(rules.end(), std::make_move_iterator(own.begin()),
                     std::make_move_iterator(own.end()));
    }
    return rules;
}

// Narrows the range from both ends and copies once. For " quick " first becomes 1 and last 6, so
// mid(1, 5) gives "quick". Text of spaces alone ends with first equal to last and gives an empty
// string; spaces inside the text stay.
QString WithoutSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == ' ')
        ++first;
    while (last > first && text[last - 1] == ' ')
        --last;
    return text.mid(first, last - first);
}

QStringList ListItems(const QString& text) {
    QStringList items;
    // split keeps empty parts: "quick,,my.js" gives three items and an empty text gives one empty
    // item, which is how ReadSorts comes to refuse both.
    for (const QString& item : text.split(','))
        items << WithoutSpaces(item);
    return items;
}

std::optional<std::uint64_t> WholeNumber(const QString& text, std::uint64_t least,
                                         std::uint64_t most) {
    static const QRegularExpression digits("^[0-9]{1,20}$");
    const QString number = WithoutSpaces(text);
    // The pattern turns away an empty text and signs, as in "-5" or "+5", before any conversion.
    if (!digits.match(number).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qulonglong value = number.toULongLong(&ok);
    // Twenty digits can still be too many for 64 bits: 18446744073709551616 matches the pattern,
    // but its conversion leaves ok false.
    if (!ok || value < least || value > most)
        return std::nullopt;
    return value;
}

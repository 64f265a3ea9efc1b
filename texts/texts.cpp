/*
 * Turns counts, run positions, data origins and race standings into the English text shown in
 * titles, tooltips and captions. The functions keep no state of their own and build on each other:
 * a number gains its noun, the nouned counts become a list, and that list is joined by line breaks
 * for a run's costs or by commas for a racer. The race title and the race caption share their
 * wording of the measure and of the result, so a change to either wording reaches both.
 */
#include "texts.h"

#include <QLocale>

QString Number(std::int64_t n) {
    // Built once, on the first call. A fixed English locale groups digits the same way whatever
    // the user's locale is.
    static const QLocale english(QLocale::English);
    return english.toString(static_cast<qlonglong>(n));
}

QString Count(std::int64_t n, const char* one, const char* many) {
    return Number(n) + ' ' + Plural(n, one, many);
}

QStringList WorkCounts(const SortWork& work, const SortCounts& counts) {
    // The comparisons always, 0 for a sort that compares no two values; then what the sort does
    // to the array and, for one that tests bits, its bit tests.
    QStringList parts{Count(counts.comparisons, "comparison", "comparisons")};
    // The sort's work decides what is listed, not the count: a sort that can swap but never did
    // still says "0 swaps".
    if (work.swaps)
        parts << Count(counts.swaps, "swap", "swaps");
    if (work.writes)
        parts << Count(counts.writes, "write", "writes");
    if (work.bitTests)
        parts << Count(counts.bitTests, "bit test", "bit tests");
    return parts;
}

QString FrameNoun(StepBy mode) {
    switch (mode) {
    case StepBy::Steps:
        return "step";
    case StepBy::Moves:
        return "move";
    case StepBy::Comparisons:
        return "comparison";
    }
    // Reached only by a value outside the cases above. Without a default, a compiler can warn when
    // a new mode lacks its noun.
    return {};
}

QString StepByWords(StepBy mode) {
    QString words = StepByTitle(mode);
    // Writes the first character in place, so the title must not be empty.
    words[0] = words[0].toLower();
    return words;
}

QString CostsText(const QString& algorithm, const SortWork& work, const SortCounts& counts,
                  const RunPosition& position) {
    QString where = algorithm;
    // Only an earlier frame gets its position: shown 3 and live 12, paused by comparison, give
    // "BubbleSort, comparison 3 of 12 (paused)".
    if (position.shown != position.live)
        where += ", " + FrameNoun(position.by) + ' ' + Number(position.shown) + " of " +
                 Number(position.live);
    if (position.paused)
        where += " (paused)";
    // The sort's steps are counted here in every mode; the mode changes only the line above.
    QStringList lines{where, Count(counts.steps, "step", "steps")};
    lines += WorkCounts(work, counts);
    return lines.join('\n');
}

QString CostsText(const QString& algorithm, const SortCounts& counts, const RunPosition& position) {
    const auto index = SortNamed(algorithm.toStdString());
    // Either lookup may find nothing; a default SortWork then chooses the counts.
    const SortEntry* sort = index ? SortAt(*index) : nullptr;
    return CostsText(algorithm, sort ? sort->work : SortWork{}, counts, position);
}

namespace {

// "by comparison": the mode in the fewest words that still name it.
QString ShortStepByWords(StepBy mode) {
    return "by " + FrameNoun(mode);
}

} // namespace

QString CaptionText(const QString& algorithm, const RunPosition& position, bool closing,
                    const std::function<bool(const QString&)>& fits) {
    // Paused wins when the run is both paused and closing.
    const QString state = position.paused ? " (paused)" : closing ? " (closing)" : "";
    const QString lead = "Visualization: ";
    QStringList titles;
    // Candidates go from most to least wanted, and the first that fits is taken.
    if (position.by != StepBy::Steps) {
        const QString mode = ", " + ShortStepByWords(position.by);
        titles << lead + algorithm + mode << algorithm + mode;
    }
    titles << lead + algorithm;
    // The name stays whole: the lead goes first, then the mode. The words are chosen to
    // fit with either state, so that they stay as they are while the state changes.
    for (const QString& title : titles)
        if (!fits || (fits(title + " (paused)") && fits(title + " (closing)")))
            return title + state;
    // Every candidate was turned down, so the bare name is returned without asking whether it
    // fits.
    return algorithm + state;
}

QString ShapeTitle(Shape shape) {
    switch (shape) {
    case Shape::Random:
        return "Random";
    case Shape::Reversed:
        return "Reversed";
    case Shape::NearlySorted:
        return "Nearly sorted";
    case Shape::Sorted:
        return "Sorted";
    case Shape::OrganPipe:
        return "Organ pipe";
    }
    return {};
}

QString OriginText(const DataOrigin& origin) {
    // No command makes what a stopped run left: say where it came from instead.
    if (!origin.stoppedBy.empty())
        return "The data a stopped " + QString::fromStdString(origin.stoppedBy) + " left";
    // One's own values come before a seed, and a seed before the shape. The seed is written
    // without digit grouping, unlike other numbers: "Seed 12345".
    const QString source = origin.own    ? QString("Your values")
                           : origin.seed ? QString("Seed %1").arg(*origin.seed)
                                         : ShapeTitle(origin.shape) + " data";
    return source + "; the same data again: " + QString::fromStdString(ReproducingCommand(origin));
}

QString MeasureName(RaceMeasure measure) {
    return measure == RaceMeasure::Comparisons ? "comparisons" : "swaps";
}

namespace {

// What a race stepped by a finer mode says after its measure.
QString OneAFrameWords(const Race* race) {
    return race && race->OneAFrame() ? ", one a frame" : "";
}

QString RaceOver(const Race& race) {
    const QString winner = RaceWinner(race);
    return ", the race is over: " +
           (winner.isEmpty() ? QString("no sort sorted") : winner + " won");
}

} // namespace

QString RacerTitle(const Race& race, int racer, bool finished) {
    const QString name = QString::fromStdString(race.Name(racer));
    if (!finished)
        return name;
    return name + ": " +
           (race.Sorted(racer) ? QString(PlaceName(race.Place(racer))) : "not sorted");
}

QString RacerCounts(const Race& race, int racer, const SortCounts& counts) {
    return WorkCounts(race.Work(racer), counts).join(", ");
}

QString RaceWinner(const Race& race) {
    // First place alone is not enough, as a racer that did not sort can hold a place too.
    for (int racer = 0; racer < race.Count(); ++racer)
        if (race.Place(racer) == 1 && race.Sorted(racer))
            return QString::fromStdString(race.Name(racer));
    return {};
}

QString RaceTitle(RaceMeasure measure, const Race* race, const RaceState& state) {
    QString title = "Race by " + MeasureName(measure) + OneAFrameWords(race);
    if (race && state.frame > 0) {
        const std::size_t last = race->LastFrame();
        title += QString(": frame %1 of %2")
                     .arg(Number(static_cast<std::int64_t>(state.frame)),
                          Number(static_cast<std::int64_t>(last)));
        // The order matters: a race paused on its last frame says so and does not yet name the
        // winner. One halted at frame 12 of 300 ends in ", stopped"; a running one adds nothing.
        if (state.paused)
            title += " (paused)";
        else if (!state.running && state.frame == last)
            title += RaceOver(*race);
        else if (!state.running)
            title += ", stopped";
    } else if (!state.running) {
        title += ": Space starts the race";
    }
    return title;
}

QString RaceCaption(const Race& race, std::size_t frame) {
    QString caption = "Race by " + MeasureName(race.Measure()) + OneAFrameWords(&race);
    // A frame past the last also tells the result.
    if (frame >= race.LastFrame())
        caption += RaceOver(race);
    return caption;
}

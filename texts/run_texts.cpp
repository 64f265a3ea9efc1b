#include "run_texts.h"

#include "run_words.h"
#include "texts.h"

QString RunningText(const RunPosition& position, bool paused) {
    if (!paused)
        return position.by == StepBy::Steps ? QString("Running")
                                            : "Running, " + StepByWords(position.by);
    return "Paused at " + FrameNoun(position.by) + ' ' + Number(position.shown) + " of " +
           Number(position.live);
}

QString RunOverText(bool stopped, StepBy by, std::int64_t step) {
    return stopped ? "Stopped at " + FrameNoun(by) + ' ' + Number(step) : QString("Done");
}

QString EventFrameWords(const RunLog& log, std::size_t events) {
    if (events == 0)
        return "The start, before the first event";
    // The step the event belongs to: one past the steps ended before it.
    const std::int64_t step = log.CountsAfter(events - 1).steps + 1;
    return QString::fromStdString(EventWords(log.Event(events - 1), step));
}

QString PlotHint(const QString& costs, bool closing, const std::optional<DataOrigin>& origin,
                 const QString& words) {
    QString hint = costs;
    if (closing)
        hint += "\nThe window closes when the run ends";
    // Under the costs, where the run's data came from, so that it can be had again.
    if (origin)
        hint += '\n' + OriginText(*origin);
    if (!words.isEmpty())
        hint += '\n' + words;
    return hint;
}

QString PlotDescription(const QString& state, const QString& tooltip) {
    return state.isEmpty() ? tooltip : state + '\n' + tooltip;
}

#pragma once

#include "data_source.h"
#include "run_log.h"
#include "run_position.h"
#include "step_by.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

// "Running", "Running, each comparison", "Paused at step 3 of 12": a run being played, as a
// screen reader hears it before the plot's costs.
QString RunningText(const RunPosition& position, bool paused);

// "Stopped at step 3", or "Done": a run that is over, its last frame still on the plot.
QString RunOverText(bool stopped, StepBy by, std::int64_t step);

// The words of a frame that ends with one event, the first `events` of the log's run: the
// event's words, told with the step it belongs to; "The start, before the first event" at the
// run's start.
QString EventFrameWords(const RunLog& log, std::size_t events);

// The plot's tooltip: the costs, then that the window closes at the run's end while it is
// closing, then where the data came from, and the words of a frame of a finer mode last.
QString PlotHint(const QString& costs, bool closing, const std::optional<DataOrigin>& origin,
                 const QString& words);

// What a screen reader reads of the plot: the run's state, then its tooltip.
QString PlotDescription(const QString& state, const QString& tooltip);

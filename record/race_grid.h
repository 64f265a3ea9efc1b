#pragma once

#include "canvas.h"
#include "plot_painter.h"
#include "race.h"
#include "sort_code.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <memory>
#include <vector>

// A frame of a race as a recording shows it: the plots laid out as the race window lays them
// out (GridOf), in the selector's order,
// each with its name, its place once finished, and its counts under it, and under the grid the
// measure, with the winner once the race is over, as the race window's title says them. Only the
// background and black are drawn, and with marks their colour, so that the GIF's palette keeps
// every pixel.
class RaceGrid {
public:
    // With `highlight`, each plot marks the dots its frame moved, as the race window does. With
    // `marks`, each plot shows the values and positions of small data, and in a race of one
    // event a frame, highlighted, the pointers of its sort's listing.
    RaceGrid(const Race& race, int scale, bool highlight = false, bool marks = false);

    // The grid's size in logical pixels for a race of `racers`; even, as the video codec needs.
    static QSize LogicalSize(int racers = FirstSortCount);

    // The font of the names, the counts and the caption at `scale`.
    static QFont LabelFont(int scale);

    // With marks, each plot marks every dot moved since race frame `from` (the frame before,
    // or further back where a recording's frame spans several).
    const QImage& Draw(std::size_t frame, std::size_t from);
    const QImage& Image() const { return m_image; }

private:
    const Race& m_race;
    int m_scale;
    bool m_highlight;
    bool m_marks;
    // Each sort at the frame drawn, and at the frames before, whose states the marks are
    // counted from.
    std::vector<RunCursor> m_shown;
    std::vector<RunCursor> m_before;
    std::vector<std::int32_t> m_moved;
    std::vector<CodePointer> m_pointers;
    std::vector<std::unique_ptr<TCanvas>> m_plots;
    // Each plot's canvas redrawn only where it changed.
    std::vector<PlotPainter> m_painters;
    QImage m_image;
};

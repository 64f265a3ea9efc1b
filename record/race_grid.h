#pragma once

#include "canvas.h"
#include "race.h"

#include <QImage>
#include <QSize>
#include <array>
#include <memory>
#include <vector>

// A frame of a race as a recording shows it: the four plots two by two in the selector's order,
// each with its name, its place once finished, and its counts under it. Only the background and
// black are drawn, so that a two-colour GIF keeps every pixel.
class RaceGrid {
public:
    RaceGrid(const Race& race, int scale);

    // The grid's size in logical pixels; even, as the video codec needs.
    static QSize LogicalSize();

    const QImage& Draw(std::size_t frame);
    const QImage& Image() const { return m_image; }

private:
    const Race& m_race;
    int m_scale;
    std::vector<Replay> m_replays;
    std::vector<std::unique_ptr<TCanvas>> m_plots;
    QImage m_image;
};

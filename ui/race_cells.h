#pragma once

#include "race.h"

#include <QRect>
#include <QSize>
#include <array>
#include <vector>

class QGridLayout;
class QImage;
class QString;
class QLabel;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// Where a race window's parts go for a number of racers: the plots row by row in the table's
// order, two side by side, three or four two by two, five or six three by two, each 300 × 300
// with its two lines under it, and the window's size. Four are where the form file has them.
struct RaceWindowLayout {
    std::vector<QRect> plots;
    QSize window;
};
RaceWindowLayout RaceLayoutOf(int racers);

// One racer's parts in the window: its plot with the bevel round it, its name and its counts.
struct RaceCellParts {
    QWidget* plot = nullptr;
    QWidget* bevel = nullptr;
    QLabel* name = nullptr;
    QLabel* counts = nullptr;
};

// The race window's grid layout: each racer's plot in the cell that CellOf gives it, with its
// two lines under it. The cells take their sizes at the window's zoom; the layout places them.
class RaceCells {
public:
    // Lays out `window`'s parts, which it holds for every racer the window can show.
    RaceCells(QWidget& window, const std::array<RaceCellParts, MostRacers>& parts);
    ~RaceCells();
    RaceCells(const RaceCells&) = delete;
    RaceCells& operator=(const RaceCells&) = delete;

    // The first `racers` cells placed and shown, the others hidden.
    void Place(int racers);
    // Every cell's parts at `level` times their designed sizes.
    void Fit(int level);
    // The whole window, each racer's plot dot for dot as PlotPicture makes it, with `caption`
    // under the grid.
    QImage Picture(QWidget& window, const QString& caption) const;

private:
    void Settle();

    struct Cell {
        RaceCellParts parts;
        QVBoxLayout* layout = nullptr;
        QSpacerItem* aboveName = nullptr;
        QSpacerItem* aboveCounts = nullptr;
    };

    QGridLayout* m_grid;
    std::array<Cell, MostRacers> m_cells;
    int m_racers = 0;
};

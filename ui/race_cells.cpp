#include "race_cells.h"

#include "paintbox.h"
#include "plot_picture.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The form's grid of four: plots 324 apart across and 344 down, the first at (24, 16).
constexpr int PlotLeft = 24;
constexpr int PlotTop = 16;
constexpr int PlotSize = 300;
constexpr int Across = 324;
constexpr int Down = 344;
// Each plot's bevel is a pixel round it; its name starts 5 pixels under the bevel and its
// counts 3 under the name, each a line of 13.
constexpr int Edge = 1;
constexpr int NameGap = 5;
constexpr int CountsGap = 3;
constexpr int LineHeight = 13;
constexpr int CellHeight = PlotSize + 2 * Edge + NameGap + LineHeight + CountsGap + LineHeight;

} // namespace

RaceWindowLayout RaceLayoutOf(int racers) {
    const RaceGridShape shape = GridOf(racers);
    RaceWindowLayout layout;
    for (int racer = 0; racer < racers; ++racer) {
        const RaceGridCell cell = CellOf(racer, racers);
        layout.plots.emplace_back(PlotLeft + cell.column * Across, PlotTop + cell.row * Down,
                                  PlotSize, PlotSize);
    }
    layout.window = {PlotLeft + shape.columns * Across, PlotTop + shape.rows * Down};
    return layout;
}

RaceCells::RaceCells(QWidget& window, const std::array<RaceCellParts, MostRacers>& parts)
    : m_grid(new QGridLayout(&window)) {
    // The window's size is fixed by the race; the layout only places the cells in it.
    m_grid->setSizeConstraint(QLayout::SetNoConstraint);
    for (std::size_t index = 0; index < m_cells.size(); ++index) {
        Cell& cell = m_cells[index];
        cell.parts = parts[index];
        cell.layout = new QVBoxLayout;
        cell.layout->setContentsMargins(0, 0, 0, 0);
        cell.layout->setSpacing(0);
        // The bevel lies over its plot, a pixel wider on every side.
        auto* framed = new QGridLayout;
        framed->setContentsMargins(0, 0, 0, 0);
        framed->setSpacing(0);
        framed->addWidget(cell.parts.plot, 0, 0, Qt::AlignCenter);
        framed->addWidget(cell.parts.bevel, 0, 0);
        cell.layout->addLayout(framed);
        cell.aboveName = new QSpacerItem(0, NameGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
        cell.layout->addItem(cell.aboveName);
        cell.layout->addWidget(cell.parts.name, 0, Qt::AlignHCenter);
        cell.aboveCounts = new QSpacerItem(0, CountsGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
        cell.layout->addItem(cell.aboveCounts);
        cell.layout->addWidget(cell.parts.counts, 0, Qt::AlignHCenter);
    }
    Fit(1);
}

RaceCells::~RaceCells() {
    // The cells out of the grid are this one's; those in it go with the window's layout.
    for (std::size_t index = static_cast<std::size_t>(m_racers); index < m_cells.size(); ++index)
        delete m_cells[index].layout;
}

void RaceCells::Place(int racers) {
    for (int racer = 0; racer < m_racers; ++racer)
        m_grid->removeItem(m_cells[static_cast<std::size_t>(racer)].layout);
    m_racers = racers;
    for (std::size_t index = 0; index < m_cells.size(); ++index) {
        const Cell& cell = m_cells[index];
        const bool racing = static_cast<int>(index) < racers;
        for (QWidget* part :
             {cell.parts.plot, cell.parts.bevel, static_cast<QWidget*>(cell.parts.name),
              static_cast<QWidget*>(cell.parts.counts)})
            part->setVisible(racing);
        if (!racing)
            continue;
        const RaceGridCell at = CellOf(static_cast<int>(index), racers);
        m_grid->addLayout(cell.layout, at.row, at.column);
    }
    Settle();
}

void RaceCells::Fit(int level) {
    // The last column and row end as far from the window's edges as the plots are apart. The
    // gaps across and down differ, so the zoom, which scales a layout's one spacing, leaves
    // them to this.
    const int cellWidth = PlotSize + 2 * Edge;
    m_grid->setContentsMargins(QMargins(PlotLeft - Edge, PlotTop - Edge, Edge + Across - cellWidth,
                                        Edge + Down - CellHeight) *
                               level);
    m_grid->setHorizontalSpacing((Across - cellWidth) * level);
    m_grid->setVerticalSpacing((Down - CellHeight) * level);
    for (Cell& cell : m_cells) {
        cell.parts.plot->setFixedSize(QSize(PlotSize, PlotSize) * level);
        cell.parts.bevel->setFixedSize(QSize(PlotSize + 2 * Edge, PlotSize + 2 * Edge) * level);
        cell.parts.name->setFixedSize(QSize(PlotSize, LineHeight) * level);
        cell.parts.counts->setFixedSize(QSize(PlotSize, LineHeight) * level);
        cell.aboveName->changeSize(0, NameGap * level, QSizePolicy::Minimum, QSizePolicy::Fixed);
        cell.aboveCounts->changeSize(0, CountsGap * level, QSizePolicy::Minimum,
                                     QSizePolicy::Fixed);
        cell.layout->invalidate();
    }
    Settle();
}

void RaceCells::Settle() {
    // At once, so that the parts stand in their cells before anything is drawn or read.
    m_grid->invalidate();
    m_grid->activate();
}

QImage RaceCells::Picture(QWidget& window, const QString& caption) const {
    TPaintBox& first = *static_cast<TPaintBox*>(m_cells[0].parts.plot);
    // The plots' whole scale, so that the picture is never blurred by a fractional one.
    const int scale = std::max(1, PlotPicture(first).width() / first.width());
    // Under the grid, the title's words: the measure, and the winner once the race is over.
    const int margin = first.x();
    const int under = window.fontMetrics().height() + margin;
    QImage picture((window.size() + QSize(0, under)) * scale, QImage::Format_RGB32);
    picture.setDevicePixelRatio(scale);
    picture.fill(window.palette().color(QPalette::Window));
    window.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    QPainter painter(&picture);
    painter.setFont(window.font());
    painter.setPen(window.palette().color(QPalette::WindowText));
    painter.drawText(QRect(margin, window.height(), window.width() - 2 * margin, under - margin),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
    painter.scale(1.0 / scale, 1.0 / scale);
    for (int racer = 0; racer < m_racers; ++racer) {
        auto& plot = *static_cast<TPaintBox*>(m_cells[static_cast<std::size_t>(racer)].parts.plot);
        painter.drawImage(plot.geometry().topLeft() * scale, PlotPicture(plot));
    }
    painter.end();
    picture.setDevicePixelRatio(1);
    return picture;
}

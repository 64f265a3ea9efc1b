#include "race_grid.h"

#include "colors.h"
#include "plot_marks.h"
#include "texts.h"

#include <QFont>
#include <QPainter>

namespace {

constexpr int Margin = 8;
// Two lines of text under each plot.
constexpr int Caption = 32;
constexpr int Cell = 300;
constexpr int Line = 16;
// The measure and the winner, under the racers.
constexpr int GridCaption = Line + Margin;

QPoint CellOrigin(int racer, int racers) {
    const RaceGridCell cell = CellOf(racer, racers);
    return {Margin + cell.column * (Cell + Margin), Margin + cell.row * (Cell + Caption + Margin)};
}

} // namespace

RaceGrid::RaceGrid(const Race& race, int scale, bool highlight, bool marks)
    : m_race(race), m_scale(scale), m_highlight(highlight), m_marks(marks) {
    for (int racer = 0; racer < race.Count(); ++racer) {
        m_shown.emplace_back(race.Log(racer));
        m_before.emplace_back(race.Log(racer));
        m_plots.push_back(std::make_unique<TCanvas>(QSize(Cell, Cell), scale));
        m_plots.back()->Brush.Color = clBtnFace;
    }
    m_painters.resize(m_plots.size());
    for (PlotPainter& painter : m_painters)
        painter.Begin(race.Log(0).StartState());
    m_image = QImage(LogicalSize(race.Count()) * scale, QImage::Format_RGB32);
}

QFont RaceGrid::LabelFont(int scale) {
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"});
    font.setPixelSize(11 * scale);
    // Plain black pixels, no grey edges.
    font.setStyleStrategy(QFont::NoAntialias);
    // Without grey edges, glyphs hinted only in height keep their unhinted advances, and the
    // rounding opens gaps inside words ("com parisons"); hinted in both directions, each glyph
    // fits the whole pixels it advances by.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QSize RaceGrid::LogicalSize(int racers) {
    const RaceGridShape shape = GridOf(racers);
    // Even: Cell, Caption, Margin and GridCaption all are.
    static_assert(Cell % 2 == 0 && Caption % 2 == 0 && Margin % 2 == 0 && GridCaption % 2 == 0);
    return {shape.columns * Cell + (shape.columns + 1) * Margin,
            shape.rows * (Cell + Caption) + (shape.rows + 1) * Margin + GridCaption};
}

const QImage& RaceGrid::Draw(std::size_t frame, std::size_t from) {
    m_image.fill(ToQColor(clBtnFace));
    QPainter painter(&m_image);
    painter.setFont(LabelFont(m_scale));
    painter.setPen(Qt::black);
    const int racers = m_race.Count();
    for (int racer = 0; racer < racers; ++racer) {
        const auto index = static_cast<std::size_t>(racer);
        const RacerFrame at = m_race.At(racer, frame);
        m_shown[index].MoveTo(at.events);
        // Frame 0 has no frame before it.
        const bool marking = m_highlight && frame > 0;
        if (marking) {
            // At each index a value held since `from` where that differs from the one shown.
            const auto shown = m_shown[index].State();
            m_moved.assign(shown.begin(), shown.end());
            for (std::size_t before = std::min(from, frame - 1); before < frame; ++before) {
                m_before[index].MoveTo(m_race.At(racer, before).events);
                const auto was = m_before[index].State();
                for (std::size_t i = 0; i < m_moved.size(); ++i)
                    if (was[i] != shown[i])
                        m_moved[i] = was[i];
            }
        }
        // The pointers belong to frames of one event, as the window shows them.
        m_pointers.clear();
        if (m_marks && marking && m_race.OneAFrame())
            m_pointers = PointersAfter(m_race.Log(racer), m_race.Code(racer), at.events);
        TCanvas& plot = *m_plots[index];
        m_painters[index].Draw(plot, QSize(Cell, Cell), m_shown[index].State(),
                               marking ? std::span<const std::int32_t>(m_moved)
                                       : std::span<const std::int32_t>(),
                               {}, {m_marks, m_pointers});
        const QPoint origin = CellOrigin(racer, racers) * m_scale;
        QImage dots = plot.Image();
        dots.setDevicePixelRatio(1);
        painter.drawImage(origin, dots);
        const QString title = RacerTitle(m_race, racer, at.finished);
        const QString counts = RacerCounts(m_race, racer, at.counts);
        const int lineHeight = Line * m_scale;
        QRect line(origin + QPoint(0, (Cell + 2) * m_scale), QSize(Cell * m_scale, lineHeight));
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, title);
        line.translate(0, lineHeight);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, counts);
    }
    const QSize size = LogicalSize(racers);
    const QRect caption(QPoint(Margin, size.height() - GridCaption) * m_scale,
                        QSize(size.width() - 2 * Margin, Line) * m_scale);
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, RaceCaption(m_race, frame));
    return m_image;
}

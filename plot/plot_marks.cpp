/*
 * Lays out and paints the text over a plot: values inside blocks, position numbers along the
 * bottom, and named pointers with ticks above them. Layout and painting are separate: LayOutTags()
 * turns geometry, roles and marks into plates, ticks and texts in plot pixels, without a canvas,
 * and DrawMarks() paints that list cut to an area. Value labels are not in the list; DrawMarks()
 * places them itself through ValueLabelArea(), which keeps them clear of the row of numbers.
 */
#include "plot_marks.h"

#include "plot.h"
#include "run_log.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int TickLength = 4;

// A font drawn without smoothing: every pixel of a label is its colour or what it is drawn on,
// sharp at every scale, and its contrast that of the two colours.
QFont PlainFont(int pixels) {
    QFont font;
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The largest font, up to a third of the block, in which `text` fits `area`.
QFont ValueFont(const QRect& area, const QString& text) {
    // For a block 60 wide the sizes tried run from 20 down to 6. A narrow block still starts at 7,
    // and 5 is the last resort, returned without being measured.
    const int most = std::max(7, area.width() / 3);
    for (int pixels = most; pixels > 5; --pixels) {
        const QFont font = PlainFont(pixels);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(text) <= area.width() - 2 &&
            metrics.height() <= area.height())
            return font;
    }
    return PlainFont(5);
}

// The column of a position's tick: the middle of its block's dot.
int TickColumn(const PlotGeometry& geometry, int index) {
    // The value does not affect the column, so 0 will do. The dot is used rather than the block
    // because it leaves out the gap: a block of 10 has a dot of 9, with its middle at + 4.
    return geometry.Dot(index, 0).center().x();
}

} // namespace

// After `events` events the last one done has index events - 1, and its place in the code decides
// the pointers. Before the first event, or past the end of the log, there are none.
std::vector<CodePointer> PointersAfter(const RunLog& log, const SortCode* code,
                                       std::size_t events) {
    if (!code || events == 0 || events > log.EventCount())
        return {};
    return PointersAt(*code, log.PlaceAt(events - 1), log.StartState().size());
}

QFont TagFont() {
    return PlainFont(10);
}

int TagHeight() {
    return QFontMetrics(TagFont()).height();
}

// Works upwards from the bottom edge: the numbers' row if there is one, then the ticks, then as
// many rows of names as it takes to keep them from overlapping.
std::vector<PlotTag> LayOutTags(const PlotGeometry& geometry, std::span<const Role> roles,
                                const PlotMarks& marks) {
    std::vector<PlotTag> tags;
    // Most frames have none: they pay for no font.
    const bool numbers = marks.labels && HoldsLabels(geometry);
    if (geometry.count == 0 || (!numbers && marks.pointers.empty()))
        return tags;
    const QFontMetrics metrics(TagFont());
    const int height = TagHeight();
    auto plate = [&](int centre, int top, const QString& text) {
        const int width = metrics.horizontalAdvance(text) + 2;
        // Centred on the column but kept inside the plot: a plate 12 wide centred on 3 would start
        // at -3 and is moved to 0; centred on 298 it starts at 288 instead of 292.
        const int left = std::clamp(centre - width / 2, 0, PlotGeometry::PlotSide - width);
        return QRect(left, top, width, height);
    };
    // The row just below the ticks: the plot's edge, or the top of the numbers when they are
    // shown.
    int base = PlotGeometry::PlotSide;
    if (numbers) {
        base -= height;
        for (int i = 0; i < geometry.count; ++i) {
            const QString number = QString::number(i);
            tags.push_back(
                {plate(TickColumn(geometry, i), base, number), number, QRect(), clBlack});
        }
    }
    std::vector<CodePointer> pointers(marks.pointers.begin(), marks.pointers.end());
    // A pointer may stand outside the values, at -1 or at the count, where there is no block to
    // point at.
    std::erase_if(pointers,
                  [&](const CodePointer& p) { return p.at < 0 || p.at >= geometry.count; });
    // Sorting brings pointers at one position together, so the loop can compare with the previous
    // one and draw their tick once. Being stable, it keeps their given order, which decides whose
    // name is lowest.
    std::ranges::stable_sort(pointers, {}, &CodePointer::at);
    const int tickTop = base - TickLength;
    // The names placed in each row above the ticks, to keep the next ones clear of them.
    std::vector<std::vector<QRect>> rows;
    for (std::size_t p = 0; p < pointers.size(); ++p) {
        const int at = pointers[p].at;
        // Without roles the span is empty, and every pointer is black.
        const TColor colour = static_cast<std::size_t>(at) < roles.size()
                                  ? RoleColor(roles[static_cast<std::size_t>(at)])
                                  : clBlack;
        const int x = TickColumn(geometry, at);
        if (p == 0 || pointers[p - 1].at != at) {
            const QRect tick(x, tickTop, 1, TickLength);
            // The plate is a pixel wider than the tick on both sides, to set it off from the
            // blocks, and is cut at the plot's edges.
            const QRect plate =
                tick.adjusted(-1, 0, 1, 0) & QRect(0, 0, PlotGeometry::PlotSide, base);
            tags.push_back({plate, QString(), tick, colour});
        }
        const QString name = QString::fromUtf8(pointers[p].name);
        // The top of 0 is provisional: the search below compares only left and right edges, and
        // the row found sets the height.
        QRect place = plate(x, 0, name);
        std::size_t row = 0;
        // A pixel of space between two names side by side.
        auto clear = [&](const QRect& other) {
            // For a place covering columns 10 to 20, a name starting at 22 is clear and one
            // starting at 21 is not.
            return other.left() > place.right() + 1 || other.right() < place.left() - 1;
        };
        // Takes the lowest row in which the name is clear of every other, and opens a new one when
        // none is.
        while (row < rows.size() && !std::ranges::all_of(rows[row], clear))
            ++row;
        if (row == rows.size())
            rows.emplace_back();
        // With no numbers and a text height of 12, the ticks start at 296, row 0 at 284 and row 1
        // at 272.
        place.moveTop(tickTop - static_cast<int>(row + 1) * height);
        rows[row].push_back(place);
        tags.push_back({place, name, QRect(), colour});
    }
    return tags;
}

// The part of a dot above the numbers' row, so that a value is not written under a position. A dot
// wholly inside that row gives an empty rectangle, which DrawMarks() skips.
QRect ValueLabelArea(const PlotGeometry& geometry, int index, std::int32_t value) {
    QRect area = geometry.Dot(index, value);
    const int numbers = PlotGeometry::PlotSide - TagHeight();
    if (area.bottom() >= numbers)
        area.setBottom(numbers - 1);
    return area;
}

// Paints in layers: value labels, plates, ticks, then texts. The plates must follow the labels
// they may cover, and the texts must come last, or a neighbour's plate could wipe them out.
void DrawMarks(TCanvas& canvas, const QRect& area, const PlotGeometry& geometry,
               std::span<const std::int32_t> values, const PlotMarks& marks,
               std::span<const PlotTag> tags) {
    if (marks.labels && HoldsLabels(geometry)) {
        canvas.Paint(area, [&](QPainter& painter) {
            painter.setPen(ToQColor(clWhite));
            for (int i = 0; i < geometry.count; ++i) {
                const std::int32_t value = values[static_cast<std::size_t>(i)];
                const QRect label = ValueLabelArea(geometry, i, value);
                if (label.isEmpty() || !label.intersects(area))
                    continue;
                const QString text = QString::number(value);
                // The clip keeps text that is too large even in the smallest font from spilling
                // onto the next block, and limits a partial redraw to its area.
                painter.setClipRect(label & area);
                painter.setFont(ValueFont(label, text));
                painter.drawText(label, Qt::AlignCenter, text);
            }
        });
    }
    // The fills below change the brush, which the caller uses for the background, so its colour is
    // saved and put back.
    const TColor brush = canvas.Brush.Color;
    canvas.Brush.Color = clWhite;
    for (const PlotTag& tag : tags)
        canvas.FillRect(tag.plate & area);
    // After every plate, so that the plate of a neighbour's tick leaves each tick whole.
    for (const PlotTag& tag : tags) {
        canvas.Brush.Color = tag.colour;
        canvas.FillRect(tag.tick & area);
    }
    canvas.Brush.Color = brush;
    canvas.Paint(area, [&](QPainter& painter) {
        painter.setFont(TagFont());
        // A tick's tag has no text, and the names are tags of their own, so ticks are passed over
        // here.
        for (const PlotTag& tag : tags)
            if (!tag.text.isEmpty() && tag.plate.intersects(area)) {
                painter.setPen(ToQColor(tag.colour));
                painter.drawText(tag.plate, Qt::AlignCenter, tag.text);
            }
    });
}

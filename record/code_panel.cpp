/*
 * Builds the frames of a recording that shows a sort's listing and variables to the right of its
 * plot. The static methods work out the layout and frame size before anything is drawn; Compose
 * then updates one lasting image for each frame. It copies in the changed part of the plot, finds
 * the last event done by that frame, and repaints the marked line and the variables only if they
 * differ from what the image shows. The rectangle it returns covers these changes. Layout sizes
 * are logical pixels, multiplied by the scale when drawing.
 */
#include "code_panel.h"

#include "code_texts.h"
#include "mp4_writer.h"
#include "sort_table.h"
#include "values.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

// The largest line height, in logical pixels; a long listing takes less, to fit.
constexpr int LargestLineHeight = 14;
// Between the listing and the variables.
constexpr int Gap = 8;

const SortCode* CodeOf(int algorithm) {
    const SortEntry* sort = SortAt(algorithm);
    return sort ? sort->code : nullptr;
}

// " 3  while j > 0 …": a line as the code window numbers it.
QString NumberedLine(const SortCode& code, std::size_t index) {
    return QString("%1  ").arg(index + 1, 2) + QString::fromUtf8(code.lines[index]);
}

QColor Colour(TColor colour) {
    return ToQColor(colour);
}

} // namespace

QFont CodePanel::ListingFont(int lineHeight, int scale) {
    QFont font;
    font.setFamilies({"DejaVu Sans Mono", "Liberation Mono", "Monospace"});
    font.setStyleHint(QFont::TypeWriter);
    // Three logical pixels of each line are left free of the font size: a line height of 14 at
    // scale 2 gives a font of 22 pixels.
    font.setPixelSize((lineHeight - 3) * scale);
    // Plain pixels in the panel's own colours, hinted in both directions so that each glyph fits
    // the whole pixels it advances by.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

CodePanel::Layout CodePanel::LayOut(const SortCode* code, int plotHeight, int scale) {
    Layout layout;
    const int lines = code ? static_cast<int>(code->lines.size()) : 0;
    // The listing and the variables' rows share the height left after the margins and the gap, so
    // more lines mean lower ones, up to the largest height.
    layout.lineHeight =
        std::min(LargestLineHeight, (plotHeight - 2 * Margin - Gap) / (lines + VariableRows));
    const QFontMetrics metrics(ListingFont(layout.lineHeight, scale));
    int widest = metrics.horizontalAdvance(PlaceVariablesText(code, std::nullopt));
    for (std::size_t k = 0; k < static_cast<std::size_t>(lines); ++k)
        widest = std::max(widest, metrics.horizontalAdvance(NumberedLine(*code, k)));
    // The text is measured in scaled pixels and rounded up to logical ones, so the widest line is
    // not cut: 301 pixels at scale 2 need 151. The next line makes an odd width even.
    const int width = (widest + scale - 1) / scale + 2 * Margin;
    layout.width = width + width % 2;
    return layout;
}

QSize CodePanel::FrameSize(QSize plot, int algorithm, int scale) {
    const Layout layout = LayOut(CodeOf(algorithm), plot.height() / scale, scale);
    // The plot's size is already scaled, so its height is divided for the layout and the panel's
    // width multiplied back.
    return {plot.width() + layout.width * scale, plot.height()};
}

QString CodePanel::Mp4Fault(int algorithm, int scale) {
    const QSize plot(ValueCount, ValueCount);
    if (Mp4Writer::FitsLevel(FrameSize(plot * scale, algorithm, scale)))
        return {};
    int largest = 0;
    // Climbs from scale 1 while the next one still fits. `scale` itself has just failed, so the
    // search ends below it: asked for 4, with 1 and 2 fitting and 3 not, it stops at 2. A result
    // of 0 means that no smaller scale fits either.
    while (largest < scale - 1 &&
           Mp4Writer::FitsLevel(FrameSize(plot * (largest + 1), algorithm, largest + 1)))
        ++largest;
    if (largest == 0)
        return "an MP4 with this listing beside the plot is beyond the level many players "
               "decode; record a .gif";
    return QString("an MP4 with this listing beside the plot is at most --scale %1, beyond "
                   "which many players cannot decode it; record a .gif")
        .arg(largest);
}

void CodePanel::AddColours(std::vector<QRgb>& palette) {
    // These are the colours the panel paints with, and the font is drawn without antialiasing to
    // avoid blended shades. A colour added to BandColour has to be added here too. Colours already
    // in the palette are not repeated.
    for (TColor colour : {clBtnFace, clBlack, clWhite, clCompared, clStepHighlight, clHeld}) {
        const QRgb rgb = Colour(colour).rgb();
        if (std::find(palette.begin(), palette.end(), rgb) == palette.end())
            palette.push_back(rgb);
    }
}

TColor CodePanel::BandColour(RunEvent::Kind kind) {
    switch (kind) {
    case RunEvent::Kind::Comparison:
    case RunEvent::Kind::BitTest:
        return clCompared;
    case RunEvent::Kind::Swap:
    case RunEvent::Kind::Write:
        return clStepHighlight;
    case RunEvent::Kind::StepEnd:
        break;
    }
    return clHeld;
}

// The initialiser of m_font reads m_layout, and that of m_layout reads m_code. Members are
// initialised in the order the class declares them, so that order must keep m_code before m_layout
// and m_layout before m_font.
CodePanel::CodePanel(const RunLog& run, int algorithm, StepBy mode, QSize plot, int scale)
    : m_run(run), m_code(CodeOf(algorithm)), m_scale(scale), m_plot(plot),
      m_layout(LayOut(m_code, plot.height() / scale, scale)),
      m_font(ListingFont(m_layout.lineHeight, scale)),
      m_image(FrameSize(plot, algorithm, scale), QImage::Format_RGB32),
      m_ends(FrameEnds(run, mode)), m_places(run) {}

// `line` counts from 1. The band leaves half a margin free on either side of the panel, which is
// why its width is the layout's less one whole margin.
QRect CodePanel::LineBand(int line) const {
    const int left = m_plot.width() + Margin * m_scale / 2;
    const int top = (Margin + (line - 1) * m_layout.lineHeight) * m_scale;
    return {left, top, (m_layout.width - Margin) * m_scale, m_layout.lineHeight * m_scale};
}

QRect CodePanel::VariablesArea() const {
    const int lines = m_code ? static_cast<int>(m_code->lines.size()) : 0;
    QRect area = LineBand(lines + 1);
    area.translate(0, Gap * m_scale);
    area.setHeight(VariableRows * m_layout.lineHeight * m_scale);
    return area;
}

void CodePanel::DrawLine(int line, std::optional<TColor> band) {
    if (!m_code || line <= 0 || static_cast<std::size_t>(line) > m_code->lines.size())
        return;
    const QRect area = LineBand(line);
    QPainter painter(&m_image);
    painter.fillRect(area, Colour(band.value_or(clBtnFace)));
    painter.setFont(m_font);
    painter.setPen(Colour(band ? clWhite : clBlack));
    // The other half of the margin, so that text starts a full margin from the plot while its band
    // reaches further left.
    const QRect text = area.adjusted(Margin * m_scale / 2, 0, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     NumberedLine(*m_code, static_cast<std::size_t>(line) - 1));
}

void CodePanel::DrawVariables(const QString& text) {
    const QRect area = VariablesArea();
    QPainter painter(&m_image);
    // Clears the whole area first, as the new text may be shorter than the old.
    painter.fillRect(area, Colour(clBtnFace));
    painter.setFont(m_font);
    painter.setPen(Colour(clBlack));
    painter.drawText(area.adjusted(Margin * m_scale / 2, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

void CodePanel::CopyPlot(const QImage& plot, const QRect& changed) {
    // Pixel for pixel: the plot's image counts its pixels by its scale, the frame by its own.
    const QRect area = changed & plot.rect() & m_image.rect();
    // Both images must hold 32-bit pixels for the rows to be copied as QRgb. An empty area has its
    // bottom above its top, so the loop copies nothing.
    const QImage source = plot.convertToFormat(QImage::Format_RGB32);
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(source.constScanLine(y)) + area.left(),
                    area.width(), reinterpret_cast<QRgb*>(m_image.scanLine(y)) + area.left());
}

QRect CodePanel::Compose(const QImage& plot, const QRect& changed, std::size_t state) {
    QRect done = changed;
    // Only `changed` is copied from the plot, also on this first call, so the first `changed` has
    // to cover the whole plot; the rest would stay in the panel's background colour.
    if (!m_drawn) {
        // The first frame is drawn whole, every line unmarked.
        m_image.fill(Colour(clBtnFace));
        for (int line = 1; m_code && line <= static_cast<int>(m_code->lines.size()); ++line)
            DrawLine(line, std::nullopt);
        DrawVariables(m_variables = PlaceVariablesText(m_code, std::nullopt));
        done = m_image.rect();
        m_drawn = true;
    }
    CopyPlot(plot, changed);
    // A state past the last frame end stands for the whole run.
    const std::size_t events = state < m_ends.size() ? m_ends[state] : m_run.EventCount();
    std::optional<SortPlace> place;
    TColor band = clBtnFace;
    // `events` is a count, so the last event done has index events - 1; at 0 there is none, and no
    // line is marked.
    if (events > 0) {
        place = m_places.At(events - 1);
        band = BandColour(m_run.Event(events - 1).kind);
    }
    const int line = place ? place->line : 0;
    // The band is compared too, because a comparison followed by a swap on the same line changes
    // only the colour. The old line is cleared before the new one is drawn; the other way round, a
    // line that stays would lose its band.
    if (line != m_line || band != m_band) {
        DrawLine(m_line, std::nullopt);
        done |= m_line > 0 ? LineBand(m_line) : QRect();
        DrawLine(line, band);
        done |= line > 0 ? LineBand(line) : QRect();
        m_line = line;
        m_band = band;
    }
    const QString variables = PlaceVariablesText(m_code, place);
    if (variables != m_variables) {
        DrawVariables(m_variables = variables);
        done |= VariablesArea();
    }
    return done;
}

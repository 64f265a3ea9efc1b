#include "canvas.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Edges of logical pixels are rounded to device pixels, so neighbouring pixels share an edge
// and never overlap or leave a gap, also at fractional scales.
int ToDevice(int logical, qreal ratio) {
    return static_cast<int>(std::lround(logical * ratio));
}

} // namespace

TCanvas::TCanvas(QSize size, int scale)
    : m_surface(nullptr), m_image(size * scale, QImage::Format_RGB32) {
    m_image.setDevicePixelRatio(scale);
    m_image.fill(ToQColor(Brush.Color));
}

void TCanvas::FillRect(const QRect& rect) {
    MatchSurface();
    FillDeviceRect(rect, ToQColor(Brush.Color).rgb());
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    MatchSurface();
    FillDeviceRect(QRect(x, y, 1, 1), ToQColor(color).rgb());
}

void TCanvas::FillDeviceRect(const QRect& logical, QRgb rgb) {
    const qreal ratio = m_image.devicePixelRatio();
    const int left = std::max(ToDevice(logical.left(), ratio), 0);
    const int top = std::max(ToDevice(logical.top(), ratio), 0);
    const int right = std::min(ToDevice(logical.left() + logical.width(), ratio), m_image.width());
    const int bottom =
        std::min(ToDevice(logical.top() + logical.height(), ratio), m_image.height());
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        std::fill(line + left, line + std::max(left, right), rgb);
    }
    if (m_surface)
        m_surface->update();
}

void TCanvas::MatchSurface() {
    if (!m_surface)
        return;
    const qreal ratio = m_surface->devicePixelRatioF();
    const QSize size(ToDevice(m_surface->width(), ratio), ToDevice(m_surface->height(), ratio));
    if (m_image.size() == size && m_image.devicePixelRatio() == ratio)
        return;
    m_image = QImage(size, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(m_surface->palette().color(QPalette::Window));
}

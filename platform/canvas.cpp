#include "canvas.h"

#include <QPainter>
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

void TCanvas::Paint(const QRect& area, const std::function<void(QPainter&)>& paint) {
    MatchSurface();
    if (m_image.isNull() || area.isEmpty())
        return;
    {
        QPainter painter(&m_image);
        painter.setClipRect(area);
        paint(painter);
    }
    if (m_surface)
        m_surface->update(QRect(area.topLeft() * m_zoom, area.size() * m_zoom));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    MatchSurface();
    // With rounded edges a pixel would be one or two device pixels wide by its place at a
    // scale of 1.5. Instead each is a square of the scale's whole part at its rounded place:
    // all alike, and never overlapping a neighbour.
    const qreal ratio = m_image.devicePixelRatio();
    const int size = std::max(1, static_cast<int>(std::floor(ratio + 1e-6)));
    const int left = ToDevice(x, ratio);
    const int top = ToDevice(y, ratio);
    FillDevicePixels(QRect(left, top, size, size), ToQColor(color).rgb());
}

void TCanvas::FillDeviceRect(const QRect& logical, QRgb rgb) {
    const qreal ratio = m_image.devicePixelRatio();
    const int left = ToDevice(logical.left(), ratio);
    const int top = ToDevice(logical.top(), ratio);
    const int right = ToDevice(logical.left() + logical.width(), ratio);
    const int bottom = ToDevice(logical.top() + logical.height(), ratio);
    FillDevicePixels(QRect(left, top, right - left, bottom - top), rgb);
}

void TCanvas::FillDevicePixels(const QRect& device, QRgb rgb) {
    const int left = std::max(device.left(), 0);
    const int top = std::max(device.top(), 0);
    const int right = std::min(device.left() + device.width(), m_image.width());
    const int bottom = std::min(device.top() + device.height(), m_image.height());
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        std::fill(line + left, line + std::max(left, right), rgb);
    }
    if (m_surface && right > left && bottom > top) {
        const QRect logical = LogicalCover(QRect(left, top, right - left, bottom - top));
        m_surface->update(QRect(logical.topLeft() * m_zoom, logical.size() * m_zoom));
    }
}

QRect TCanvas::LogicalCover(const QRect& device) const {
    const qreal ratio = m_image.devicePixelRatio();
    const int left = static_cast<int>(std::floor(device.left() / ratio));
    const int top = static_cast<int>(std::floor(device.top() / ratio));
    const int right = static_cast<int>(std::ceil((device.left() + device.width()) / ratio));
    const int bottom = static_cast<int>(std::ceil((device.top() + device.height()) / ratio));
    QRect logical(left, top, right - left, bottom - top);
    // At a fractional scale the window system rounds a logical rectangle to device pixels its
    // own way: one more pixel around keeps every changed device pixel inside.
    if (ratio != std::floor(ratio))
        logical.adjust(-1, -1, 1, 1);
    return logical;
}

QSize TCanvas::LogicalSize() const {
    if (!m_surface)
        return m_image.deviceIndependentSize().toSize();
    return m_surface->size() / m_zoom;
}

void TCanvas::MatchSurface() {
    if (!m_surface)
        return;
    const qreal surfaceRatio = m_surface->devicePixelRatioF();
    const QSize size(ToDevice(m_surface->width(), surfaceRatio),
                     ToDevice(m_surface->height(), surfaceRatio));
    const qreal ratio = surfaceRatio * m_zoom;
    if (m_image.size() == size && m_image.devicePixelRatio() == ratio)
        return;
    m_image = QImage(size, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(m_surface->palette().color(QPalette::Window));
}

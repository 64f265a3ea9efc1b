#pragma once

#include "colors.h"

#include <QImage>
#include <QRect>
#include <functional>

class QPainter;

class QWidget;

struct TBrush {
    TColor Color = clWhite;
};

// Drawing surface of a widget, or of an image alone. Drawing goes to an off-screen image that the
// widget shows when it paints, so the screen only ever shows complete frames, and a covered and
// exposed widget shows its last frame again. A filled rectangle covers whole device pixels at any
// scale; a pixel set alone is a square of the scale's whole part, the same at every place.
class TCanvas {
public:
    // Lets `canvas.Pixels(x, y) = clBlack` read like the assignment it is.
    class TPixel {
    public:
        TPixel& operator=(TColor color) {
            m_canvas.SetPixel(m_x, m_y, color);
            return *this;
        }

    private:
        friend class TCanvas;
        TPixel(TCanvas& canvas, int x, int y) : m_canvas(canvas), m_x(x), m_y(y) {}
        TCanvas& m_canvas;
        int m_x;
        int m_y;
    };

    explicit TCanvas(QWidget& surface) : m_surface(&surface) {}
    // An image of the given logical size with no widget: each logical pixel is a sharp
    // scale × scale block.
    TCanvas(QSize size, int scale);

    TBrush Brush;

    // Fills the rectangle, in the surface's logical pixels, with the brush colour.
    void FillRect(const QRect& rect);
    TPixel Pixels(int x, int y) { return TPixel(*this, x, y); }
    // Lets `paint` draw what pixels and rectangles cannot, such as text, with a painter in the
    // surface's logical pixels, clipped to `area`, which is then shown anew.
    void Paint(const QRect& area, const std::function<void(QPainter&)>& paint);

    // Each logical pixel of a widget's canvas shows as zoom × zoom of the widget's own, which
    // is that many times as large: the drawing stays in the same logical pixels.
    void SetZoom(int zoom) { m_zoom = zoom; }
    int Zoom() const { return m_zoom; }
    // The drawing's own size in its logical pixels.
    QSize LogicalSize() const;

    // The last frame; null until something has been drawn.
    const QImage& Image() const { return m_image; }

private:
    void SetPixel(int x, int y, TColor color);
    void FillDeviceRect(const QRect& logical, QRgb rgb);
    void FillDevicePixels(const QRect& device, QRgb rgb);
    // The surface's logical pixels that hold the device pixels, so that only they are repainted.
    QRect LogicalCover(const QRect& device) const;
    void MatchSurface();

    QWidget* m_surface;
    QImage m_image;
    int m_zoom = 1;
};

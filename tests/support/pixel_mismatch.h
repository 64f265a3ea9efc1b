#pragma once

#include "values.h"

#include <QImage>
#include <QString>

// Empty when `plot`, a picture at one pixel per logical pixel, is the plot's size and each of its
// pixels is want(x, y); otherwise the first difference.
template <class Want> QString PixelMismatch(const QImage& plot, Want want) {
    const QImage image = plot.convertToFormat(QImage::Format_RGB32);
    if (image.size() != QSize(ValueCount, ValueCount))
        return QString("the plot is %1 x %2").arg(image.width()).arg(image.height());
    for (int x = 0; x < ValueCount; ++x)
        for (int y = 0; y < ValueCount; ++y)
            if (const QRgb wanted = want(x, y); image.pixel(x, y) != wanted)
                return QString("pixel %1,%2 is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(image.pixel(x, y), 0, 16)
                    .arg(wanted, 0, 16);
    return {};
}

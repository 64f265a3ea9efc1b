/*
 * Turns what a plot shows into an image, and carries an image to a file or the clipboard. The
 * frame is first reduced to one pixel for each logical one and then enlarged by a whole factor, so
 * a fractional screen scale does not blur it. Saving and copying take a finished image and read
 * nothing from the plot.
 */
#include "plot_picture.h"

#include "paintbox.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <cmath>

QImage PlotPicture(TPaintBox& plot) {
    const QImage& frame = plot.Canvas().Image();
    const qreal ratio =
        frame.isNull() ? plot.devicePixelRatioF() * plot.Zoom() : frame.devicePixelRatio();
    // The small addition keeps a ratio that rounding left just under a whole number from losing
    // one: 1.9999999 gives 2, while 1.5 gives 1.
    const int scale = std::max(1, static_cast<int>(std::floor(ratio + 1e-6)));
    QImage logical(plot.DrawingRect().size(), QImage::Format_RGB32);
    if (frame.isNull()) {
        // Nothing drawn yet: the plot shows the window's background.
        logical.fill(plot.palette().color(QPalette::Window));
    } else {
        // The first device pixel of each logical one: the canvas fills all of them alike.
        auto device = [&](int logicalCoordinate, int limit) {
            // At a ratio of 1.5, logical 1 reads device pixel 2 and logical 2 reads 3; the clamp
            // keeps a rounded index inside the frame.
            return std::clamp(static_cast<int>(std::lround(logicalCoordinate * ratio)), 0,
                              limit - 1);
        };
        for (int y = 0; y < logical.height(); ++y) {
            const auto* source =
                reinterpret_cast<const QRgb*>(frame.constScanLine(device(y, frame.height())));
            auto* line = reinterpret_cast<QRgb*>(logical.scanLine(y));
            for (int x = 0; x < logical.width(); ++x)
                line[x] = source[device(x, frame.width())];
        }
    }
    if (scale == 1)
        return logical;
    return logical.scaled(logical.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QString PictureFileName(const QString& algorithm, std::int64_t step) {
    return algorithm.toLower() + "-step-" + QString::number(step) + ".png";
}

QString PngPath(const QString& path) {
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    return path.endsWith('.') ? path + "png" : path + ".png";
}

QString SavePicture(const QImage& picture, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString("Cannot save \"%1\": %2").arg(path, file.errorString());
    if (!picture.save(&file, "PNG")) {
        // Read before cancelWriting, which puts its own error in place of the one that stopped the
        // write.
        const QString reason =
            file.error() != QFileDevice::NoError ? file.errorString() : "the image was not written";
        file.cancelWriting();
        return QString("Cannot save \"%1\": %2").arg(path, reason);
    }
    if (!file.commit())
        return QString("Cannot save \"%1\": %2").arg(path, file.errorString());
    return {};
}

void CopyPicture(const QImage& picture) {
    QGuiApplication::clipboard()->setImage(picture);
}

#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

class TPaintBox;

// The plot as a picture: what its canvas shows, one logical pixel to a square of k × k image
// pixels, where k is the whole part of the screen's scale (at least 1) times the plot's zoom.
// So the picture is
// 300 × 300 or a whole multiple of it, and never blurred by a fractional scale.
QImage PlotPicture(TPaintBox& plot);

// "quicksort-step-120.png": the algorithm, lower case, and the step on the screen.
QString PictureFileName(const QString& algorithm, std::int64_t step);

// The path a picture is saved under: as given, with ".png" added to a name without an extension.
QString PngPath(const QString& path);

// Writes the picture as a PNG through a temporary file that replaces `path` only once it is
// complete. Returns an empty string, or the message that names the file and the reason.
QString SavePicture(const QImage& picture, const QString& path);

// Puts the picture on the clipboard.
void CopyPicture(const QImage& picture);

#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct GifFileType;

// An animated GIF built in memory with two exact colours, the background and black, and a third
// for the marked dots when there is one. Each frame after the first stores only the rectangle
// that changed. It loops for ever, as slides and web pages expect of an animation.
class GifWriter {
public:
    GifWriter(QSize size, QRgb background, std::optional<QRgb> mark = std::nullopt);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Each returns false with the reason in *error. A frame is an RGB32 image of the size given,
    // black wherever a dot is, or the mark colour where a marked dot is.
    bool AddFrame(const QImage& frame, int centiseconds, QString* error);
    bool Finish(QString* error);

    const std::vector<unsigned char>& Bytes() const { return m_bytes; }

private:
    static int Append(GifFileType* gif, const unsigned char* data, int length);
    bool Check(int result, QString* error);

    QSize m_size;
    std::optional<QRgb> m_mark;
    GifFileType* m_gif = nullptr;
    int m_openError = 0;
    std::vector<unsigned char> m_bytes;
    std::vector<unsigned char> m_previous;
    std::vector<unsigned char> m_current;
    bool m_first = true;
};

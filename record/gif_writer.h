#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct GifFileType;

// An animated GIF built in memory with exact colours from a palette of up to 255, the first of
// which is the background. Each frame after the first stores only the smallest rectangle in
// which its pixels changed, left in place for the next one, and within it the pixels that did
// not change are transparent where that makes longer runs. It loops for ever, as slides and web
// pages expect of an animation.
class GifWriter {
public:
    GifWriter(QSize size, const std::vector<QRgb>& palette);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Each returns false with the reason in *error. A frame is an RGB32 image of the size given,
    // in the palette's colours; `changed` holds every pixel in which it differs from the frame
    // before (the first frame is stored whole). Only that rectangle is read.
    bool AddFrame(const QImage& frame, const QRect& changed, int centiseconds, QString* error);
    bool Finish(QString* error);

    const std::vector<unsigned char>& Bytes() const { return m_bytes; }
    // The bytes made since the last call, which it then forgets: a long GIF is written out as it
    // is made rather than held whole.
    std::vector<unsigned char> TakeBytes() { return std::exchange(m_bytes, {}); }

private:
    static int Append(GifFileType* gif, const unsigned char* data, int length);
    bool Check(int result, QString* error);
    unsigned char IndexOf(QRgb colour);
    // The frame's indices in `area` into m_indices, and the smallest rectangle in it that
    // differs from what is shown; none where nothing does. The first frame differs whole.
    std::optional<QRect> IndexArea(const QImage& frame, const QRect& area, bool first);
    // Writes m_coded as the image's data.
    bool PutCoded(QString* error);
    // LZW-codes m_line, the frame's stored indices, into m_coded.
    void Compress();

    QSize m_size;
    GifFileType* m_gif = nullptr;
    int m_openError = 0;
    std::vector<unsigned char> m_bytes;
    std::vector<QRgb> m_palette;
    // The index after the palette's colours: a pixel left as the frame before has it.
    unsigned char m_transparent = 0;
    // Every pixel's index as the frames so far leave it, and the frame's new indices.
    std::vector<unsigned char> m_shown;
    std::vector<unsigned char> m_indices;
    // The stored rectangle's indices, row after row, and their code.
    std::vector<unsigned char> m_line;
    std::vector<unsigned char> m_coded;
    int m_codeSize = 2;
    // Each code's code for itself and one more index, or 0.
    std::vector<std::uint16_t> m_codes;
    unsigned char m_block[256] = {};
    bool m_first = true;
};

#include "gif_writer.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>

namespace {

constexpr unsigned char BackgroundIndex = 0;
constexpr unsigned char BlackIndex = 1;
constexpr unsigned char MarkIndex = 2;

QString GifReason(int error) {
    const char* text = GifErrorString(error);
    return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(error);
}

} // namespace

GifWriter::GifWriter(QSize size, QRgb background, std::optional<QRgb> mark)
    : m_size(size), m_mark(mark),
      m_previous(static_cast<std::size_t>(size.width() * size.height())),
      m_current(m_previous.size()) {
    m_gif = EGifOpen(this, &GifWriter::Append, &m_openError);
    if (!m_gif)
        return;
    EGifSetGifVersion(m_gif, true);
    auto colour = [](QRgb rgb) {
        return GifColorType{static_cast<GifByteType>(qRed(rgb)),
                            static_cast<GifByteType>(qGreen(rgb)),
                            static_cast<GifByteType>(qBlue(rgb))};
    };
    // A colour map holds a power of two: with a mark colour the fourth entry goes unused.
    GifColorType colours[4] = {colour(background), {0, 0, 0}, colour(mark.value_or(0)), {0, 0, 0}};
    const int depth = mark ? 2 : 1;
    ColorMapObject* map = GifMakeMapObject(1 << depth, colours);
    const int described =
        EGifPutScreenDesc(m_gif, size.width(), size.height(), depth, BackgroundIndex, map);
    GifFreeMapObject(map);
    // Loop for ever: the NETSCAPE2.0 application extension with a count of 0.
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                              'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    if (described != GIF_OK || EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(m_gif, sizeof application, application) != GIF_OK ||
        EGifPutExtensionBlock(m_gif, sizeof loop, loop) != GIF_OK ||
        EGifPutExtensionTrailer(m_gif) != GIF_OK) {
        m_openError = m_gif->Error;
        EGifCloseFile(m_gif, nullptr);
        m_gif = nullptr;
    }
}

GifWriter::~GifWriter() {
    if (m_gif)
        EGifCloseFile(m_gif, nullptr);
}

int GifWriter::Append(GifFileType* gif, const unsigned char* data, int length) {
    auto* self = static_cast<GifWriter*>(gif->UserData);
    self->m_bytes.insert(self->m_bytes.end(), data, data + length);
    return length;
}

bool GifWriter::Check(int result, QString* error) {
    if (result == GIF_OK)
        return true;
    *error = GifReason(m_gif->Error);
    return false;
}

bool GifWriter::AddFrame(const QImage& frame, int centiseconds, QString* error) {
    if (!m_gif) {
        *error = GifReason(m_openError);
        return false;
    }
    const int width = m_size.width();
    const int height = m_size.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        unsigned char* out = &m_current[static_cast<std::size_t>(y * width)];
        for (int x = 0; x < width; ++x) {
            if (m_mark && line[x] == *m_mark)
                out[x] = MarkIndex;
            else
                out[x] = qGray(line[x]) == 0 ? BlackIndex : BackgroundIndex;
        }
    }

    // Only the rectangle that changed; a frame that changed nothing stores one pixel.
    int left = 0, top = 0, right = width, bottom = height;
    if (!m_first) {
        left = width, top = height, right = 0, bottom = 0;
        for (int y = 0; y < height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y * width);
            for (int x = 0; x < width; ++x) {
                if (m_current[row + static_cast<std::size_t>(x)] !=
                    m_previous[row + static_cast<std::size_t>(x)]) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = y + 1;
                }
            }
        }
        if (right == 0) {
            left = top = 0;
            right = bottom = 1;
        }
    }
    m_first = false;

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = centiseconds;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (!Check(EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension),
               error) ||
        !Check(EGifPutImageDesc(m_gif, left, top, right - left, bottom - top, false, nullptr),
               error))
        return false;
    for (int y = top; y < bottom; ++y) {
        unsigned char* line = &m_current[static_cast<std::size_t>(y * width + left)];
        if (!Check(EGifPutLine(m_gif, line, right - left), error))
            return false;
    }
    m_previous.swap(m_current);
    return true;
}

bool GifWriter::Finish(QString* error) {
    if (!m_gif) {
        *error = GifReason(m_openError);
        return false;
    }
    int closeError = 0;
    const int closed = EGifCloseFile(m_gif, &closeError);
    m_gif = nullptr;
    if (closed != GIF_OK) {
        *error = GifReason(closeError);
        return false;
    }
    return true;
}

#include "gif_writer.h"

#include <cstdlib>
#include <gif_lib.h>

namespace {

constexpr unsigned char BackgroundIndex = 0;

QString GifReason(int error) {
    const char* text = GifErrorString(error);
    return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(error);
}

} // namespace

GifWriter::GifWriter(QSize size, const std::vector<QRgb>& palette)
    : m_size(size), m_palette(palette), m_line(static_cast<std::size_t>(size.width())) {
    m_gif = EGifOpen(this, &GifWriter::Append, &m_openError);
    if (!m_gif)
        return;
    EGifSetGifVersion(m_gif, true);
    // A GIF colour table holds a power of two entries, 2 to 256; the rest stay unused.
    int entries = 2;
    while (entries < 256 && entries < static_cast<int>(palette.size()))
        entries *= 2;
    std::vector<GifColorType> colours(static_cast<std::size_t>(entries), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size() && i < colours.size(); ++i)
        colours[i] = {static_cast<GifByteType>(qRed(palette[i])),
                      static_cast<GifByteType>(qGreen(palette[i])),
                      static_cast<GifByteType>(qBlue(palette[i]))};
    ColorMapObject* map = GifMakeMapObject(entries, colours.data());
    // Loop for ever: the NETSCAPE2.0 application extension with a count of 0.
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                              'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    if (!map ||
        EGifPutScreenDesc(m_gif, size.width(), size.height(), GifBitSize(entries), BackgroundIndex,
                          map) != GIF_OK ||
        EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(m_gif, sizeof application, application) != GIF_OK ||
        EGifPutExtensionBlock(m_gif, sizeof loop, loop) != GIF_OK ||
        EGifPutExtensionTrailer(m_gif) != GIF_OK) {
        m_openError = map ? m_gif->Error : E_GIF_ERR_NOT_ENOUGH_MEM;
        EGifCloseFile(m_gif, nullptr);
        m_gif = nullptr;
    }
    GifFreeMapObject(map);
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

unsigned char GifWriter::IndexOf(QRgb colour) {
    // Frames hold the palette's colours only; a stray one takes the nearest.
    int best = 0;
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const QRgb entry = m_palette[i];
        const int distance = std::abs(qRed(entry) - qRed(colour)) +
                             std::abs(qGreen(entry) - qGreen(colour)) +
                             std::abs(qBlue(entry) - qBlue(colour));
        if (distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return static_cast<unsigned char>(best);
}

bool GifWriter::AddFrame(const QImage& frame, const QRect& changed, int centiseconds,
                         QString* error) {
    if (!m_gif) {
        *error = GifReason(m_openError);
        return false;
    }
    const QRect whole(QPoint(0, 0), m_size);
    // A frame that changed nothing still needs an image: its first pixel, as it is.
    QRect area = m_first ? whole : changed & whole;
    if (area.isEmpty())
        area = QRect(0, 0, 1, 1);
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
        !Check(EGifPutImageDesc(m_gif, area.left(), area.top(), area.width(), area.height(), false,
                                nullptr),
               error))
        return false;
    // The last colour seen and its index: a line is long runs of one colour.
    QRgb lastColour = m_palette.empty() ? 0 : m_palette.front();
    unsigned char lastIndex = BackgroundIndex;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(frame.constScanLine(y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            if (in[x] != lastColour) {
                lastColour = in[x];
                lastIndex = IndexOf(lastColour);
            }
            m_line[static_cast<std::size_t>(x)] = lastIndex;
        }
        if (!Check(EGifPutLine(m_gif, m_line.data(), area.width()), error))
            return false;
    }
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

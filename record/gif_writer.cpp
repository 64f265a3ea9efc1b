#include "gif_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <optional>

namespace {

constexpr unsigned char BackgroundIndex = 0;

// Rows of indices are compared eight at a time: most of a row is long runs.
std::uint64_t Eight(const unsigned char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The end of the run from `x` in which a and b are equal, before `end`.
int SameUntil(const unsigned char* a, const unsigned char* b, int x, int end) {
    while (x + 8 <= end && Eight(a + x) == Eight(b + x))
        x += 8;
    while (x < end && a[x] == b[x])
        ++x;
    return x;
}

// The end of the run of a[x]'s value from `x`, before `end`.
int RunUntil(const unsigned char* a, int x, int end) {
    const unsigned char value = a[x];
    const std::uint64_t repeated = 0x0101010101010101ULL * value;
    while (x + 8 <= end && Eight(a + x) == repeated)
        x += 8;
    while (x < end && a[x] == value)
        ++x;
    return x;
}

// The stored rectangle's rows: the frame's new indices, which cover `area`, and every pixel's
// index as the frames before left it, rows `width` long.
struct StoredRows {
    const unsigned char* indices;
    QRect area;
    unsigned char* shown;
    int width;
    QRect stored;

    const unsigned char* New(int y) const {
        return indices +
               static_cast<std::size_t>(y - area.top()) * static_cast<std::size_t>(area.width()) +
               (stored.left() - area.left());
    }
    unsigned char* Shown(int y) const {
        return shown + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               stored.left();
    }
};

// Calls `staying` with each run of pixels that stay in a row (its start, its end, whether all
// are one colour) and `changing` with each pixel that changed.
template <typename Staying, typename Changing>
void ForRuns(const unsigned char* in, const unsigned char* at, int length, Staying&& staying,
             Changing&& changing) {
    for (int x = 0; x < length;) {
        if (in[x] != at[x]) {
            changing(x);
            ++x;
            continue;
        }
        const int end = SameUntil(in, at, x, length);
        staying(x, end, RunUntil(in, x, end) == end);
        x = end;
    }
}

// Three ways to write the pixels that stay: all transparent, so that their runs span what
// stays whatever its colour (best where few rows change); all in their colours, so that they
// merge with what changed to them (best where a pass shifts every row); or in their colour
// where a run of them is all one, transparent where not.
enum Way { Transparent, Colours, Mixed, Ways };

// A way's cost as LZW codes its runs of one index: a run takes one code where the table has a
// string as long, and otherwise adds ever longer ones, as many as its length needs, up to the
// table's size.
struct Cost {
    unsigned char index = 0;
    std::int64_t run = 0;
    double codes = 0;
    int entries = 0;
    // The longest run of each index that the table holds.
    std::array<double, 256> longest{};

    void Add(unsigned char put, std::int64_t length) {
        if (put == index && run > 0) {
            run += length;
            return;
        }
        End();
        index = put;
        run = length;
    }
    void End() {
        if (run == 0)
            return;
        double& l = longest[index];
        const auto n = static_cast<double>(run);
        if (n <= l || entries >= 4096) {
            codes += std::ceil(n / std::max(1.0, l));
            return;
        }
        // Strings of l + 1, l + 2, ... until they cover the run.
        const double b = 2 * l + 1;
        double k = std::ceil((std::sqrt(b * b + 8 * n) - b) / 2);
        if (entries + k > 4096) {
            const double room = 4096 - entries;
            const double covered = room * l + room * (room + 1) / 2;
            l += room;
            codes += room + std::ceil((n - covered) / l);
            entries = 4096;
            return;
        }
        codes += k;
        l += k;
        entries += static_cast<int>(k);
    }
};

// The way that codes the stored rows in the fewest codes.
Way CheapestWay(const StoredRows& rows, unsigned char transparent) {
    Cost costs[Ways];
    for (int y = rows.stored.top(); y <= rows.stored.bottom(); ++y) {
        const unsigned char* in = rows.New(y);
        ForRuns(
            in, rows.Shown(y), rows.stored.width(),
            [&](int x, int end, bool uniform) {
                costs[Transparent].Add(transparent, end - x);
                costs[Mixed].Add(uniform ? in[x] : transparent, end - x);
                if (uniform) {
                    costs[Colours].Add(in[x], end - x);
                    return;
                }
                for (int from = x; from < end;) {
                    const int to = RunUntil(in, from, end);
                    costs[Colours].Add(in[from], to - from);
                    from = to;
                }
            },
            [&](int x) {
                for (Cost& cost : costs)
                    cost.Add(in[x], 1);
            });
    }
    Way way = Transparent;
    for (Cost& cost : costs)
        cost.End();
    for (const Way other : {Colours, Mixed})
        if (costs[other].codes < costs[way].codes)
            way = other;
    return way;
}

// Appends the stored rows to `line` as `way` writes them, and leaves them shown.
void StoreRows(const StoredRows& rows, Way way, unsigned char transparent,
               std::vector<unsigned char>& line) {
    const int length = rows.stored.width();
    for (int y = rows.stored.top(); y <= rows.stored.bottom(); ++y) {
        const unsigned char* in = rows.New(y);
        unsigned char* at = rows.Shown(y);
        const std::size_t start = line.size();
        line.insert(line.end(), in, in + length);
        if (way != Colours)
            ForRuns(
                in, at, length,
                [&](int x, int end, bool uniform) {
                    if (way == Transparent || !uniform)
                        std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(start) + x, end - x,
                                    transparent);
                },
                [](int) {});
        std::copy_n(in, length, at);
    }
}

QString GifReason(int error) {
    const char* text = GifErrorString(error);
    return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(error);
}

} // namespace

GifWriter::GifWriter(QSize size, const std::vector<QRgb>& palette)
    : m_size(size), m_palette(palette), m_transparent(static_cast<unsigned char>(palette.size())),
      m_shown(static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height())),
      m_line() {
    m_gif = EGifOpen(this, &GifWriter::Append, &m_openError);
    if (!m_gif)
        return;
    EGifSetGifVersion(m_gif, true);
    // A GIF colour table holds a power of two entries, 2 to 256; the rest stay unused. One
    // after the palette's is the transparent one.
    int entries = 2;
    while (entries < 256 && entries < static_cast<int>(palette.size()) + 1)
        entries *= 2;
    // LZW codes start one bit wider than the indices, which take at least two.
    m_codeSize = std::max(2, GifBitSize(entries));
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
    const bool first = m_first;
    m_first = false;
    const QRect area = first ? whole : changed & whole;
    const std::optional<QRect> differs = IndexArea(frame, area, first);
    // A frame that changed nothing still needs an image: one pixel, left as it is.
    const QRect stored = differs.value_or(QRect(0, 0, 1, 1));

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = centiseconds;
    control.TransparentColor = first ? NO_TRANSPARENT_COLOR : m_transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (!Check(EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension),
               error) ||
        !Check(EGifPutImageDesc(m_gif, stored.left(), stored.top(), stored.width(), stored.height(),
                                false, nullptr),
               error))
        return false;
    m_line.clear();
    if (differs) {
        const StoredRows rows{m_indices.data(), area, m_shown.data(), m_size.width(), stored};
        StoreRows(rows, first ? Colours : CheapestWay(rows, m_transparent), m_transparent, m_line);
    } else {
        m_line.push_back(m_transparent);
    }
    Compress();
    return PutCoded(error);
}

std::optional<QRect> GifWriter::IndexArea(const QImage& frame, const QRect& area, bool first) {
    const int width = m_size.width();
    int left = area.right() + 1, right = area.left() - 1, top = -1, bottom = -1;
    m_indices.resize(static_cast<std::size_t>(area.width()) *
                     static_cast<std::size_t>(std::max(0, area.height())));
    // The last colour seen and its index: a line is long runs of one colour.
    QRgb lastColour = m_palette.empty() ? 0 : m_palette.front();
    unsigned char lastIndex = BackgroundIndex;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(frame.constScanLine(y)) + area.left();
        const unsigned char* was = m_shown.data() +
                                   static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   area.left();
        unsigned char* out = m_indices.data() + static_cast<std::size_t>(y - area.top()) *
                                                    static_cast<std::size_t>(area.width());
        for (int x = 0; x < area.width(); ++x) {
            if (in[x] != lastColour) {
                lastColour = in[x];
                lastIndex = IndexOf(lastColour);
            }
            out[x] = lastIndex;
        }
        const int lineLeft = first ? 0 : SameUntil(out, was, 0, area.width());
        if (lineLeft < area.width()) {
            int lineRight = area.width() - 1;
            while (!first && out[lineRight] == was[lineRight])
                --lineRight;
            left = std::min(left, area.left() + lineLeft);
            right = std::max(right, area.left() + lineRight);
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (top < 0)
        return std::nullopt;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool GifWriter::PutCoded(QString* error) {
    // The coded image in blocks of up to 255 bytes, each after its length.
    const std::size_t blocks = (m_coded.size() + 254) / 255;
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::size_t from = block * 255;
        const std::size_t length = std::min<std::size_t>(255, m_coded.size() - from);
        m_block[0] = static_cast<GifByteType>(length);
        std::copy_n(m_coded.begin() + static_cast<std::ptrdiff_t>(from), length, m_block + 1);
        if (!Check(block == 0 ? EGifPutCode(m_gif, m_codeSize, m_block)
                              : EGifPutCodeNext(m_gif, m_block),
                   error))
            return false;
    }
    return Check(EGifPutCodeNext(m_gif, nullptr), error);
}

void GifWriter::Compress() {
    // GIF's LZW, with each code's longer strings found by index: a table of 4096 codes times
    // the few indices, where giflib hashes and clears the table once it is full.
    const int alphabet = 1 << m_codeSize;
    const int clear = alphabet;
    constexpr int MaxCode = 4095;
    m_codes.assign(static_cast<std::size_t>(MaxCode + 1) * static_cast<std::size_t>(alphabet), 0);
    m_coded.clear();
    std::uint32_t bits = 0;
    int pending = 0;
    int width = m_codeSize + 1;
    auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << pending;
        pending += width;
        while (pending >= 8) {
            m_coded.push_back(static_cast<unsigned char>(bits));
            bits >>= 8;
            pending -= 8;
        }
    };
    put(clear);
    int last = clear + 1;
    int current = m_line.front();
    for (std::size_t i = 1; i < m_line.size(); ++i) {
        const int next = m_line[i];
        std::uint16_t& longer =
            m_codes[static_cast<std::size_t>(current) * static_cast<std::size_t>(alphabet) +
                    static_cast<std::size_t>(next)];
        if (longer != 0) {
            current = longer;
            continue;
        }
        put(current);
        // A full table is kept, not cleared: the frames are long runs, which its long strings
        // code best, and starting afresh would learn them again.
        if (last < MaxCode) {
            longer = static_cast<std::uint16_t>(++last);
            if (last >= (1 << width))
                ++width;
        }
        current = next;
    }
    put(current);
    put(clear + 1);
    if (pending > 0)
        m_coded.push_back(static_cast<unsigned char>(bits));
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

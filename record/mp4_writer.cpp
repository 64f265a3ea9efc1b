#include "mp4_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr AVRational Milliseconds{1, 1000};
// 1200 × 1200: the plot at scale 4.
constexpr int LargestFastFrame = 1200 * 1200;

// Level 5.1's limits, in 16 × 16 macroblocks: a frame's, each side's, and a second's.
constexpr std::int64_t MaxFrameBlocks = 36864;
constexpr std::int64_t MaxSideBlocks = 543; // the square root of 8 × MaxFrameBlocks
constexpr std::int64_t MaxBlocksPerSecond = 983040;

std::int64_t Blocks(int pixels) {
    return (pixels + 15) / 16;
}

QString AvReason(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_make_error_string(text, sizeof text, error);
    return QString::fromLocal8Bit(text);
}

bool Fail(int result, QString* error) {
    if (result >= 0)
        return false;
    *error = AvReason(result);
    return true;
}

} // namespace

Mp4Writer::~Mp4Writer() {
    if (m_format) {
        avio_closep(&m_format->pb);
        avformat_free_context(m_format);
    }
    avcodec_free_context(&m_codec);
    avcodec_free_context(&m_sound);
    avcodec_free_context(&m_words);
    av_frame_free(&m_soundFrame);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

bool Mp4Writer::FitsLevel(QSize size) {
    const std::int64_t wide = Blocks(size.width()), high = Blocks(size.height());
    return wide * high <= MaxFrameBlocks && wide <= MaxSideBlocks && high <= MaxSideBlocks;
}

int Mp4Writer::StepsPerFrame(QSize size, int pauseMs) {
    const std::int64_t perFrame = Blocks(size.width()) * Blocks(size.height());
    int steps = 1;
    while (perFrame * 1000 > MaxBlocksPerSecond * steps * pauseMs)
        ++steps;
    return steps;
}

bool Mp4Writer::Open(const QByteArray& path, QSize size, int frameMs, QString* error, bool sound,
                     bool words, std::size_t frames) {
    // The muxer ends a line of words by an empty sample as long as nothing; at a fragment's end
    // it gives that sample a frame's length, which moves the next line. Words keep a whole file.
    m_fragmented = frames > LongestWholeFile && !words;
    // libx264 where FFmpeg has it; otherwise whatever H.264 encoder it has.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) {
        *error = QStringLiteral("this FFmpeg has no H.264 encoder");
        return false;
    }
    if (Fail(avformat_alloc_output_context2(&m_format, nullptr, "mp4", path.constData()), error))
        return false;
    m_stream = avformat_new_stream(m_format, nullptr);
    m_codec = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_stream || !m_codec || !m_frame || !m_packet) {
        *error = AvReason(AVERROR(ENOMEM));
        return false;
    }

    m_codec->width = size.width();
    m_codec->height = size.height();
    m_codec->time_base = Milliseconds;
    // The level is worked out from the rate: that of the shortest frames, not the time base's.
    m_codec->framerate = {1000, frameMs};
    // 4:2:0 plays everywhere, and loses nothing here: grey and black carry no colour, and the
    // brightness keeps every pixel.
    m_codec->pix_fmt = AV_PIX_FMT_YUV420P;
    m_codec->color_range = AVCOL_RANGE_MPEG;
    m_codec->colorspace = AVCOL_SPC_SMPTE170M;
    m_codec->color_primaries = AVCOL_PRI_SMPTE170M;
    m_codec->color_trc = AVCOL_TRC_SMPTE170M;
    // Frames leave the encoder in their own order, each with the time it came with.
    m_codec->max_b_frames = 0;
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // A low constant rate factor keeps one-pixel dots black and the background plain; the
    // frames differ little, so the file stays small. The deblocking filter would smear the dots'
    // sharp edges into their neighbours.
    av_dict_set(&options, "crf", "10", 0);
    av_dict_set(&options, "x264-params", "no-deblock=1:force-cfr=1", 0);
    // Measured on these frames (docs/performance.md): up to scale 4 "fast" makes files a half
    // to a third the size of the quicker presets', at a cost of seconds. Beyond, the encoder's
    // time is most of a recording's, and "ultrafast" with "zerolatency" takes a third of it.
    const bool large = size.width() * size.height() > LargestFastFrame;
    av_dict_set(&options, "preset", large ? "ultrafast" : "fast", 0);
    if (large)
        av_dict_set(&options, "tune", "zerolatency", 0);
    const int opened = avcodec_open2(m_codec, codec, &options);
    av_dict_free(&options);
    if (Fail(opened, error) ||
        Fail(avcodec_parameters_from_context(m_stream->codecpar, m_codec), error))
        return false;
    m_stream->time_base = Milliseconds;
    if (sound && !OpenSound(error))
        return false;
    if (words && !OpenWords(size, error))
        return false;

    if (!WriteHeader(path, error))
        return false;

    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = size.width();
    m_frame->height = size.height();
    m_frame->color_range = AVCOL_RANGE_MPEG;
    m_frame->colorspace = AVCOL_SPC_SMPTE170M;
    return !Fail(av_frame_get_buffer(m_frame, 0), error);
}

bool Mp4Writer::WriteHeader(const QByteArray& path, QString* error) {
    if (Fail(avio_open(&m_format->pb, path.constData(), AVIO_FLAG_WRITE), error))
        return false;
    AVDictionary* muxing = nullptr;
    // The index first, so that a browser starts playing before the file is in. Fragments put
    // the track's header first and each fragment's index before its frames; the header waits
    // for the first fragment, so that it knows where each track starts.
    av_dict_set(
        &muxing, "movflags",
        m_fragmented ? "+frag_keyframe+empty_moov+delay_moov+default_base_moof" : "+faststart", 0);
    av_dict_set(&muxing, "video_track_timescale", "1000", 0);
    const int written = avformat_write_header(m_format, &muxing);
    av_dict_free(&muxing);
    return !Fail(written, error);
}

bool Mp4Writer::OpenSound(QString* error) {
    // FFmpeg's own AAC encoder: every FFmpeg has it.
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec) {
        *error = QStringLiteral("this FFmpeg has no AAC encoder");
        return false;
    }
    m_soundStream = avformat_new_stream(m_format, nullptr);
    m_sound = avcodec_alloc_context3(codec);
    m_soundFrame = av_frame_alloc();
    if (!m_soundStream || !m_sound || !m_soundFrame) {
        *error = AvReason(AVERROR(ENOMEM));
        return false;
    }
    m_sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_sound->sample_rate = SoundRate;
    av_channel_layout_default(&m_sound->ch_layout, 1);
    m_sound->bit_rate = 160000;
    m_sound->time_base = {1, SoundRate};
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The fast coder: on these plain tones the default one's search added half the picture's
    // encoding time again, for nothing audible at this rate.
    AVDictionary* coding = nullptr;
    av_dict_set(&coding, "aac_coder", "fast", 0);
    const int opened = avcodec_open2(m_sound, codec, &coding);
    av_dict_free(&coding);
    if (Fail(opened, error) ||
        Fail(avcodec_parameters_from_context(m_soundStream->codecpar, m_sound), error))
        return false;
    m_soundStream->time_base = {1, SoundRate};
    // The coder's first frame primes it and decodes to silence before the first sample. A whole
    // file's edit list hides it, but readers skip no samples at the start of fragments. There
    // the track starts that frame late and leaves out as many samples, which are silence: every
    // recording's sound starts with the start's silent hold. Each sample keeps its time.
    if (m_fragmented) {
        m_soundSkip = static_cast<std::size_t>(m_sound->initial_padding);
        m_soundPts = m_sound->initial_padding;
    }
    m_soundFrame->format = AV_SAMPLE_FMT_FLTP;
    m_soundFrame->sample_rate = SoundRate;
    m_soundFrame->nb_samples = m_sound->frame_size;
    return !Fail(av_channel_layout_copy(&m_soundFrame->ch_layout, &m_sound->ch_layout), error) &&
           !Fail(av_frame_get_buffer(m_soundFrame, 0), error);
}

bool Mp4Writer::OpenWords(QSize size, QString* error) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MOV_TEXT);
    if (!codec) {
        *error = QStringLiteral("this FFmpeg has no timed-text encoder");
        return false;
    }
    m_wordsStream = avformat_new_stream(m_format, nullptr);
    m_words = avcodec_alloc_context3(codec);
    if (!m_wordsStream || !m_words) {
        *error = AvReason(AVERROR(ENOMEM));
        return false;
    }
    m_words->time_base = Milliseconds;
    m_words->width = size.width();
    m_words->height = size.height();
    // The encoder takes its one style from a subtitle header in the ASS form: white on the
    // picture, at a size a room can read, a line being about a fifteenth of the height.
    const QByteArray header =
        QStringLiteral("[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: %1\r\nPlayResY: %2\r\n\r\n"
                       "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, "
                       "SecondaryColour, OutlineColour, BackColour, Bold, Italic, Underline, "
                       "StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, "
                       "Alignment, MarginL, MarginR, MarginV, Encoding\r\n"
                       "Style: Default,Sans,%3,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,"
                       "1,0,2,10,10,10,0\r\n\r\n[Events]\r\nFormat: Layer, Start, End, Style, "
                       "Name, MarginL, MarginR, MarginV, Effect, Text\r\n")
            .arg(size.width())
            .arg(size.height())
            .arg(std::max(12, size.height() / 15))
            .toUtf8();
    m_words->subtitle_header = static_cast<std::uint8_t*>(av_mallocz(header.size() + 1));
    if (!m_words->subtitle_header) {
        *error = AvReason(AVERROR(ENOMEM));
        return false;
    }
    std::copy(header.begin(), header.end(), m_words->subtitle_header);
    m_words->subtitle_header_size = static_cast<int>(header.size());
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_words->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (Fail(avcodec_open2(m_words, codec, nullptr), error) ||
        Fail(avcodec_parameters_from_context(m_wordsStream->codecpar, m_words), error))
        return false;
    m_wordsStream->time_base = Milliseconds;
    return true;
}

bool Mp4Writer::AddWords(std::int64_t startMs, std::int64_t holdMs, const std::string& line,
                         QString* error) {
    // An ASS event's fields and the text, which the encoder reads literally but for a backslash
    // before n or a brace and a backslash; the run's words hold neither.
    std::string text = "0,0,Default,,0,0,0,," + line;
    AVSubtitleRect rect{};
    rect.type = SUBTITLE_ASS;
    rect.ass = text.data();
    AVSubtitleRect* rects[] = {&rect};
    AVSubtitle subtitle{};
    subtitle.num_rects = 1;
    subtitle.rects = rects;
    subtitle.pts = av_rescale_q(startMs, Milliseconds, AV_TIME_BASE_Q);
    subtitle.end_display_time = static_cast<std::uint32_t>(holdMs);
    // Two bytes of length and the text, and a little for the encoder's own boxes.
    std::vector<std::uint8_t> sample(line.size() * 2 + 1024);
    const int size =
        avcodec_encode_subtitle(m_words, sample.data(), static_cast<int>(sample.size()), &subtitle);
    if (Fail(size, error))
        return false;
    m_packet->data = sample.data();
    m_packet->size = size;
    m_packet->pts = m_packet->dts = startMs;
    m_packet->duration = holdMs;
    m_packet->stream_index = m_wordsStream->index;
    m_packet->flags = AV_PKT_FLAG_KEY;
    av_packet_rescale_ts(m_packet, Milliseconds, m_wordsStream->time_base);
    // The muxer copies a packet that owns no buffer.
    const int written = av_interleaved_write_frame(m_format, m_packet);
    av_packet_unref(m_packet);
    return !Fail(written, error);
}

bool Mp4Writer::AddSound(std::span<const float> samples, QString* error) {
    const std::size_t skipped = std::min(m_soundSkip, samples.size());
    m_soundSkip -= skipped;
    m_pending.insert(m_pending.end(), samples.begin() + static_cast<std::ptrdiff_t>(skipped),
                     samples.end());
    const auto whole = static_cast<std::size_t>(m_sound->frame_size);
    std::size_t sent = 0;
    for (; m_pending.size() - sent >= whole; sent += whole) {
        if (Fail(av_frame_make_writable(m_soundFrame), error))
            return false;
        std::copy_n(m_pending.begin() + static_cast<std::ptrdiff_t>(sent), whole,
                    reinterpret_cast<float*>(m_soundFrame->data[0]));
        if (!SendSound(m_sound->frame_size, error))
            return false;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(sent));
    return true;
}

bool Mp4Writer::SendSound(int samples, QString* error) {
    m_soundFrame->nb_samples = samples;
    m_soundFrame->pts = m_soundPts;
    m_soundPts += samples;
    return Send(m_sound, m_soundStream, m_soundFrame, error);
}

void Mp4Writer::Convert(const QImage& frame, const QRect& area) {
    // BT.601 in the studio range, as the stream says, in the standard's integer form; each
    // colour sample is that of its 2 × 2 block's mean. The area's edges are even.
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        const auto* upper = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        const auto* lower = reinterpret_cast<const QRgb*>(frame.constScanLine(y + 1));
        std::uint8_t* luma0 = m_frame->data[0] + y * m_frame->linesize[0];
        std::uint8_t* luma1 = luma0 + m_frame->linesize[0];
        std::uint8_t* cb = m_frame->data[1] + y / 2 * m_frame->linesize[1];
        std::uint8_t* cr = m_frame->data[2] + y / 2 * m_frame->linesize[2];
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QRgb block[4] = {upper[x], upper[x + 1], lower[x], lower[x + 1]};
            int r = 0, g = 0, b = 0;
            for (int i = 0; i < 4; ++i) {
                const int red = qRed(block[i]), green = qGreen(block[i]), blue = qBlue(block[i]);
                const auto luma = static_cast<std::uint8_t>(
                    ((66 * red + 129 * green + 25 * blue + 128) >> 8) + 16);
                (i < 2 ? luma0 : luma1)[x + (i & 1)] = luma;
                r += red;
                g += green;
                b += blue;
            }
            r = (r + 2) >> 2;
            g = (g + 2) >> 2;
            b = (b + 2) >> 2;
            cb[x / 2] = static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
            cr[x / 2] = static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        }
    }
}

bool Mp4Writer::AddFrame(const QImage& frame, const QRect& changed, std::int64_t startMs,
                         std::int64_t holdMs, QString* error) {
    // The encoder may still hold the last frame; a new buffer then starts as its copy.
    if (Fail(av_frame_make_writable(m_frame), error))
        return false;
    const QRect whole(0, 0, m_frame->width, m_frame->height);
    QRect area = m_first ? whole : changed & whole;
    m_first = false;
    if (!area.isEmpty()) {
        // Out to whole 2 × 2 blocks, which share their colour samples.
        area.setLeft(area.left() & ~1);
        area.setTop(area.top() & ~1);
        area.setRight(area.right() | 1);
        area.setBottom(area.bottom() | 1);
        Convert(frame, area & whole);
    }
    m_frame->pts = startMs;
    m_holds[startMs] = holdMs;
    return Send(m_codec, m_stream, m_frame, error);
}

bool Mp4Writer::Send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame,
                     QString* error) {
    if (Fail(avcodec_send_frame(codec, frame), error))
        return false;
    for (;;) {
        const int received = avcodec_receive_packet(codec, m_packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (Fail(received, error))
            return false;
        const auto hold = m_holds.find(m_packet->pts);
        if (codec == m_codec && hold != m_holds.end()) {
            m_packet->duration = hold->second;
            m_holds.erase(hold);
        }
        av_packet_rescale_ts(m_packet, codec->time_base, stream->time_base);
        m_packet->stream_index = stream->index;
        if (Fail(av_interleaved_write_frame(m_format, m_packet), error))
            return false;
    }
}

bool Mp4Writer::Finish(QString* error) {
    if (m_sound) {
        // The last samples make a shorter frame, so that the sound ends with the picture.
        const int rest = static_cast<int>(m_pending.size());
        if (rest > 0) {
            if (Fail(av_frame_make_writable(m_soundFrame), error))
                return false;
            const bool shorter = m_sound->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
            auto* out = reinterpret_cast<float*>(m_soundFrame->data[0]);
            std::fill_n(out, m_sound->frame_size, 0.0f);
            std::copy(m_pending.begin(), m_pending.end(), out);
            if (!SendSound(shorter ? rest : m_sound->frame_size, error))
                return false;
            m_pending.clear();
        }
        if (!Send(m_sound, m_soundStream, nullptr, error))
            return false;
    }
    if (!Send(m_codec, m_stream, nullptr, error) || Fail(av_write_trailer(m_format), error))
        return false;
    // Write errors stick to the stream; closing flushes what is left.
    if (m_format->pb->error < 0) {
        *error = AvReason(m_format->pb->error);
        return false;
    }
    return !Fail(avio_closep(&m_format->pb), error);
}

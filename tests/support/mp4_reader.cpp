/*
 * Opens a media file with libavformat and turns one of its streams into plain data that tests can
 * compare. Decoding runs through one packet loop that hands frames to a callback; the video reader
 * supplies a callback that copies the brightness plane and converts times to milliseconds. Timed
 * text takes a separate path, which reads the packets' bytes directly and uses no decoder.
 * Failures come back as short strings, so callers check the error before relying on the rest.
 */
#include "mp4_reader.h"

#include <QFile>
#include <cmath>
#include <cstring>

QString DecodeMp4(const QString& path, AVMediaType type, const Mp4FrameHandler& onFrame,
                  Mp4Lengths* lengths) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return QStringLiteral("cannot open");
    avformat_find_stream_info(format, nullptr);
    // The lengths are filled before the wanted stream is looked up, so they are set even when the
    // result is "no such stream".
    if (lengths) {
        lengths->whole = format->duration;
        const auto length = [&](AVMediaType kind, std::int64_t& duration, AVRational& base) {
            const int found = av_find_best_stream(format, kind, -1, -1, nullptr, 0);
            // Without a stream of this kind, the caller's AV_NOPTS_VALUE and time base stay as
            // they were.
            if (found >= 0) {
                duration = format->streams[found]->duration;
                base = format->streams[found]->time_base;
            }
        };
        length(AVMEDIA_TYPE_VIDEO, lengths->video, lengths->videoBase);
        length(AVMEDIA_TYPE_AUDIO, lengths->sound, lengths->soundBase);
    }
    const int index = av_find_best_stream(format, type, -1, -1, nullptr, 0);
    if (index < 0) {
        avformat_close_input(&format);
        return QStringLiteral("no such stream");
    }
    const AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // The same frame is reused, and each receive call drops its previous contents, so a handler
    // must copy what it wants to keep.
    const auto receive = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0)
            onFrame(*decoder, stream->time_base, *frame);
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            receive();
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended; frames it still holds back, for
    // reordering for instance, come out only then.
    avcodec_send_packet(decoder, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return {};
}

DecodedVideo DecodeVideo(const QString& path) {
    DecodedVideo video;
    Mp4Lengths lengths;
    QString format;
    video.error = DecodeMp4(
        path, AVMEDIA_TYPE_VIDEO,
        [&](const AVCodecContext& decoder, AVRational timeBase, const AVFrame& frame) {
            // Noted here and reported after decoding, since the callback cannot stop the loop.
            if (decoder.pix_fmt != AV_PIX_FMT_YUV420P)
                format = "not YUV 4:2:0";
            // With a time base of 1/12800, a timestamp of 512 becomes 40 ms.
            video.startMs.push_back(av_rescale_q(frame.best_effort_timestamp, timeBase, {1, 1000}));
            QImage luma(frame.width, frame.height, QImage::Format_Grayscale8);
            // Copied row by row because linesize may include padding beyond the width, and QImage
            // aligns its own rows separately.
            for (int y = 0; y < frame.height; ++y)
                std::memcpy(luma.scanLine(y), frame.data[0] + y * frame.linesize[0],
                            static_cast<std::size_t>(frame.width));
            video.luma.push_back(luma);
        },
        &lengths);
    // A failure to open the file or find the stream takes precedence over the pixel format.
    if (video.error.isEmpty())
        video.error = format;
    if (lengths.video != AV_NOPTS_VALUE)
        video.lengthMs = av_rescale_q(lengths.video, lengths.videoBase, {1, 1000});
    return video;
}

DecodedWords ReadWords(const QString& path) {
    DecodedWords words;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) {
        words.error = QStringLiteral("cannot open");
        return words;
    }
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
    if (index < 0) {
        words.error = QStringLiteral("no such stream");
    } else if (format->streams[index]->codecpar->codec_id != AV_CODEC_ID_MOV_TEXT) {
        words.error = QStringLiteral("not mov_text");
    } else {
        const AVRational base = format->streams[index]->time_base;
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0) {
            // A sample is the text's length in two bytes, big-endian, then the text; style
            // boxes may follow it.
            if (packet->stream_index == index && packet->size >= 2) {
                const std::size_t length =
                    static_cast<std::size_t>(packet->data[0]) << 8 | packet->data[1];
                // A 12-byte packet can hold at most 10 bytes of text; a larger declared length
                // would read past its end, so that sample is skipped.
                if (length > 0 && length + 2 <= static_cast<std::size_t>(packet->size)) {
                    words.startMs.push_back(av_rescale_q(packet->pts, base, {1, 1000}));
                    words.holdMs.push_back(av_rescale_q(packet->duration, base, {1, 1000}));
                    words.lines.emplace_back(reinterpret_cast<const char*>(packet->data) + 2,
                                             length);
                }
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&format);
    return words;
}

// The weights add up to 219, so black gives 16 and white 16 + 219 = 235; pure red gives 16 + 65 =
// 81.
int StudioLuma(QRgb rgb) {
    return 16 + static_cast<int>(std::lround(
                    (65.481 * qRed(rgb) + 128.553 * qGreen(rgb) + 24.966 * qBlue(rgb)) / 255));
}

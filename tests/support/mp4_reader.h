#pragma once

#include <QImage>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// What an MP4's streams declare of their lengths, each in its own time base; AV_NOPTS_VALUE
// where the file has no such stream or it gives no length.
struct Mp4Lengths {
    std::int64_t video = AV_NOPTS_VALUE;
    AVRational videoBase{0, 1};
    std::int64_t sound = AV_NOPTS_VALUE;
    AVRational soundBase{0, 1};
    // The whole file's, in AV_TIME_BASE units.
    std::int64_t whole = AV_NOPTS_VALUE;
};

// Hands every decoded frame of one stream to the caller, with the decoder and the stream's
// time base.
using Mp4FrameHandler =
    std::function<void(const AVCodecContext& decoder, AVRational timeBase, const AVFrame& frame)>;

// Reads the MP4 (or any file libavformat opens) at `path` through libavformat and decodes its best
// stream of `type` through libavcodec, flushing the decoder at the end. Returns an empty string, or
// what went wrong: "cannot open" or "no such stream". `lengths`, when given, gets the streams'
// lengths.
QString DecodeMp4(const QString& path, AVMediaType type, const Mp4FrameHandler& onFrame,
                  Mp4Lengths* lengths = nullptr);

// The decoded frames of an MP4's video: each one's start and its brightness plane, the length its
// stream declares (-1 when it gives none), and what went wrong, if anything: "cannot open", "no
// such stream" or "not YUV 4:2:0".
struct DecodedVideo {
    std::vector<std::int64_t> startMs;
    std::vector<QImage> luma;
    std::int64_t lengthMs = -1;
    QString error;
};

DecodedVideo DecodeVideo(const QString& path);

// The lines of an MP4's timed-text track (mov_text), as its samples hold them: each line's start
// and length in milliseconds and its UTF-8 text. The empty samples that clear the screen between
// lines are left out. `error` is empty, or "cannot open", "no such stream" or "not mov_text".
struct DecodedWords {
    std::vector<std::int64_t> startMs;
    std::vector<std::int64_t> holdMs;
    std::vector<std::string> lines;
    QString error;
};

DecodedWords ReadWords(const QString& path);

// Brightness in a video's studio range, BT.601.
int StudioLuma(QRgb rgb);

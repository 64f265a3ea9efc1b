#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// An H.264 video in an MP4 file with a variable frame rate: every frame carries its own time
// and length in milliseconds, and the encoder is told the rate of the shortest frames, so that
// the stream's level follows the content. With sound, an AAC track at 48 kHz goes beside it,
// its samples counted from the first frame's time. With words, a timed-text track (mov_text)
// goes beside them, one line a frame.
class Mp4Writer {
public:
    Mp4Writer() = default;
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    // Each returns false with the reason in *error. Frames are RGB32 images of the size given,
    // whose width and height are even; `changed` holds every pixel in which a frame differs
    // from the one before (the first frame is taken whole). Only that rectangle is read.
    // `frameMs` is the shortest frame's length, which sets the declared rate. `frames`, where
    // known, is how many frames will come: more than LongestWholeFile are written in fragments,
    // unless the file has words.
    bool Open(const QByteArray& path, QSize size, int frameMs, QString* error, bool sound = false,
              bool words = false, std::size_t frames = 0);
    bool AddFrame(const QImage& frame, const QRect& changed, std::int64_t startMs,
                  std::int64_t holdMs, QString* error);
    // The next mono samples of the sound track, from -1 to 1; only after Open with sound.
    bool AddSound(std::span<const float> samples, QString* error);
    // One line of the words track, on screen from `startMs` for `holdMs`, in UTF-8; only after
    // Open with words. Lines come in time order; between them the track shows nothing.
    bool AddWords(std::int64_t startMs, std::int64_t holdMs, const std::string& line,
                  QString* error);
    bool Finish(QString* error);

    // Level 5.1 is the highest that Windows' own decoder and phones' hardware decoders take.
    // Whether a frame of this size is within it, and how many steps of `pauseMs` each frame must
    // at least span for the frames' rate to be: 1 unless the frames are large and fast.
    static bool FitsLevel(QSize size);
    static int StepsPerFrame(QSize size, int pauseMs);

    static constexpr int SoundRate = 48000;
    // The loudest sample the sound track is given: -6 dBFS, 3 dB below the window's sound.
    // The AAC coder's error adds to the peak: decoded, a step of close tones given -3 dBFS rose
    // by up to 0.11 of full scale with the default coder, 0.05 with the fast one. With this
    // headroom the decoded track stays under -3 dBFS with either.
    static constexpr float SoundPeak = 0.5012f;
    // The muxer keeps 64 bytes of index for every frame of a whole file until it is closed. A
    // longer recording is written as fragments, each from a key frame to the next, whose index
    // is written out with it; up to this many frames the file stays whole, as every reader
    // knows it best.
    static constexpr std::size_t LongestWholeFile = 16384;

private:
    bool WriteHeader(const QByteArray& path, QString* error);
    bool OpenSound(QString* error);
    bool OpenWords(QSize size, QString* error);
    bool SendSound(int samples, QString* error);
    bool Send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame, QString* error);
    void Convert(const QImage& frame, const QRect& area);

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    // A packet's length, by its time: the muxer needs it for the last frame's hold.
    std::map<std::int64_t, std::int64_t> m_holds;
    bool m_first = true;

    AVCodecContext* m_sound = nullptr;
    AVStream* m_soundStream = nullptr;
    AVFrame* m_soundFrame = nullptr;
    // Samples waiting for a whole encoder frame, and the time of the next one, in samples.
    std::vector<float> m_pending;
    std::int64_t m_soundPts = 0;
    // Leading samples still to be dropped, see OpenSound.
    std::size_t m_soundSkip = 0;
    bool m_fragmented = false;

    AVCodecContext* m_words = nullptr;
    AVStream* m_wordsStream = nullptr;
};

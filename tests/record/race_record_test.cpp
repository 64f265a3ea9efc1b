#include "colors.h"
#include "permutation.h"
#include "qt_test_main.h"
#include "race.h"
#include "record.h"
#include "run_frames.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// A race recorded and read back: each frame's four plots show the race's frame, the holds are
// today's, and a failure leaves no file.
class RaceRecordTest : public QObject {
    Q_OBJECT

private slots:
    void gifShowsEveryRaceFrame();
    void mp4ShowsEveryRaceFrame();
    void unwritableFileLeavesNothing();
};

namespace {

// Where each plot's top-left corner is in the grid, in logical pixels.
QPoint Cell(int racer) {
    return {8 + (racer % 2) * 308, 8 + (racer / 2) * 340};
}

std::vector<std::int32_t> Expected(const Race& race, int racer, std::size_t frame) {
    Replay replay(race.Log(racer));
    replay.MoveTo(race.At(racer, frame).swaps);
    return {replay.State().begin(), replay.State().end()};
}

RecordRequest RaceRequest(const QString& file, RaceMeasure measure, int pause, int scale) {
    RecordRequest request;
    request.file = file;
    request.pause = pause;
    request.scale = scale;
    request.start = TestPermutation(9);
    request.race = true;
    request.measure = measure;
    return request;
}

// Whether the plot at `cell` shows `values`: `dark` tells a dot's pixel from the background's.
template <class Dark>
bool ShowsValues(const QImage& image, QPoint cell, int scale,
                 const std::vector<std::int32_t>& values, Dark dark) {
    for (int x = 0; x < ValueCount; ++x) {
        for (int y = 0; y < ValueCount; ++y) {
            const bool dot = values[static_cast<std::size_t>(x)] == y;
            // The middle of each logical pixel's block.
            const QPoint at = (cell + QPoint(x, y)) * scale + QPoint(scale / 2, scale / 2);
            if (dark(image, at) != dot)
                return false;
        }
    }
    return true;
}

} // namespace

void RaceRecordTest::gifShowsEveryRaceFrame() {
    QTemporaryDir folder;
    const QString file = folder.filePath("race.gif");
    const RecordRequest request = RaceRequest(file, RaceMeasure::Comparisons, 30, 1);
    QCOMPARE(RecordRun(request), 0);
    const Race race(request.start, RaceMeasure::Comparisons);
    const std::vector<TimedFrame> frames = GifFrames(race.LastFrame(), 30);
    // The start, one per race frame, the end.
    QCOMPARE(frames.size(), race.LastFrame() + 2);

    QImageReader reader(file);
    QCOMPARE(reader.imageCount(), static_cast<int>(frames.size()));
    auto black = [](const QImage& image, QPoint at) { return image.pixel(at) == qRgb(0, 0, 0); };
    std::int64_t elapsedMs = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!image.isNull());
        elapsedMs += reader.nextImageDelay();
        const std::size_t frame = std::min(frames[i].state, race.LastFrame());
        for (int racer = 0; racer < RacerCount; ++racer)
            QVERIFY2(ShowsValues(image, Cell(racer), 1, Expected(race, racer, frame), black),
                     qPrintable(QString("GIF frame %1, plot %2").arg(i).arg(racer)));
    }
    QVERIFY(reader.read().isNull());
    QCOMPARE(elapsedMs,
             StartHoldMs + static_cast<std::int64_t>(race.LastFrame()) * 30 + FinalHoldMs);
}

void RaceRecordTest::mp4ShowsEveryRaceFrame() {
    QTemporaryDir folder;
    const QString file = folder.filePath("race.mp4");
    const int pause = 10;
    const RecordRequest request = RaceRequest(file, RaceMeasure::Swaps, pause, 2);
    QCOMPARE(RecordRun(request), 0);
    const Race race(request.start, RaceMeasure::Swaps);
    const std::vector<TimedFrame> expected = VideoFrames(race.LastFrame(), pause);

    AVFormatContext* format = nullptr;
    QVERIFY(avformat_open_input(&format, QFile::encodeName(file).constData(), nullptr, nullptr) ==
            0);
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* decoded = av_frame_alloc();
    std::size_t count = 0;
    std::int64_t startMs = 0;
    QStringList wrong;
    auto dark = [](const QImage& image, QPoint at) { return qGray(image.pixel(at)) < 80; };
    auto receive = [&] {
        while (avcodec_receive_frame(decoder, decoded) == 0) {
            QImage luma(decoded->width, decoded->height, QImage::Format_Grayscale8);
            for (int y = 0; y < decoded->height; ++y)
                std::memcpy(luma.scanLine(y), decoded->data[0] + y * decoded->linesize[0],
                            static_cast<std::size_t>(decoded->width));
            const QImage image = luma.convertToFormat(QImage::Format_RGB32);
            const std::int64_t at =
                av_rescale_q(decoded->best_effort_timestamp, stream->time_base, {1, 1000});
            if (count < expected.size()) {
                if (at != startMs)
                    wrong << QString("frame %1 starts at %2 ms, not %3")
                                 .arg(count)
                                 .arg(at)
                                 .arg(startMs);
                const std::size_t frame = std::min(expected[count].state, race.LastFrame());
                for (int racer = 0; racer < RacerCount; ++racer)
                    if (!ShowsValues(image, Cell(racer), 2, Expected(race, racer, frame), dark))
                        wrong << QString("frame %1, plot %2").arg(count).arg(racer);
                startMs += expected[count].hold;
            }
            ++count;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            receive();
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    receive();
    QCOMPARE(QSize(decoder->width, decoder->height), QSize(624, 688) * 2);
    av_frame_free(&decoded);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    QCOMPARE(count, race.LastFrame() + 2);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join("; ")));
}

void RaceRecordTest::unwritableFileLeavesNothing() {
    QTemporaryDir folder;
    const QString file = folder.filePath("missing/race.gif");
    QCOMPARE(RecordRun(RaceRequest(file, RaceMeasure::Comparisons, 30, 1)), 1);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

SORTVIS_QTEST_MAIN(RaceRecordTest)
#include "race_record_test.moc"

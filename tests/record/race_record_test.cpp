#include "colors.h"
#include "options.h"
#include "paintbox.h"
#include "permutation.h"
#include "plot_values.h"
#include "qt_test_main.h"
#include "race.h"
#include "race_form.h"
#include "record.h"
#include "record_loader.h"
#include "run_frames.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>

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
    void marksAsTheWindowShowsThem_data();
    void marksAsTheWindowShowsThem();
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

// A decoded video frame: its time and its brightness plane.
struct VideoFrame {
    std::int64_t startMs;
    QImage luma;
};

std::vector<VideoFrame> DecodeVideo(const QString& file) {
    std::vector<VideoFrame> frames;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(file).constData(), nullptr, nullptr) != 0)
        return frames;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* decoded = av_frame_alloc();
    auto receive = [&] {
        while (avcodec_receive_frame(decoder, decoded) == 0) {
            QImage luma(decoded->width, decoded->height, QImage::Format_Grayscale8);
            for (int y = 0; y < decoded->height; ++y)
                std::memcpy(luma.scanLine(y), decoded->data[0] + y * decoded->linesize[0],
                            static_cast<std::size_t>(decoded->width));
            frames.push_back(
                {av_rescale_q(decoded->best_effort_timestamp, stream->time_base, {1, 1000}), luma});
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            receive();
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    receive();
    av_frame_free(&decoded);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return frames;
}

// Brightness in a video's studio range, BT.601.
int StudioLuma(QRgb rgb) {
    return 16 + static_cast<int>(std::lround(
                    (65.481 * qRed(rgb) + 128.553 * qGreen(rgb) + 24.966 * qBlue(rgb)) / 255));
}

// Whether a decoded plot's brightness is each wanted pixel's own, nearer it than to the
// brightness of either other colour: background, black, mark.
bool SameBrightness(const QImage& luma, const QImage& want) {
    const int tolerance = 30;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (std::abs(qGray(luma.pixel(x, y)) - StudioLuma(want.pixel(x, y))) > tolerance)
                return false;
    return true;
}

TPaintBox& PlotOf(TRaceForm& form, int racer) {
    TPaintBox* const plots[] = {form.PaintBox1, form.PaintBox2, form.PaintBox3, form.PaintBox4};
    return *plots[racer];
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

    const std::vector<VideoFrame> video = DecodeVideo(file);
    std::int64_t startMs = 0;
    QStringList wrong;
    auto dark = [](const QImage& image, QPoint at) { return qGray(image.pixel(at)) < 80; };
    for (std::size_t count = 0; count < std::min(video.size(), expected.size()); ++count) {
        const QImage image = video[count].luma.convertToFormat(QImage::Format_RGB32);
        if (video[count].startMs != startMs)
            wrong << QString("frame %1 starts at %2 ms, not %3")
                         .arg(count)
                         .arg(video[count].startMs)
                         .arg(startMs);
        const std::size_t frame = std::min(expected[count].state, race.LastFrame());
        for (int racer = 0; racer < RacerCount; ++racer)
            if (!ShowsValues(image, Cell(racer), 2, Expected(race, racer, frame), dark))
                wrong << QString("frame %1, plot %2").arg(count).arg(racer);
        startMs += expected[count].hold;
    }
    QVERIFY(!video.empty());
    QCOMPARE(video.front().luma.size(), QSize(624, 688) * 2);
    QCOMPARE(video.size(), race.LastFrame() + 2);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join("; ")));
}

void RaceRecordTest::marksAsTheWindowShowsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<RaceMeasure>("measure");
    QTest::newRow("gif by comparisons") << "race.gif" << RaceMeasure::Comparisons;
    QTest::newRow("mp4 by swaps") << "race.mp4" << RaceMeasure::Swaps;
}

// With --highlight each plot of a frame marks that sort's moves since the frame before, as the
// race window draws them: a GIF dot for dot, an MP4 with each dot's brightness kept apart.
void RaceRecordTest::marksAsTheWindowShowsThem() {
    QFETCH(QString, name);
    QFETCH(RaceMeasure, measure);
    QTemporaryDir folder;
    const QString file = folder.filePath(name);
    const CommandLine line =
        ParseCommandLine({"sortvis", "--record", file, "--race", "--highlight"});
    QVERIFY2(line.options, qPrintable(line.output));
    RecordRequest request = RecordingOf(*line.options);
    QVERIFY(request.race && request.highlight);
    request.start = TestPermutation(11);
    request.measure = measure;
    request.scale = 1;
    QCOMPARE(RecordRun(request), 0);
    const Race race(request.start, measure);

    // The window's plots at every frame, from its own race on the same data.
    std::vector<std::array<QImage, RacerCount>> window;
    TRaceForm form;
    form.SetPause([] { return 10; });
    form.SetMeasure(measure);
    form.SetHighlight(true);
    form.Load(request.start);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t) {
        std::array<QImage, RacerCount> plots;
        for (int racer = 0; racer < RacerCount; ++racer)
            plots[static_cast<std::size_t>(racer)] =
                PlotOf(form, racer).grab().toImage().convertToFormat(QImage::Format_RGB32);
        window.push_back(plots);
    });
    form.StartRace();
    QCOMPARE(window.size(), race.LastFrame() + 1);

    const std::vector<TimedFrame> frames = name.endsWith(".gif")
                                               ? GifFrames(race.LastFrame(), request.pause)
                                               : VideoFrames(race.LastFrame(), request.pause);
    std::vector<QImage> images;
    if (name.endsWith(".gif")) {
        QImageReader reader(file);
        for (QImage image = reader.read(); !image.isNull(); image = reader.read())
            images.push_back(image.convertToFormat(QImage::Format_RGB32));
    } else {
        for (const VideoFrame& frame : DecodeVideo(file))
            images.push_back(frame.luma);
    }
    QCOMPARE(images.size(), frames.size());
    const QRgb mark = ToQColor(clStepHighlight).rgb();
    std::size_t marked = 0;
    QStringList wrong;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The final hold keeps the last frame and its marks.
        const std::size_t frame = std::min(frames[i].state, race.LastFrame());
        for (int racer = 0; racer < RacerCount; ++racer) {
            const QImage& want = window[frame][static_cast<std::size_t>(racer)];
            const QString mismatch = PlotMismatch(want, Expected(race, racer, frame),
                                                  frame > 0 ? Expected(race, racer, frame - 1)
                                                            : std::vector<std::int32_t>{});
            if (!mismatch.isEmpty())
                wrong
                    << QString("window, frame %1, plot %2: %3").arg(frame).arg(racer).arg(mismatch);
            const QImage got = images[i].copy(QRect(Cell(racer), QSize(ValueCount, ValueCount)));
            if (name.endsWith(".gif") ? got != want : !SameBrightness(got, want))
                wrong << QString("recording frame %1, plot %2").arg(i).arg(racer);
            const auto* pixels = reinterpret_cast<const QRgb*>(want.constBits());
            marked += std::count(pixels, pixels + want.width() * want.height(), mark) > 0;
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join("; ")));
    // Not a test of nothing: most frames move dots in some plot.
    QVERIFY(marked >= frames.size());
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

#include "colors.h"
#include "gif_writer.h"
#include "mp4_reader.h"
#include "options.h"
#include "permutation.h"
#include "qt_test_main.h"
#include "record.h"
#include "record_loader.h"
#include "run_frames.h"
#include "sort_meter.h"
#include "sorts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace {

using State = std::array<std::int32_t, ValueCount>;

// The table's item names.
const char* Names(int algorithm) {
    return AlgorithmName(algorithm);
}

// The states the window shows, taken from the sorts themselves: the start, one per step, and
// the state the run ends on.
std::vector<State> ReferenceStates(int algorithm, const State& start) {
    State a = start;
    std::vector<State> states{a};
    SortMeter meter([&](const SortCounts&) { states.push_back(a); });
    if (algorithm == 0)
        BubbleSort(a, meter);
    if (algorithm == 1)
        ShakerSort(a, meter);
    if (algorithm == 2)
        SelectionSort(a, meter);
    if (algorithm == 3)
        QuickSort(a, 0, ValueCount - 1, meter);
    states.push_back(a);
    return states;
}

// What a frame must show: the window's background with one black scale × scale block per value,
// in the mark colour where `before` holds another value.
QImage ReferenceImage(const State& state, int scale, const State* before = nullptr) {
    QImage image(ValueCount * scale, ValueCount * scale, QImage::Format_RGB32);
    image.fill(ToQColor(clBtnFace));
    const QRgb mark = ToQColor(clStepHighlight).rgb();
    for (int x = 0; x < ValueCount; ++x) {
        const auto i = static_cast<std::size_t>(x);
        const QRgb dot = before && (*before)[i] != state[i] ? mark : qRgb(0, 0, 0);
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
                image.setPixel(x * scale + dx, state[i] * scale + dy, dot);
    }
    return image;
}

// Brightness in a video's studio range, BT.601.
int StudioLuma(QRgb rgb) {
    return 16 + static_cast<int>(std::lround(
                    (65.481 * qRed(rgb) + 128.553 * qGreen(rgb) + 24.966 * qBlue(rgb)) / 255));
}

// A frame as it must appear: which state, and when it ends in exact milliseconds.
struct Expected {
    std::size_t state;
    std::int64_t endMs;
};

// The frames of a recording at a pause. GIFs under 20 ms merge two steps to a frame, the odd
// last step joining the frame before.
std::vector<Expected> ExpectedFrames(std::size_t steps, int pause, bool merged) {
    std::vector<Expected> frames{{0, 1000}};
    const std::size_t per = merged ? 2 : 1;
    for (std::size_t step = per; step <= steps; step += per)
        frames.push_back({step, 1000 + static_cast<std::int64_t>(step) * pause});
    frames.back() = {steps, 1000 + static_cast<std::int64_t>(steps) * pause};
    frames.push_back({steps + 1, frames.back().endMs + 2000});
    return frames;
}

RecordRequest Request(const QString& file, int algorithm, int pause, int scale, unsigned seed) {
    RecordRequest request;
    request.file = file;
    request.algorithm = algorithm;
    request.pause = pause;
    request.scale = scale;
    request.start = TestPermutation(seed);
    return request;
}

// The decoded frames of a video: each one's time and its brightness plane.
struct DecodedVideo {
    std::vector<std::int64_t> startMs;
    std::vector<QImage> luma;
    std::int64_t lengthMs = -1;
    QString error;
};

DecodedVideo Decode(const QString& path) {
    DecodedVideo video;
    Mp4Lengths lengths;
    video.error = DecodeMp4(
        path, AVMEDIA_TYPE_VIDEO,
        [&](const AVCodecContext& decoder, AVRational timeBase, const AVFrame& frame) {
            if (decoder.pix_fmt != AV_PIX_FMT_YUV420P)
                video.error = "not YUV 4:2:0";
            video.startMs.push_back(av_rescale_q(frame.best_effort_timestamp, timeBase, {1, 1000}));
            QImage luma(frame.width, frame.height, QImage::Format_Grayscale8);
            for (int y = 0; y < frame.height; ++y)
                std::memcpy(luma.scanLine(y), frame.data[0] + y * frame.linesize[0],
                            static_cast<std::size_t>(frame.width));
            video.luma.push_back(luma);
        },
        &lengths);
    if (lengths.video != AV_NOPTS_VALUE)
        video.lengthMs = av_rescale_q(lengths.video, lengths.videoBase, {1, 1000});
    return video;
}

// The driver records in a process of its own, as the program will from its command line.
struct Outcome {
    int status;
    QByteArray out;
    QByteArray err;
};

QProcessEnvironment DriverEnvironment(const QTemporaryDir& runtime) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    return environment;
}

QStringList DriverArguments(const QString& file, int algorithm, int pause, int scale) {
    return {file, QString::number(algorithm), QString::number(pause), QString::number(scale), "7"};
}

} // namespace

class RecordTest : public QObject {
    Q_OBJECT

private slots:
    void gifShowsEveryStep_data();
    void gifShowsEveryStep();
    void mp4ShowsEveryStep_data();
    void mp4ShowsEveryStep();
    void sameRequestSameGifBytes();
    void highlightMarksWhatTheWindowShows_data();
    void highlightMarksWhatTheWindowShows();
    void gifKeepsEveryColourOfItsPalette();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();
    void interruptLeavesNoFile_data();
    void interruptLeavesNoFile();
    void recordsWithNoDisplay();
    void stopSignalsLeaveNoFile_data();
    void stopSignalsLeaveNoFile();
    void linkedAndExistingTargetsKeepLinkAndMode_data();
    void linkedAndExistingTargetsKeepLinkAndMode();
    void nameThatIsNotUtf8IsWrittenAsGiven();

private:
    QTemporaryDir m_runtime;
};

void RecordTest::gifShowsEveryStep_data() {
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("scale");
    for (int algorithm = 0; algorithm < SortCount; ++algorithm)
        QTest::addRow("%s at 30 ms, scale 1", Names(algorithm)) << algorithm << 30 << 1;
    QTest::newRow("QuickSort at 30 ms, scale 3") << 3 << 30 << 3;
    QTest::newRow("ShakerSort at 50 ms, scale 3") << 1 << 50 << 3;
    // 25 ms is 2.5 hundredths: the rounding must be carried, not repeated.
    QTest::newRow("SelectionSort at 25 ms, scale 1") << 2 << 25 << 1;
    QTest::newRow("QuickSort at 23 ms, scale 2") << 3 << 23 << 2;
    // Under 20 ms steps merge two to a frame; 299 steps leave an odd one.
    QTest::newRow("BubbleSort at 10 ms, scale 1") << 0 << 10 << 1;
    QTest::newRow("SelectionSort at 15 ms, scale 3") << 2 << 15 << 3;
    // The largest frames, where most of each is left as it was.
    QTest::newRow("ShakerSort at 30 ms, scale 8") << 1 << 30 << 8;
}

void RecordTest::gifShowsEveryStep() {
    QFETCH(int, algorithm);
    QFETCH(int, pause);
    QFETCH(int, scale);
    QTemporaryDir folder;
    const QString file = folder.filePath("run.gif");
    const RecordRequest request = Request(file, algorithm, pause, scale, 11);
    QCOMPARE(RecordRun(request), 0);

    const std::vector<State> states = ReferenceStates(algorithm, request.start);
    const std::size_t steps = states.size() - 2;
    const std::vector<Expected> expected = ExpectedFrames(steps, pause, pause < 20);
    if (pause >= 20)
        QCOMPARE(expected.size(), steps + 2);

    QImageReader reader(file);
    QCOMPARE(reader.imageCount(), static_cast<int>(expected.size()));
    std::int64_t elapsedMs = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!frame.isNull(), qPrintable(QString("frame %1 unreadable").arg(i)));
        const int delay = reader.nextImageDelay();
        QVERIFY2(frame == ReferenceImage(states[expected[i].state], scale),
                 qPrintable(QString("frame %1 is not state %2").arg(i).arg(expected[i].state)));
        // No frame is shorter than viewers keep, and none drifts from its exact end.
        QVERIFY2(delay >= 20, qPrintable(QString("frame %1 lasts %2 ms").arg(i).arg(delay)));
        elapsedMs += delay;
        QVERIFY2(std::abs(elapsedMs - expected[i].endMs) <= 5,
                 qPrintable(QString("frame %1 ends at %2 ms, not %3 ms")
                                .arg(i)
                                .arg(elapsedMs)
                                .arg(expected[i].endMs)));
    }
    QVERIFY(reader.read().isNull());
}

void RecordTest::mp4ShowsEveryStep_data() {
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("scale");
    QTest::newRow("QuickSort at 30 ms, scale 1") << 3 << 30 << 1;
    QTest::newRow("ShakerSort at 10 ms, scale 2") << 1 << 10 << 2;
    QTest::newRow("SelectionSort at 47 ms, scale 3") << 2 << 47 << 3;
    QTest::newRow("ShakerSort at 30 ms, scale 8") << 1 << 30 << 8;
}

void RecordTest::mp4ShowsEveryStep() {
    QFETCH(int, algorithm);
    QFETCH(int, pause);
    QFETCH(int, scale);
    QTemporaryDir folder;
    const QString file = folder.filePath("run.mp4");
    const RecordRequest request = Request(file, algorithm, pause, scale, 5);
    QCOMPARE(RecordRun(request), 0);

    const std::vector<State> states = ReferenceStates(algorithm, request.start);
    const std::size_t steps = states.size() - 2;
    const std::vector<Expected> expected = ExpectedFrames(steps, pause, false);
    const DecodedVideo video = Decode(file);
    QVERIFY2(video.error.isEmpty(), qPrintable(video.error));
    QCOMPARE(video.startMs.size(), steps + 2);
    QCOMPARE(video.lengthMs, expected.back().endMs);

    // Brightness in the video's studio range: black is 16, the background well above it.
    const QColor face = ToQColor(clBtnFace);
    const int backgroundY = 16 + (219 * qGray(face.rgb()) + 127) / 255;
    const int dotY = 16;
    QVERIFY(backgroundY - dotY > 150);
    // Less than half the step from dot to background: a dot missing or misplaced cannot pass.
    const int tolerance = 48;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::int64_t startMs = i == 0 ? 0 : expected[i - 1].endMs;
        QCOMPARE(video.startMs[i], startMs);
        const QImage reference = ReferenceImage(states[expected[i].state], scale);
        const QImage& luma = video.luma[i];
        QCOMPARE(luma.size(), reference.size());
        int worst = 0;
        for (int y = 0; y < luma.height(); ++y) {
            const uchar* line = luma.constScanLine(y);
            const auto* want = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
            for (int x = 0; x < luma.width(); ++x) {
                const int target = qGray(want[x]) == 0 ? dotY : backgroundY;
                worst = std::max(worst, std::abs(line[x] - target));
            }
        }
        QVERIFY2(worst <= tolerance,
                 qPrintable(QString("frame %1 is off by %2 in brightness").arg(i).arg(worst)));
    }
}

void RecordTest::sameRequestSameGifBytes() {
    QTemporaryDir folder;
    auto record = [&](const QString& name, unsigned seed) {
        const QString file = folder.filePath(name);
        if (RecordRun(Request(file, 3, 30, 2, seed)) != 0)
            return QByteArray();
        QFile gif(file);
        return gif.open(QIODevice::ReadOnly) ? gif.readAll() : QByteArray();
    };
    const QByteArray first = record("first.gif", 3);
    QVERIFY(!first.isEmpty());
    QCOMPARE(record("second.gif", 3), first);
    QVERIFY(record("other.gif", 4) != first);
}

void RecordTest::highlightMarksWhatTheWindowShows_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("scale");
    QTest::newRow("gif, QuickSort, scale 1") << "run.gif" << 3 << 30 << 1;
    // Two steps to a frame: each frame marks the step it shows.
    QTest::newRow("gif, ShakerSort at 10 ms, scale 2") << "run.gif" << 1 << 10 << 2;
    QTest::newRow("mp4, QuickSort, scale 1") << "run.mp4" << 3 << 30 << 1;
    QTest::newRow("mp4, SelectionSort, scale 2") << "run.mp4" << 2 << 20 << 2;
}

// Each frame marks the dots its step changed, as the window does: none at the start, and the
// final frame keeps the last step's marks, as the window shows them after the run.
void RecordTest::highlightMarksWhatTheWindowShows() {
    QFETCH(QString, name);
    QFETCH(int, algorithm);
    QFETCH(int, pause);
    QFETCH(int, scale);
    QTemporaryDir folder;
    const QString file = folder.filePath(name);
    const CommandLine line = ParseCommandLine({"sortvis", "--record", file, "--highlight"});
    QVERIFY(line.options && RecordingOf(*line.options).highlight);
    RecordRequest request = Request(file, algorithm, pause, scale, 9);
    request.highlight = true;
    QCOMPARE(RecordRun(request), 0);

    const std::vector<State> states = ReferenceStates(algorithm, request.start);
    const std::size_t steps = states.size() - 2;
    QVERIFY(states.back() == states[steps]);
    auto reference = [&](std::size_t state) {
        if (state == 0)
            return ReferenceImage(states[0], scale);
        const std::size_t shown = std::min(state, steps);
        return ReferenceImage(states[shown], scale, &states[shown - 1]);
    };
    const std::vector<Expected> expected =
        ExpectedFrames(steps, pause, name.endsWith(".gif") && pause < 20);
    const QRgb mark = ToQColor(clStepHighlight).rgb();
    std::size_t markedFrames = 0;

    if (name.endsWith(".gif")) {
        QImageReader reader(file);
        QCOMPARE(reader.imageCount(), static_cast<int>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
            const QImage want = reference(expected[i].state);
            QVERIFY2(frame == want,
                     qPrintable(QString("frame %1 is not state %2").arg(i).arg(expected[i].state)));
            const auto* pixels = reinterpret_cast<const QRgb*>(want.constBits());
            markedFrames += std::count(pixels, pixels + want.width() * want.height(), mark) > 0;
        }
        // Not a test of nothing: late passes may find the data sorted, but most steps move dots.
        QVERIFY(markedFrames >= 20);
        return;
    }

    // A marked dot keeps its own brightness through the encoding, between black and the
    // background, nearer its own than either of theirs.
    const DecodedVideo video = Decode(file);
    QVERIFY2(video.error.isEmpty(), qPrintable(video.error));
    QCOMPARE(video.luma.size(), expected.size());
    const int dotY = StudioLuma(qRgb(0, 0, 0));
    const int markY = StudioLuma(mark);
    const int backgroundY = StudioLuma(ToQColor(clBtnFace).rgb());
    const int tolerance = (std::min(markY - dotY, backgroundY - markY) - 1) / 2;
    QVERIFY2(
        tolerance >= 30,
        qPrintable(
            QString("mark %1, black %2, background %3").arg(markY).arg(dotY).arg(backgroundY)));
    int worstMark = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QImage want = reference(expected[i].state);
        const QImage& luma = video.luma[i];
        QCOMPARE(luma.size(), want.size());
        int worst = 0;
        bool marked = false;
        for (int y = 0; y < luma.height(); ++y) {
            const uchar* line = luma.constScanLine(y);
            const auto* wanted = reinterpret_cast<const QRgb*>(want.constScanLine(y));
            for (int x = 0; x < luma.width(); ++x) {
                const int target = StudioLuma(wanted[x]);
                worst = std::max(worst, std::abs(line[x] - target));
                if (wanted[x] == mark) {
                    marked = true;
                    worstMark = std::max(worstMark, std::abs(line[x] - target));
                }
            }
        }
        markedFrames += marked;
        QVERIFY2(worst <= tolerance,
                 qPrintable(QString("frame %1 is off by %2 in brightness").arg(i).arg(worst)));
    }
    QVERIFY(markedFrames >= 20);
    qInfo(
        "a marked dot's brightness %d, black %d, background %d; a marked dot is off by %d at most",
        markY, dotY, backgroundY, worstMark);
}

void RecordTest::gifKeepsEveryColourOfItsPalette() {
    // Three colours need a four-entry table; each frame stores only what it says changed, at
    // the edges too, and a frame that changed nothing stores one pixel.
    const QRgb grey = ToQColor(clBtnFace).rgb();
    const QRgb black = qRgb(0, 0, 0);
    const QRgb mark = qRgb(200, 30, 40);
    QImage frame(7, 5, QImage::Format_RGB32);
    frame.fill(grey);
    frame.setPixel(3, 2, black);
    struct Change {
        QRect area;
        QList<std::pair<QPoint, QRgb>> pixels;
    };
    const QList<Change> changes = {
        {QRect(0, 0, 7, 5), {}},
        {QRect(1, 1, 3, 2), {{{1, 1}, mark}, {{3, 2}, grey}, {{2, 2}, black}}},
        {QRect(), {}},
        {QRect(6, 4, 1, 1), {{{6, 4}, mark}}},
        {QRect(0, 0, 1, 5), {{{0, 0}, black}, {{0, 4}, mark}}},
    };
    GifWriter gif(frame.size(), {grey, black, mark});
    QList<QImage> expected;
    QString error;
    for (const Change& change : changes) {
        for (const auto& [at, colour] : change.pixels)
            frame.setPixel(at, colour);
        QVERIFY2(gif.AddFrame(frame, change.area, 5, &error), qPrintable(error));
        expected << frame.copy();
    }
    QVERIFY2(gif.Finish(&error), qPrintable(error));

    QTemporaryDir folder;
    QFile file(folder.filePath("marks.gif"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(gif.Bytes().data()),
               static_cast<qint64>(gif.Bytes().size()));
    file.close();
    QImageReader reader(file.fileName());
    QCOMPARE(reader.imageCount(), static_cast<int>(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(reader.read().convertToFormat(QImage::Format_RGB32) == expected[i],
                 qPrintable(QString("frame %1 differs").arg(i)));
}

void RecordTest::failuresLeaveNoFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::newRow("png") << "run.png"
                         << "" << 2 << "use .gif or .mp4";
    QTest::newRow("no extension") << "run"
                                  << "" << 2 << "use .gif or .mp4";
    QTest::newRow("missing folder gif") << "missing/run.gif"
                                        << "" << 1 << "No such file or directory";
    QTest::newRow("missing folder mp4") << "missing/run.mp4"
                                        << "" << 1 << "No such file or directory";
    QTest::newRow("a folder is there") << "taken.gif"
                                       << "" << 1 << "Is a directory";
    QTest::newRow("parent is a file") << "plain/run.mp4"
                                      << "" << 1 << "Not a directory";
    // A file-size limit fails the writes as a full disk does.
    QTest::newRow("full disk gif") << "run.gif"
                                   << "ulimit -f 40" << 1 << "File too large";
    QTest::newRow("full disk mp4") << "run.mp4"
                                   << "ulimit -f 40" << 1 << "File too large";
}

void RecordTest::failuresLeaveNoFile() {
    QFETCH(QString, target);
    QFETCH(QString, limit);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("taken.gif"));
    QFile plain(folder.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QStringList before =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const QString file = folder.filePath(target);
    QProcess driver;
    driver.setProcessEnvironment(DriverEnvironment(m_runtime));
    // The shell ignores SIGXFSZ for the driver, so that an oversized write fails as it would on
    // a full disk instead of killing the process.
    QStringList arguments = {
        "-c", "trap '' XFSZ; " + (limit.isEmpty() ? "" : limit + "; ") + "exec \"$0\" \"$@\"",
        RECORD_DRIVER};
    arguments += DriverArguments(file, 0, 30, 3);
    driver.start("/bin/sh", arguments);
    QVERIFY(driver.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(driver.readAllStandardError());
    QCOMPARE(driver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(driver.exitCode(), status);
    const QStringList lines = err.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty(), "no message");
    QCOMPARE(lines.filter("sortvis: ").size(), 1);
    QVERIFY2(lines.back().startsWith("sortvis: "), qPrintable(err));
    QVERIFY2(lines.back().contains(file), qPrintable(err));
    QVERIFY2(lines.back().contains(reason), qPrintable(err));
    QCOMPARE(driver.readAllStandardOutput(), QByteArray());
    // Nothing new in the folder, not even a temporary file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
    QVERIFY(QFileInfo(folder.filePath("taken.gif")).isDir());
}

void RecordTest::interruptLeavesNoFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("gif") << "run.gif";
    QTest::newRow("mp4") << "run.mp4";
}

void RecordTest::interruptLeavesNoFile() {
    QFETCH(QString, name);
    QTemporaryDir folder;
    QProcess driver;
    driver.setProcessEnvironment(DriverEnvironment(m_runtime));
    // The largest scale makes the longest recording, seconds even on a fast machine.
    driver.start(RECORD_DRIVER, DriverArguments(folder.filePath(name), 0, 50, 8));
    QVERIFY(driver.waitForStarted());
    QByteArray err;
    while (!err.contains("steps\n") && driver.state() == QProcess::Running) {
        driver.waitForReadyRead(100);
        err += driver.readAllStandardError();
    }
    QVERIFY2(err.contains("recording BubbleSort: 299 steps\n"), err.constData());
    ::kill(static_cast<pid_t>(driver.processId()), SIGINT);
    QVERIFY(driver.waitForFinished(120000));
    err += driver.readAllStandardError();
    QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 130,
             err.constData());
    QVERIFY2(err.endsWith("sortvis: interrupted; " + QFile::encodeName(folder.filePath(name)) +
                          " was not written\n"),
             err.constData());
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void RecordTest::recordsWithNoDisplay() {
    QTemporaryDir folder;
    QProcessEnvironment environment = DriverEnvironment(m_runtime);
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    QProcess driver;
    driver.setProcessEnvironment(environment);
    const QString file = folder.filePath("run.gif");
    driver.start(RECORD_DRIVER, DriverArguments(file, 1, 30, 1));
    QVERIFY(driver.waitForFinished(120000));
    QCOMPARE(driver.exitCode(), 0);
    QCOMPARE(driver.readAllStandardError(), QByteArray("recording ShakerSort: 151 steps\n"));
    // 1 s + 151 × 30 ms + 2 s.
    QCOMPARE(QString::fromLocal8Bit(driver.readAllStandardOutput()),
             "wrote " + file + ": 153 frames, 7.530 s\n");
    QVERIFY(QFileInfo(file).size() > 0);
}

void RecordTest::stopSignalsLeaveNoFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QByteArray>("by");
    for (const char* name : {"run.gif", "run.mp4"}) {
        QTest::addRow("SIGTERM, %s", name) << name << SIGTERM << QByteArray(" by SIGTERM");
        QTest::addRow("SIGHUP, %s", name) << name << SIGHUP << QByteArray(" by SIGHUP");
        QTest::addRow("SIGQUIT, %s", name) << name << SIGQUIT << QByteArray(" by SIGQUIT");
    }
}

// The signals that end a program from outside are taken as Ctrl+C is.
void RecordTest::stopSignalsLeaveNoFile() {
    QFETCH(QString, name);
    QFETCH(int, signal);
    QFETCH(QByteArray, by);
    QTemporaryDir folder;
    QProcess driver;
    driver.setProcessEnvironment(DriverEnvironment(m_runtime));
    driver.start(RECORD_DRIVER, DriverArguments(folder.filePath(name), 0, 50, 8));
    QVERIFY(driver.waitForStarted());
    QByteArray err;
    while (!err.contains("steps\n") && driver.state() == QProcess::Running) {
        driver.waitForReadyRead(100);
        err += driver.readAllStandardError();
    }
    QVERIFY2(err.contains("recording BubbleSort: 299 steps\n"), err.constData());
    // Once frames are being written, with the temporary file there.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty() ||
                                 driver.state() != QProcess::Running,
                             60000);
    ::kill(static_cast<pid_t>(driver.processId()), signal);
    QVERIFY(driver.waitForFinished(120000));
    err += driver.readAllStandardError();
    QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 128 + signal,
             err.constData());
    QVERIFY2(err.endsWith("sortvis: interrupted" + by + "; " +
                          QFile::encodeName(folder.filePath(name)) + " was not written\n"),
             err.constData());
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void RecordTest::linkedAndExistingTargetsKeepLinkAndMode_data() {
    // The path given, the file that ends up written (under target/), and its mode.
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("mode");
    for (const char* suffix : {"gif", "mp4"}) {
        QTest::addRow("link to a file of mode 640, %s", suffix)
            << QString("link.%1").arg(suffix) << QString("target/old.%1").arg(suffix) << 0640;
        QTest::addRow("link to a link, %s", suffix)
            << QString("link2.%1").arg(suffix) << QString("target/old.%1").arg(suffix) << 0640;
        QTest::addRow("link to nothing yet, %s", suffix)
            << QString("dangling.%1").arg(suffix) << QString("target/new.%1").arg(suffix) << 0644;
        QTest::addRow("a file of mode 600, %s", suffix)
            << QString("target/private.%1").arg(suffix) << QString("target/private.%1").arg(suffix)
            << 0600;
    }
}

void RecordTest::linkedAndExistingTargetsKeepLinkAndMode() {
    QFETCH(QString, given);
    QFETCH(QString, written);
    QFETCH(int, mode);
    const QString suffix = QFileInfo(given).suffix();
    QTemporaryDir folder;
    const QDir dir(folder.path());
    QVERIFY(dir.mkdir("target"));
    auto make = [&](const QString& name, int fileMode) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        QVERIFY(::chmod(QFile::encodeName(file.fileName()).constData(),
                        static_cast<mode_t>(fileMode)) == 0);
    };
    make("target/old." + suffix, 0640);
    make("target/private." + suffix, 0600);
    // Relative links, read from the folder they are in.
    QVERIFY(QFile::link("target/old." + suffix, dir.filePath("link." + suffix)));
    QVERIFY(QFile::link("link." + suffix, dir.filePath("link2." + suffix)));
    QVERIFY(QFile::link("target/new." + suffix, dir.filePath("dangling." + suffix)));
    const mode_t mask = ::umask(022);
    const int status = RecordRun(Request(dir.filePath(given), 3, 30, 1, 5));
    ::umask(mask);
    QCOMPARE(status, 0);

    // The links are still links, to where they pointed; the file at their end is the recording.
    QCOMPARE(QFileInfo(dir.filePath("link." + suffix)).symLinkTarget(),
             dir.filePath("target/old." + suffix));
    QCOMPARE(QFileInfo(dir.filePath("link2." + suffix)).symLinkTarget(),
             dir.filePath("link." + suffix));
    QVERIFY(QFileInfo(dir.filePath("dangling." + suffix)).isSymLink());
    QFile result(dir.filePath(written));
    QVERIFY(result.open(QIODevice::ReadOnly));
    const QByteArray head = result.read(12);
    QVERIFY2(suffix == "gif" ? head.startsWith("GIF89a") : head.mid(4, 4) == "ftyp",
             head.toHex().constData());
    struct stat status_ {};
    QVERIFY(::stat(QFile::encodeName(result.fileName()).constData(), &status_) == 0);
    QCOMPARE(static_cast<int>(status_.st_mode & 07777), mode);
    // No temporary file left beside the links or the target.
    QCOMPARE(
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System).size(),
        4);
    QStringList targets =
        QDir(dir.filePath("target")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    QCOMPARE(targets.filter(QRegularExpression("^\\.")), QStringList());
}

// The name is bytes from the shell, with a byte that is no UTF-8.
void RecordTest::nameThatIsNotUtf8IsWrittenAsGiven() {
    QTemporaryDir folder;
    QProcess driver;
    driver.setProcessEnvironment(DriverEnvironment(m_runtime));
    driver.setWorkingDirectory(folder.path());
    driver.start(
        "/bin/sh",
        QStringList{"-c", "exec \"$0\" \"$(printf 'bad\\377name.gif')\" 1 30 1 7", RECORD_DRIVER});
    QVERIFY(driver.waitForFinished(120000));
    QCOMPARE(driver.exitCode(), 0);
    QCOMPARE(driver.readAllStandardOutput(),
             QByteArray("wrote bad\xffname.gif: 153 frames, 7.530 s\n"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString()))
        names.push_back(entry.path().filename().native());
    QCOMPARE(names, std::vector<std::string>{"bad\xffname.gif"});
    // Qt's own names cannot reach it.
    std::filesystem::remove(std::filesystem::path(folder.path().toStdString()) / "bad\xffname.gif");
}

SORTVIS_QTEST_MAIN(RecordTest)
#include "record_test.moc"

#include "colors.h"
#include "first_sorts.h"
#include "gif_writer.h"
#include "mp4_reader.h"
#include "options.h"
#include "plot.h"
#include "qt_test_main.h"
#include "race.h"
#include "record.h"
#include "record_loader.h"
#include "role_pixels.h"
#include "run_frames.h"
#include "run_roles.h"
#include "run_states.h"
#include "run_words.h"
#include "sort_items.h"
#include "sort_meter.h"
#include "window_values.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

Q_DECLARE_METATYPE(StepBy)

namespace {

using State = ValueArray;

// The table's item names.
const char* Names(int algorithm) {
    return AlgorithmName(algorithm);
}

// The states the window shows, taken from the sorts themselves: the start, one per step, and
// the state the run ends on.
std::vector<State> ReferenceStates(int algorithm, const State& start) {
    std::vector<State> states = StatesOfRun(algorithm, start).states;
    states.push_back(states.back());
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

// A frame as it must appear: which state, and when it ends in exact milliseconds.
struct Expected {
    std::size_t state;
    std::int64_t endMs;
};

// The frames of a recording at a pause. GIFs under 20 ms merge two steps to a frame, the odd
// last step joining the frame before. An MP4 ends on its final state shown again for one
// frame's length, `repeatMs`, so that the hold survives a copy that drops the last length.
std::vector<Expected> ExpectedFrames(std::size_t steps, int pause, bool merged,
                                     std::int64_t repeatMs = 0) {
    std::vector<Expected> frames{{0, 1000}};
    const std::size_t per = merged ? 2 : 1;
    for (std::size_t step = per; step <= steps; step += per)
        frames.push_back({step, 1000 + static_cast<std::int64_t>(step) * pause});
    frames.back() = {steps, 1000 + static_cast<std::int64_t>(steps) * pause};
    frames.push_back({steps + 1, frames.back().endMs + 2000});
    if (repeatMs > 0) {
        frames.back().endMs -= repeatMs;
        frames.push_back({steps + 1, frames.back().endMs + repeatMs});
    }
    return frames;
}

// The dots that a frame showing `shown` after a frame showing `from` marks: every one that a
// step between them moved, as a value that differs at its index.
State MovedSince(const std::vector<State>& states, std::size_t from, std::size_t shown) {
    State before = states[shown];
    for (std::size_t step = from + 1; step <= shown; ++step)
        for (std::size_t i = 0; i < before.size(); ++i)
            if (states[step - 1][i] != states[step][i])
                before[i] = (states[shown][i] + 1) % ValueCount;
    return before;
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

// H.264's levels: the most macroblocks a frame and a second may hold.
struct Level {
    int idc;
    std::int64_t frameBlocks;
    std::int64_t blocksPerSecond;
};
constexpr Level Levels[] = {
    {10, 99, 1485},        {11, 396, 3000},       {12, 396, 6000},        {13, 396, 11880},
    {20, 396, 11880},      {21, 792, 19800},      {22, 1620, 20250},      {30, 1620, 40500},
    {31, 3600, 108000},    {32, 5120, 216000},    {40, 8192, 245760},     {41, 8192, 245760},
    {42, 8704, 522240},    {50, 22080, 589824},   {51, 36864, 983040},    {52, 36864, 2073600},
    {60, 139264, 4177920}, {61, 139264, 8355840}, {62, 139264, 16711680},
};

// The lowest level that frames of this size at this many milliseconds each fit in.
int LowestLevel(QSize size, std::int64_t frameMs) {
    const std::int64_t wide = (size.width() + 15) / 16, high = (size.height() + 15) / 16;
    for (const Level& level : Levels)
        if (wide * high <= level.frameBlocks && wide * wide <= 8 * level.frameBlocks &&
            high * high <= 8 * level.frameBlocks &&
            wide * high * 1000 <= level.blocksPerSecond * frameMs)
            return level.idc;
    return 0;
}

// What ffprobe says of a file's video stream, as "key=value" lines.
QMap<QString, QString> Probe(const QString& file) {
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                            "stream=level,r_frame_rate,avg_frame_rate,width,height", "-of",
                            "default=noprint_wrappers=1", file});
    QMap<QString, QString> values;
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return values;
    for (const QString& line : QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n'))
        if (const qsizetype equals = line.indexOf('='); equals > 0)
            values[line.left(equals)] = line.mid(equals + 1);
    return values;
}

// The frame rate the stream itself declares, in its sequence header's timing: its
// time_scale / (2 × num_units_in_tick), as ffmpeg's trace of the headers reads them.
std::pair<std::int64_t, std::int64_t> DeclaredRate(const QString& file) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin", "-i", file, "-c", "copy", "-bsf:v", "trace_headers", "-f",
                            "null", "-"});
    if (!ffmpeg.waitForFinished(60000))
        return {0, 0};
    const QString trace = QString::fromLocal8Bit(ffmpeg.readAllStandardError());
    auto field = [&](const QString& name) {
        const QRegularExpressionMatch match =
            QRegularExpression("\\b" + name + "\\s+[01]+ = (\\d+)").match(trace);
        return match.hasMatch() ? match.captured(1).toLongLong() : 0;
    };
    return {field("time_scale"), 2 * field("num_units_in_tick")};
}

// The states a recording by a finer mode shows, found by walking the log one event at a time:
// the start, the state after each event of the mode, the end where other events follow the
// last of them, and the end again for the final hold. `ends` gets the index of the event that
// ends each frame after the start.
std::vector<State> EventStates(const RunLog& run, StepBy mode, std::vector<std::size_t>& ends) {
    using Kind = RunEvent::Kind;
    RunCursor cursor(run);
    auto state = [&] { return State(cursor.State().begin(), cursor.State().end()); };
    std::vector<State> states{state()};
    ends.clear();
    for (std::size_t i = 0; i < run.EventCount(); ++i) {
        const Kind kind = run.Event(i).kind;
        const bool ofMode = mode == StepBy::Moves
                                ? kind == Kind::Swap || kind == Kind::Write
                                : kind == Kind::Comparison || kind == Kind::BitTest;
        if (ofMode || i + 1 == run.EventCount()) {
            cursor.MoveTo(i + 1);
            states.push_back(state());
            ends.push_back(i);
        }
    }
    states.push_back(states.back());
    return states;
}

// Whether a frame holds a dot exactly where each value of `state` is, whatever its colour.
bool ShowsState(const QImage& frame, const State& state) {
    const QRgb face = ToQColor(clBtnFace).rgb();
    const QImage reference = ReferenceImage(state, 1);
    if (frame.size() != reference.size())
        return false;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if ((frame.pixel(x, y) == face) != (reference.pixel(x, y) == face))
                return false;
    return true;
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
    void mp4LevelFollowsTheContent_data();
    void mp4LevelFollowsTheContent();
    void finalHoldSurvivesAReencode();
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
    void brokenPipeDoesNotEndTheRecording_data();
    void brokenPipeDoesNotEndTheRecording();
    void faultLeavesNoFile();
    void linkedAndExistingTargetsKeepLinkAndMode_data();
    void linkedAndExistingTargetsKeepLinkAndMode();
    void nameThatIsNotUtf8IsWrittenAsGiven();
    void fineModesShowEveryEvent_data();
    void fineModesShowEveryEvent();
    void fineModeSaysItsFramesFirst_data();
    void fineModeSaysItsFramesFirst();
    void wordsTrackFollowsTheFrames_data();
    void wordsTrackFollowsTheFrames();
    void wordsNeedAnMp4OfOneRun();
    void fewValuesRecordAsBlocks();

private:
    QTemporaryDir m_runtime;
};

void RecordTest::gifShowsEveryStep_data() {
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("scale");
    for (int algorithm = 0; algorithm < SortCount; ++algorithm)
        QTest::addRow("%s at 30 ms, scale 1", Names(algorithm)) << algorithm << 30 << 1;
    QTest::newRow("QuickSort at 30 ms, scale 3") << SortItem("quick") << 30 << 3;
    QTest::newRow("ShakerSort at 50 ms, scale 3") << SortItem("shaker") << 50 << 3;
    // A class's pace, past the slider: 500 hundredths a step.
    QTest::newRow("QuickSort at 5000 ms, scale 1") << SortItem("quick") << 5000 << 1;
    // 25 ms is 2.5 hundredths: the rounding must be carried, not repeated.
    QTest::newRow("SelectionSort at 25 ms, scale 1") << SortItem("selection") << 25 << 1;
    QTest::newRow("QuickSort at 23 ms, scale 2") << SortItem("quick") << 23 << 2;
    // Under 20 ms steps merge two to a frame; 299 steps leave an odd one.
    QTest::newRow("BubbleSort at 10 ms, scale 1") << SortItem("bubble") << 10 << 1;
    QTest::newRow("SelectionSort at 15 ms, scale 3") << SortItem("selection") << 15 << 3;
    // The largest frames, where most of each is left as it was.
    QTest::newRow("ShakerSort at 30 ms, scale 8") << SortItem("shaker") << 30 << 8;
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
    QTest::newRow("QuickSort at 30 ms, scale 1") << SortItem("quick") << 30 << 1;
    QTest::newRow("ShakerSort at 10 ms, scale 2") << SortItem("shaker") << 10 << 2;
    QTest::newRow("SelectionSort at 47 ms, scale 3") << SortItem("selection") << 47 << 3;
    QTest::newRow("QuickSort at 5000 ms, scale 1") << SortItem("quick") << 5000 << 1;
    QTest::newRow("ShakerSort at 30 ms, scale 8") << SortItem("shaker") << 30 << 8;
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
    // The final state's repeat lasts a step, but at most half the final hold.
    const std::vector<Expected> expected =
        ExpectedFrames(steps, pause, false, std::min(pause, 1000));
    const DecodedVideo video = DecodeVideo(file);
    QVERIFY2(video.error.isEmpty(), qPrintable(video.error));
    // The start, each step, the final state, and the final state again one step before the end.
    QCOMPARE(video.startMs.size(), steps + 3);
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

void RecordTest::mp4LevelFollowsTheContent_data() {
    QTest::addColumn<bool>("race");
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("pause");
    QTest::addColumn<bool>("sound");
    // The highest level the recording may need.
    QTest::addColumn<int>("goal");
    QTest::newRow("QuickSort, scale 1, 30 ms")
        << false << SortItem("quick") << 1 << 30 << false << 31;
    QTest::newRow("BubbleSort, scale 1, 10 ms, sound")
        << false << SortItem("bubble") << 1 << 10 << true << 31;
    QTest::newRow("QuickSort, scale 2, 30 ms, sound")
        << false << SortItem("quick") << 2 << 30 << true << 40;
    QTest::newRow("ShakerSort, scale 2, 10 ms")
        << false << SortItem("shaker") << 2 << 10 << false << 40;
    QTest::newRow("ShakerSort, scale 8, 30 ms, sound")
        << false << SortItem("shaker") << 8 << 30 << true << 51;
    // Too many blocks a second at one step a frame: three steps go to a frame.
    QTest::newRow("ShakerSort, scale 8, 10 ms")
        << false << SortItem("shaker") << 8 << 10 << false << 51;
    QTest::newRow("race by swaps, scale 1, 30 ms") << true << 0 << 1 << 30 << false << 51;
    QTest::newRow("race by swaps, scale 2, 10 ms") << true << 0 << 2 << 10 << false << 51;
}

// The level that ffprobe reads is the lowest that the frames' size and rate need, within
// what most players decode, and the rate it reads is the steps' (or, where steps merge, the
// frames'); the frames keep their own times.
void RecordTest::mp4LevelFollowsTheContent() {
    QFETCH(bool, race);
    QFETCH(int, algorithm);
    QFETCH(int, scale);
    QFETCH(int, pause);
    QFETCH(bool, sound);
    QFETCH(int, goal);
    QTemporaryDir folder;
    const QString file = folder.filePath("run.mp4");
    RecordRequest request = Request(file, algorithm, pause, scale, 5);
    request.race = race;
    // By swaps: the fewer frames, for the same frame size and rate.
    request.measure = RaceMeasure::Swaps;
    request.sound = sound;
    QCOMPARE(RecordRun(request), 0);
    const std::size_t steps = race ? Race(request.start, request.measure).LastFrame()
                                   : ReferenceStates(algorithm, request.start).size() - 2;

    const QMap<QString, QString> probed = Probe(file);
    QVERIFY2(!probed.isEmpty(), "ffprobe (Debian's ffmpeg) read nothing");
    const QSize size(probed["width"].toInt(), probed["height"].toInt());
    QCOMPARE(size, (race ? QSize(624, 712) : QSize(ValueCount, ValueCount)) * scale);
    // As many steps to a frame as the level's blocks a second need, one unless large and fast.
    std::int64_t perFrame = 1;
    while (LowestLevel(size, perFrame * pause) > 51)
        ++perFrame;
    const std::int64_t frameMs = perFrame * pause;
    const int level = probed["level"].toInt();
    QCOMPARE(level, LowestLevel(size, frameMs));
    QVERIFY2(level <= goal, qPrintable(QString("level %1").arg(level)));
    // The stream declares the frames' rate, not the time base's 1,000 a second.
    const auto [ticks, perTicks] = DeclaredRate(file);
    QVERIFY2(perTicks > 0, "no timing in the stream's header");
    QCOMPARE(ticks * frameMs, perTicks * 1000);
    // The rate players work out from the frames' times is the steps' or, merged, less.
    const QStringList rate = probed["r_frame_rate"].split('/');
    QCOMPARE(rate.size(), 2);
    QVERIFY2(rate[0].toLongLong() * pause <= rate[1].toLongLong() * 1000,
             qPrintable(probed["r_frame_rate"]));

    // The start, a frame per perFrame steps from 1 s on, the end twice, one frame apart.
    const DecodedVideo video = DecodeVideo(file);
    QVERIFY2(video.error.isEmpty(), qPrintable(video.error));
    const std::int64_t endMs = 1000 + static_cast<std::int64_t>(steps) * pause + 2000;
    QCOMPARE(video.lengthMs, endMs);
    QCOMPARE(video.startMs.size(), steps / static_cast<std::size_t>(perFrame) + 3);
    QCOMPARE(video.startMs.front(), std::int64_t{0});
    QCOMPARE(video.startMs.back(), endMs - frameMs);
    for (std::size_t i = 1; i < video.startMs.size(); ++i) {
        const std::int64_t ms = video.startMs[i];
        QVERIFY2(ms - video.startMs[i - 1] >= frameMs,
                 qPrintable(QString("frame %1 at %2 ms").arg(i).arg(ms)));
        if (i + 2 < video.startMs.size())
            QVERIFY2(ms >= 1000 && (ms - 1000) % pause == 0,
                     qPrintable(QString("frame %1 at %2 ms").arg(i).arg(ms)));
    }
}

// A copy made by another program, which drops the last frame's length, still holds the final
// state to the end: `ffmpeg -i run.mp4 -an -c:v libvpx-vp9 copy.webm`.
void RecordTest::finalHoldSurvivesAReencode() {
    QTemporaryDir folder;
    const QString file = folder.filePath("run.mp4");
    RecordRequest request = Request(file, SortItem("shaker"), 30, 1, 11);
    request.sound = true;
    QCOMPARE(RecordRun(request), 0);
    const std::int64_t endMs =
        1000 +
        static_cast<std::int64_t>(ReferenceStates(request.algorithm, request.start).size() - 2) *
            30 +
        2000;
    QProcess ffmpeg;
    const QString copy = folder.filePath("copy.webm");
    ffmpeg.start("ffmpeg",
                 {"-nostdin", "-v", "error", "-i", file, "-an", "-c:v", "libvpx-vp9", copy});
    QVERIFY2(ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0,
             ffmpeg.readAllStandardError().constData());

    Mp4Lengths lengths;
    std::int64_t lastStartMs = -1;
    const QString error = DecodeMp4(
        copy, AVMEDIA_TYPE_VIDEO,
        [&](const AVCodecContext&, AVRational timeBase, const AVFrame& frame) {
            lastStartMs = av_rescale_q(frame.best_effort_timestamp, timeBase, {1, 1000});
        },
        &lengths);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const std::int64_t copyMs = av_rescale_q(lengths.whole, {1, AV_TIME_BASE}, {1, 1000});
    // Within a step of the end, where the hold alone would end 2 s early.
    QVERIFY2(std::abs(copyMs - endMs) <= 30,
             qPrintable(QString("the copy lasts %1 ms, not %2 ms").arg(copyMs).arg(endMs)));
    QVERIFY2(lastStartMs >= endMs - 60,
             qPrintable(QString("the copy's last frame starts at %1 ms").arg(lastStartMs)));
}

void RecordTest::sameRequestSameGifBytes() {
    QTemporaryDir folder;
    auto record = [&](const QString& name, unsigned seed) {
        const QString file = folder.filePath(name);
        if (RecordRun(Request(file, SortItem("quick"), 30, 2, seed)) != 0)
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
    // Two steps to a frame: each frame marks both steps' moves.
    QTest::newRow("gif, ShakerSort at 10 ms, scale 2") << "run.gif" << 1 << 10 << 2;
    QTest::newRow("gif, BubbleSort at 10 ms, scale 1") << "run.gif" << 0 << 10 << 1;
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
    const bool merged = name.endsWith(".gif") && pause < 20;
    const std::vector<Expected> expected =
        ExpectedFrames(steps, pause, merged, name.endsWith(".mp4") ? pause : 0);
    // Frame i marks what moved since the last frame that showed other values; the final hold
    // keeps the marks of the frame that first showed them.
    auto fromOf = [&](std::size_t i) {
        const std::size_t shown = std::min(expected[i].state, steps);
        while (i > 0 && std::min(expected[i].state, steps) == shown)
            --i;
        return std::min(expected[i].state, steps);
    };
    auto reference = [&](std::size_t i) {
        const std::size_t shown = std::min(expected[i].state, steps);
        if (shown == 0)
            return ReferenceImage(states[0], scale);
        const State before = MovedSince(states, fromOf(i), shown);
        return ReferenceImage(states[shown], scale, &before);
    };
    const QRgb mark = ToQColor(clStepHighlight).rgb();
    std::size_t markedFrames = 0;

    if (name.endsWith(".gif")) {
        QImageReader reader(file);
        QCOMPARE(reader.imageCount(), static_cast<int>(expected.size()));
        // Frames whose first step moved a dot that the second left: marking the second step
        // alone would leave it black.
        std::size_t firstStepMarks = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
            const QImage want = reference(i);
            QVERIFY2(frame == want,
                     qPrintable(QString("frame %1 is not state %2").arg(i).arg(expected[i].state)));
            const auto* pixels = reinterpret_cast<const QRgb*>(want.constBits());
            markedFrames += std::count(pixels, pixels + want.width() * want.height(), mark) > 0;
            const std::size_t shown = std::min(expected[i].state, steps);
            if (shown > 0 && want != ReferenceImage(states[shown], scale, &states[shown - 1]))
                ++firstStepMarks;
        }
        // Not a test of nothing: late passes may find the data sorted, but most steps move dots.
        QVERIFY(markedFrames >= 20);
        if (merged)
            QVERIFY2(firstStepMarks >= 20, qPrintable(QString::number(firstStepMarks)));
        return;
    }

    // A marked dot keeps its own brightness through the encoding, between black and the
    // background, nearer its own than either of theirs.
    const DecodedVideo video = DecodeVideo(file);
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
        const QImage want = reference(i);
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
    // A link that ends nowhere is kept, not replaced by a file.
    QTest::newRow("a link to itself") << "loop.gif"
                                      << "" << 1 << "Too many levels of symbolic links";
    QTest::newRow("a ring of two links") << "ring1.mp4"
                                         << "" << 1 << "Too many levels of symbolic links";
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
    QVERIFY(QFile::link("loop.gif", folder.filePath("loop.gif")));
    QVERIFY(QFile::link("ring2.mp4", folder.filePath("ring1.mp4")));
    QVERIFY(QFile::link("ring1.mp4", folder.filePath("ring2.mp4")));
    const auto entries = [&] {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    };
    const QStringList before = entries();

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
    QCOMPARE(entries(), before);
    QVERIFY(QFileInfo(folder.filePath("taken.gif")).isDir());
    for (const char* link : {"loop.gif", "ring1.mp4", "ring2.mp4"})
        QVERIFY2(QFileInfo(folder.filePath(link)).isSymLink(), link);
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
        // Every signal that would end the program ends the recording the same way.
        QTest::addRow("SIGUSR1, %s", name) << name << SIGUSR1 << QByteArray(" by SIGUSR1");
        QTest::addRow("SIGALRM, %s", name) << name << SIGALRM << QByteArray(" by SIGALRM");
        QTest::addRow("SIGRTMIN+3, %s", name)
            << name << SIGRTMIN + 3 << QByteArray(" by SIGRTMIN+3");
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

void RecordTest::brokenPipeDoesNotEndTheRecording_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stdoutToo");
    QTest::newRow("stderr, gif") << "run.gif" << false;
    QTest::newRow("stderr, mp4") << "run.mp4" << false;
    QTest::newRow("stdout and stderr, gif") << "run.gif" << true;
}

// As `sortvis --record run.gif 2>&1 >/dev/null | true`: the reader is gone before the first
// line, and every write to the pipe fails.
void RecordTest::brokenPipeDoesNotEndTheRecording() {
    QFETCH(QString, name);
    QFETCH(bool, stdoutToo);
    QTemporaryDir folder;
    int ends[2];
    QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
    ::close(ends[0]);
    QProcess driver;
    driver.setProcessEnvironment(DriverEnvironment(m_runtime));
    driver.setStandardOutputFile(QProcess::nullDevice());
    const int writer = ends[1];
    driver.setChildProcessModifier([writer, stdoutToo] {
        ::dup2(writer, STDERR_FILENO);
        if (stdoutToo)
            ::dup2(writer, STDOUT_FILENO);
    });
    driver.start(RECORD_DRIVER, DriverArguments(folder.filePath(name), 3, 30, 1));
    QVERIFY(driver.waitForFinished(120000));
    ::close(writer);
    QCOMPARE(driver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(driver.exitCode(), 0);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{name});
    QFile result(folder.filePath(name));
    QVERIFY(result.open(QIODevice::ReadOnly));
    const QByteArray head = result.read(12);
    QVERIFY2(name.endsWith(".gif") ? head.startsWith("GIF89a") : head.mid(4, 4) == "ftyp",
             head.toHex().constData());
}

// A crash in the middle of a recording ends the program as it would, without its file.
void RecordTest::faultLeavesNoFile() {
    QTemporaryDir folder;
    QProcess driver;
    driver.setProcessEnvironment(DriverEnvironment(m_runtime));
    // No core file for a crash asked for.
    driver.setChildProcessModifier([] {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
    });
    driver.start(RECORD_DRIVER, DriverArguments(folder.filePath("run.gif"), 0, 50, 8));
    QVERIFY(driver.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty() ||
                                 driver.state() != QProcess::Running,
                             60000);
    ::kill(static_cast<pid_t>(driver.processId()), SIGSEGV);
    QVERIFY(driver.waitForFinished(120000));
    // The sanitizers, where built in, report the fault and exit instead.
    QVERIFY(driver.exitStatus() == QProcess::CrashExit || driver.exitCode() != 0);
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
    const int status = RecordRun(Request(dir.filePath(given), SortItem("quick"), 30, 1, 5));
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
    // Named in messages as the shell quotes it.
    QCOMPARE(driver.readAllStandardOutput(),
             QByteArray("wrote $'bad\\xffname.gif': 153 frames, 7.530 s\n"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString()))
        names.push_back(entry.path().filename().native());
    QCOMPARE(names, std::vector<std::string>{"bad\xffname.gif"});
    // Qt's own names cannot reach it.
    std::filesystem::remove(std::filesystem::path(folder.path().toStdString()) / "bad\xffname.gif");
}

void RecordTest::fineModesShowEveryEvent_data() {
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<StepBy>("mode");
    // Highlighted, each frame's values are in their roles' colours.
    QTest::addColumn<bool>("highlight");
    QTest::newRow("QuickSort, each comparison")
        << SortItem("quick") << StepBy::Comparisons << false;
    QTest::newRow("QuickSort, each swap") << SortItem("quick") << StepBy::Moves << false;
    // A sort that writes, and one whose comparisons are bit tests.
    QTest::newRow("MergeSort, each write") << SortItem("merge") << StepBy::Moves << false;
    QTest::newRow("RadixSort, each bit test") << SortItem("radix") << StepBy::Comparisons << false;
    QTest::newRow("QuickSort, each comparison, in roles")
        << SortItem("quick") << StepBy::Comparisons << true;
    QTest::newRow("MergeSort, each write, in roles") << SortItem("merge") << StepBy::Moves << true;
}

void RecordTest::fineModesShowEveryEvent() {
    QFETCH(int, algorithm);
    QFETCH(StepBy, mode);
    QFETCH(bool, highlight);
    QTemporaryDir folder;
    const QString file = folder.filePath("run.gif");
    RecordRequest request = Request(file, algorithm, 30, 1, 11);
    request.stepBy = mode;
    request.highlight = highlight;
    QCOMPARE(RecordRun(request), 0);

    std::vector<std::size_t> ends;
    const RunLog run = LogRun(algorithm, request.start);
    const std::vector<State> states = EventStates(run, mode, ends);
    const std::size_t events = states.size() - 2;
    // Far more frames than steps: one per event of the mode, held for the pause.
    QVERIFY(events > 600);
    const std::vector<Expected> expected = ExpectedFrames(events, 30, false);
    QImageReader reader(file);
    QCOMPARE(reader.imageCount(), static_cast<int>(expected.size()));
    std::int64_t elapsedMs = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
        elapsedMs += reader.nextImageDelay();
        const std::size_t state = expected[i].state;
        if (highlight && state > 0 && state <= events) {
            // The roles of the events since the frame before, each in its colour.
            const std::size_t from = state > 1 ? ends[state - 2] + 1 : 0;
            const FrameRoles roles = RolesOfFrame(run, from, ends[state - 1] + 1, states[state]);
            const QString mismatch =
                PlotRolesMismatch(frame, states[state], roles.at, HeldLine(roles));
            QVERIFY2(mismatch.isEmpty(),
                     qPrintable(QString("frame %1, in roles: %2").arg(i).arg(mismatch)));
        } else {
            QVERIFY2(ShowsState(frame, states[state]),
                     qPrintable(QString("frame %1 is not state %2").arg(i).arg(state)));
        }
        QVERIFY2(std::abs(elapsedMs - expected[i].endMs) <= 5,
                 qPrintable(QString("frame %1 ends at %2 ms").arg(i).arg(elapsedMs)));
    }
}

void RecordTest::fineModeSaysItsFramesFirst_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("line");
    QTest::newRow("gif") << "run.gif"
                         << "comparisons"
                         << "recording QuickSort, each comparison: ";
    QTest::newRow("mp4") << "run.mp4"
                         << "moves"
                         << "recording QuickSort, each swap or write: ";
}

void RecordTest::fineModeSaysItsFramesFirst() {
    QFETCH(QString, name);
    QFETCH(QString, mode);
    QFETCH(QString, line);
    QTemporaryDir folder;
    const QString file = folder.filePath(name);
    QProcess driver;
    driver.setProcessEnvironment(DriverEnvironment(m_runtime));
    driver.start(RECORD_DRIVER, DriverArguments(file, 3, 30, 1) << mode);
    QVERIFY(driver.waitForStarted());
    QVERIFY(driver.waitForFinished(120000));
    QCOMPARE(driver.exitCode(), 0);
    // One line, said before the first frame is drawn, and nothing else.
    const QString said = QString::fromLocal8Bit(driver.readAllStandardError());
    const QRegularExpressionMatch match =
        QRegularExpression("^" + QRegularExpression::escape(line) + "(\\d+) frames, ([0-9.]+) s\n$")
            .match(said);
    QVERIFY2(match.hasMatch(), qPrintable(said));
    // What it said it would write, it wrote.
    QCOMPARE(QString::fromLocal8Bit(driver.readAllStandardOutput()),
             "wrote " + file + ": " + match.captured(1) + " frames, " + match.captured(2) + " s\n");
    const int frames = match.captured(1).toInt();
    if (name.endsWith(".gif")) {
        QCOMPARE(QImageReader(file).imageCount(), frames);
    } else {
        const DecodedVideo video = DecodeVideo(file);
        QCOMPARE(static_cast<int>(video.startMs.size()), frames);
        QCOMPARE(video.lengthMs, std::llround(match.captured(2).toDouble() * 1000));
    }
}

void RecordTest::wordsTrackFollowsTheFrames_data() {
    QTest::addColumn<StepBy>("mode");
    QTest::newRow("the sort's steps") << StepBy::Steps;
    QTest::newRow("each swap or write") << StepBy::Moves;
    QTest::newRow("each comparison") << StepBy::Comparisons;
}

void RecordTest::wordsTrackFollowsTheFrames() {
    QFETCH(StepBy, mode);
    QTemporaryDir folder;
    const QString file = folder.filePath("run.mp4");
    const int quick = SortItem("quick");
    RecordRequest request = Request(file, quick, 30, 1, 11);
    request.stepBy = mode;
    request.words = true;
    QCOMPARE(RecordRun(request), 0);

    // Each frame's line: the step's, or the words of the event that ends the frame, which
    // belongs to the step after the step ends before it.
    const RunLog run = LogRun(quick, request.start);
    std::vector<std::string> lines;
    if (mode == StepBy::Steps) {
        for (std::int64_t step = 1; step <= run.StepCount(); ++step)
            lines.push_back(StepWords(*SortAt(quick), step, ValueCount, run.StepCount()));
    } else {
        std::vector<std::size_t> ends;
        EventStates(run, mode, ends);
        for (const std::size_t end : ends) {
            std::int64_t step = 1;
            while (step <= run.StepCount() && run.StepEnd(step) <= end)
                ++step;
            lines.push_back(EventWords(run.Event(end), step));
        }
    }
    const DecodedVideo video = DecodeVideo(file);
    QVERIFY2(video.error.isEmpty(), qPrintable(video.error));
    const DecodedWords words = ReadWords(file);
    QVERIFY2(words.error.isEmpty(), qPrintable(words.error));
    // The start, a frame per line, the final hold and its repeat; the holds say nothing.
    QCOMPARE(video.startMs.size(), lines.size() + 3);
    QCOMPARE(words.lines.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        QCOMPARE(words.lines[i], lines[i]);
        // On screen exactly while its frame is.
        QCOMPARE(words.startMs[i], video.startMs[i + 1]);
        QCOMPARE(words.startMs[i] + words.holdMs[i], video.startMs[i + 2]);
    }
}

void RecordTest::wordsNeedAnMp4OfOneRun() {
    QTemporaryDir folder;
    // A GIF has no subtitles, and a race no one run's words: bad input, and no file.
    RecordRequest gif = Request(folder.filePath("run.gif"), SortItem("quick"), 30, 1, 11);
    gif.words = true;
    gif.stepBy = StepBy::Comparisons;
    QCOMPARE(RecordRun(gif), 2);
    RecordRequest race = Request(folder.filePath("race.mp4"), SortItem("bubble"), 30, 1, 11);
    race.race = true;
    race.words = true;
    QCOMPARE(RecordRun(race), 2);
    QVERIFY(QDir(folder.path()).isEmpty());
}

// A class's own values from the command line: each frame the plot of its state, drawn alone,
// seven blocks of 42 × 42 at scale 2.
void RecordTest::fewValuesRecordAsBlocks() {
    QTemporaryDir folder;
    const QString file = folder.filePath("own.gif");
    const CommandLine parsed =
        ParseCommandLine({"sortvis", "--record", file, "--values", "38,27,43,3,9,82,10",
                          "--algorithm", "bubble", "--speed", "30", "--highlight"});
    QVERIFY(parsed.options);
    const RecordRequest request = RecordingOf(*parsed.options);
    QCOMPARE(request.start, (State{38, 27, 43, 3, 9, 82, 10}));
    QCOMPARE(RecordRun(request), 0);
    const std::vector<State> states = ReferenceStates(SortItem("bubble"), request.start);
    QImageReader reader(file);
    QCOMPARE(reader.imageCount(), static_cast<int>(states.size()));
    for (std::size_t i = 0; i < states.size(); ++i) {
        const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
        TCanvas alone(QSize(ValueCount, ValueCount), request.scale);
        alone.Brush.Color = clBtnFace;
        const State before = i == 0                   ? State{}
                             : i + 1 == states.size() ? states[i - 2]
                                                      : states[i - 1];
        DrawPlot(alone, QRect(0, 0, ValueCount, ValueCount), states[i], before);
        QVERIFY2(frame == alone.Image().convertToFormat(QImage::Format_RGB32),
                 qPrintable(QString("frame %1").arg(i)));
        if (i == 0) {
            int black = 0;
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    black += frame.pixel(x, y) == qRgb(0, 0, 0);
            // Seven blocks of 42, each a 41-pixel square beside a pixel's gap, at scale 2.
            QCOMPARE(black, 7 * 82 * 82);
        }
    }
}

SORTVIS_QTEST_MAIN(RecordTest)
#include "record_test.moc"

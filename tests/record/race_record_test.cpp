#include "colors.h"
#include "mp4_reader.h"
#include "options.h"
#include "paintbox.h"
#include "plot_values.h"
#include "qt_test_main.h"
#include "race.h"
#include "race_form.h"
#include "race_grid.h"
#include "record.h"
#include "record_loader.h"
#include "run_frames.h"
#include "window_values.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>

// A race recorded and read back: each frame's four plots show the race's frame, the holds are
// today's, and a failure leaves no file.
class RaceRecordTest : public QObject {
    Q_OBJECT

private slots:
    void gifShowsEveryRaceFrame();
    void mp4ShowsEveryRaceFrame();
    void marksAsTheWindowShowsThem_data();
    void marksAsTheWindowShowsThem();
    void captionNamesTheMeasureAndTheWinner_data();
    void captionNamesTheMeasureAndTheWinner();
    void unwritableFileLeavesNothing_data();
    void unwritableFileLeavesNothing();
    void chosenSortsLaidOutAsTheWindow_data();
    void chosenSortsLaidOutAsTheWindow();
    void oneSwapAFrameFromTheCommandLine();
    void labelsKeepTheirLetterSpacing_data();
    void labelsKeepTheirLetterSpacing();
};

namespace {

// Where each plot's top-left corner is in the grid, in logical pixels: two columns, or three
// for a race of five or six.
QPoint Cell(int racer, int racers = FirstSortCount) {
    const int columns = racers > 4 ? 3 : 2;
    return {8 + (racer % columns) * 308, 8 + (racer / columns) * 340};
}

std::vector<std::int32_t> Expected(const Race& race, int racer, std::size_t frame) {
    RunCursor replay(race.Log(racer));
    replay.MoveTo(race.At(racer, frame).events);
    return {replay.State().begin(), replay.State().end()};
}

// What a plot's marks are counted from when its frame shows race frames `from` + 1 to `frame` at
// once: a value that differs at every index that one of those frames changed.
std::vector<std::int32_t> MovedSince(const Race& race, int racer, std::size_t from,
                                     std::size_t frame) {
    const std::vector<std::int32_t> shown = Expected(race, racer, frame);
    std::vector<std::int32_t> before = shown;
    for (std::size_t f = from + 1; f <= frame; ++f) {
        const std::vector<std::int32_t> was = Expected(race, racer, f - 1);
        const std::vector<std::int32_t> is = Expected(race, racer, f);
        for (std::size_t i = 0; i < before.size(); ++i)
            if (was[i] != is[i])
                before[i] = (shown[i] + 1) % ValueCount;
    }
    return before;
}

// The line under the grid as the recorder must draw it: black pixels on the background.
QImage CaptionImage(const QString& text, int scale) {
    QImage image(QSize(608, 16) * scale, QImage::Format_RGB32);
    image.fill(ToQColor(clBtnFace));
    QPainter painter(&image);
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"});
    font.setPixelSize(11 * scale);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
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
        for (int racer = 0; racer < FirstSortCount; ++racer)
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

    const DecodedVideo video = DecodeVideo(file);
    std::int64_t startMs = 0;
    QStringList wrong;
    auto dark = [](const QImage& image, QPoint at) { return qGray(image.pixel(at)) < 80; };
    for (std::size_t count = 0; count < std::min(video.luma.size(), expected.size()); ++count) {
        const QImage image = video.luma[count].convertToFormat(QImage::Format_RGB32);
        if (video.startMs[count] != startMs)
            wrong << QString("frame %1 starts at %2 ms, not %3")
                         .arg(count)
                         .arg(video.startMs[count])
                         .arg(startMs);
        const std::size_t frame = std::min(expected[count].state, race.LastFrame());
        for (int racer = 0; racer < FirstSortCount; ++racer)
            if (!ShowsValues(image, Cell(racer), 2, Expected(race, racer, frame), dark))
                wrong << QString("frame %1, plot %2").arg(count).arg(racer);
        startMs += expected[count].hold;
    }
    QVERIFY(!video.luma.empty());
    // The grid's 688 rows, then the line that names the measure and the winner.
    QCOMPARE(video.luma.front().size(), QSize(624, 688 + 24) * 2);
    // The start, each race frame, the end, and the end again a frame before it ends.
    QCOMPARE(video.luma.size(), race.LastFrame() + 3);
    QCOMPARE(video.luma.size(), expected.size());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join("; ")));
}

void RaceRecordTest::marksAsTheWindowShowsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<RaceMeasure>("measure");
    QTest::addColumn<int>("pause");
    QTest::newRow("gif by comparisons") << "race.gif" << RaceMeasure::Comparisons << 30;
    QTest::newRow("mp4 by swaps") << "race.mp4" << RaceMeasure::Swaps << 30;
    // Two race frames to a GIF frame: both frames' moves are marked.
    QTest::newRow("gif by swaps at 10 ms") << "race.gif" << RaceMeasure::Swaps << 10;
}

// With --highlight each plot of a frame marks that sort's moves since the frame before, as the
// race window draws them: a GIF dot for dot, an MP4 with each dot's brightness kept apart.
void RaceRecordTest::marksAsTheWindowShowsThem() {
    QFETCH(QString, name);
    QFETCH(RaceMeasure, measure);
    QFETCH(int, pause);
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
    request.pause = pause;
    QCOMPARE(RecordRun(request), 0);
    const Race race(request.start, measure);

    // The window's plots at every frame, from its own race on the same data.
    std::vector<std::array<QImage, FirstSortCount>> window;
    TRaceForm form;
    form.SetPause([] { return 10; });
    form.SetMeasure(measure);
    form.SetHighlight(true);
    form.Load(request.start);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    connect(&form, &TRaceForm::frameShown, this, [&](std::size_t) {
        std::array<QImage, FirstSortCount> plots;
        for (int racer = 0; racer < FirstSortCount; ++racer)
            plots[static_cast<std::size_t>(racer)] =
                PlotOf(form, racer).grab().toImage().convertToFormat(QImage::Format_RGB32);
        window.push_back(plots);
    });
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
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
        for (const QImage& luma : DecodeVideo(file).luma)
            images.push_back(luma);
    }
    QCOMPARE(images.size(), frames.size());
    const QRgb mark = ToQColor(clStepHighlight).rgb();
    std::size_t marked = 0;
    QStringList wrong;
    // The race frame the recording's frame before showed.
    std::size_t from = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The final hold keeps the last frame and its marks.
        const std::size_t frame = std::min(frames[i].state, race.LastFrame());
        if (i > 0 && frame != std::min(frames[i - 1].state, race.LastFrame()))
            from = std::min(frames[i - 1].state, race.LastFrame());
        const bool merged = frame > from + 1;
        for (int racer = 0; racer < FirstSortCount; ++racer) {
            const QImage& want = window[frame][static_cast<std::size_t>(racer)];
            const QString mismatch = PlotMismatch(want, Expected(race, racer, frame),
                                                  frame > 0 ? Expected(race, racer, frame - 1)
                                                            : std::vector<std::int32_t>{});
            if (!mismatch.isEmpty())
                wrong
                    << QString("window, frame %1, plot %2: %3").arg(frame).arg(racer).arg(mismatch);
            const QImage got = images[i].copy(QRect(Cell(racer), QSize(ValueCount, ValueCount)));
            if (merged) {
                // Every dot that either race frame moved is marked.
                const QString missed = PlotMismatch(got, Expected(race, racer, frame),
                                                    MovedSince(race, racer, from, frame));
                if (!missed.isEmpty())
                    wrong
                        << QString("recording frame %1, plot %2: %3").arg(i).arg(racer).arg(missed);
            } else if (name.endsWith(".gif") ? got != want : !SameBrightness(got, want)) {
                wrong << QString("recording frame %1, plot %2").arg(i).arg(racer);
            }
            const auto* pixels = reinterpret_cast<const QRgb*>(want.constBits());
            marked += std::count(pixels, pixels + want.width() * want.height(), mark) > 0;
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join("; ")));
    // Not a test of nothing: most frames move dots in some plot.
    QVERIFY(marked >= frames.size());
}

void RaceRecordTest::captionNamesTheMeasureAndTheWinner_data() {
    QTest::addColumn<RaceMeasure>("measure");
    QTest::addColumn<QString>("name");
    QTest::newRow("by comparisons") << RaceMeasure::Comparisons << "comparisons";
    QTest::newRow("by swaps") << RaceMeasure::Swaps << "swaps";
}

// Under the grid, the measure while the race runs, and the winner too once it is over, in the
// race window title's words.
void RaceRecordTest::captionNamesTheMeasureAndTheWinner() {
    QFETCH(RaceMeasure, measure);
    QFETCH(QString, name);
    QTemporaryDir folder;
    const QString file = folder.filePath("race.gif");
    QCOMPARE(RecordRun(RaceRequest(file, measure, 30, 1)), 0);
    const Race race(RaceRequest(file, measure, 30, 1).start, measure);
    QString winner;
    for (int racer = 0; racer < FirstSortCount; ++racer)
        if (race.Place(racer) == 1)
            winner = AlgorithmItems()[racer];
    const QImage running = CaptionImage("Race by " + name, 1);
    const QImage over =
        CaptionImage("Race by " + name + ", the race is over: " + winner + " won", 1);
    // Not a test of nothing: the font draws, and the two lines differ.
    QVERIFY(running != over && running != CaptionImage("", 1));

    QImageReader reader(file);
    const std::vector<TimedFrame> frames = GifFrames(race.LastFrame(), 30);
    QCOMPARE(reader.imageCount(), static_cast<int>(frames.size()));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(624, 712));
        const QImage& want = frames[i].state >= race.LastFrame() ? over : running;
        QVERIFY2(image.copy(QRect(8, 688, 608, 16)) == want,
                 qPrintable(QString("frame %1's caption").arg(i)));
    }
}

void RaceRecordTest::unwritableFileLeavesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("status");
    QTest::newRow("missing folder") << "missing/race.gif" << 1 << 1;
    // Larger than level 5.1 allows a frame: bad input, before any file is made.
    QTest::newRow("mp4 at scale 5") << "race.mp4" << 5 << 2;
    QTest::newRow("mp4 at scale 8") << "race.mp4" << 8 << 2;
}

void RaceRecordTest::unwritableFileLeavesNothing() {
    QFETCH(QString, name);
    QFETCH(int, scale);
    QFETCH(int, status);
    QTemporaryDir folder;
    const QString file = folder.filePath(name);
    QCOMPARE(RecordRun(RaceRequest(file, RaceMeasure::Comparisons, 30, scale)), status);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void RaceRecordTest::chosenSortsLaidOutAsTheWindow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sorts");
    QTest::addColumn<QSize>("grid");
    QTest::newRow("mp4 of three by swaps") << "race.mp4"
                                           << "shaker,selection,quick" << QSize(624, 712);
    QTest::newRow("gif of two") << "race.gif"
                                << "bubble,quick" << QSize(624, 372);
    QTest::newRow("mp4 of five by swaps") << "race.mp4"
                                          << "quick,insertion,merge,heap,radix" << QSize(932, 712);
    QTest::newRow("gif of six") << "race.gif"
                                << "bubble,quick,insertion,merge,heap,radix" << QSize(932, 712);
}

// --race --sorts records those sorts, the grid laid out as the window lays them out, each
// frame's plots the race's frame.
void RaceRecordTest::chosenSortsLaidOutAsTheWindow() {
    QFETCH(QString, name);
    QFETCH(QString, sorts);
    QFETCH(QSize, grid);
    QTemporaryDir folder;
    const QString file = folder.filePath(name);
    const bool gif = name.endsWith(".gif");
    QStringList line{"sortvis", "--record", file, "--race",  "--sorts",
                     sorts,     "--scale",  "1",  "--speed", "20"};
    if (!gif)
        line << "--race-by"
             << "swaps";
    const CommandLine parsed = ParseCommandLine(line);
    QVERIFY2(parsed.options, qPrintable(parsed.output));
    RecordRequest request = RecordingOf(*parsed.options);
    request.start = TestPermutation(12);
    QCOMPARE(RecordRun(request), 0);
    const Race race(request.start, request.measure, request.sorts);
    QCOMPARE(race.Count(), static_cast<int>(sorts.count(',')) + 1);
    QCOMPARE(RaceGrid::LogicalSize(race.Count()), grid);

    std::vector<QImage> images;
    std::vector<TimedFrame> frames;
    if (gif) {
        frames = GifFrames(race.LastFrame(), request.pause);
        QImageReader reader(file);
        for (QImage image = reader.read(); !image.isNull(); image = reader.read())
            images.push_back(image.convertToFormat(QImage::Format_RGB32));
    } else {
        frames = VideoFrames(race.LastFrame(), request.pause);
        const DecodedVideo video = DecodeVideo(file);
        QVERIFY2(video.error.isEmpty(), qPrintable(video.error));
        for (const QImage& luma : video.luma)
            images.push_back(luma.convertToFormat(QImage::Format_RGB32));
    }
    QCOMPARE(images.size(), frames.size());
    QStringList wrong;
    auto dark = [](const QImage& image, QPoint at) { return qGray(image.pixel(at)) < 80; };
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i].size() != grid)
            wrong << QString("frame %1 is %2 x %3")
                         .arg(i)
                         .arg(images[i].width())
                         .arg(images[i].height());
        const std::size_t frame = std::min(frames[i].state, race.LastFrame());
        for (int racer = 0; racer < race.Count(); ++racer)
            if (!ShowsValues(images[i], Cell(racer, race.Count()), 1, Expected(race, racer, frame),
                             dark))
                wrong << QString("frame %1, plot %2").arg(i).arg(racer);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join("; ")));
    // Under the grid, the winner among these sorts.
    QString winner;
    for (int racer = 0; racer < race.Count(); ++racer)
        if (race.Place(racer) == 1)
            winner = SortAt(race.SortOf(racer))->item;
    if (gif)
        QVERIFY(images.back().copy(QRect(8, grid.height() - 24, 608, 16)) ==
                CaptionImage("Race by comparisons, the race is over: " + winner + " won", 1));
}

void RaceRecordTest::oneSwapAFrameFromTheCommandLine() {
    QTemporaryDir folder;
    const QString file = folder.filePath("race.gif");
    const CommandLine parsed =
        ParseCommandLine({"sortvis", "--record", file, "--race", "--sorts", "quick,merge",
                          "--scale", "1", "--step-by", "moves"});
    QVERIFY2(parsed.options, qPrintable(parsed.output));
    const RecordRequest request = RecordingOf(*parsed.options);
    QCOMPARE(RecordRun(request), 0);
    // One swap a frame for quick sort, two writes for merge sort.
    const Race race(request.start, RaceMeasure::Swaps, request.sorts, StepBy::Moves);
    QCOMPARE(race.PerFrame(), std::int64_t{2});
    const std::vector<TimedFrame> frames = GifFrames(race.LastFrame(), request.pause);
    QImageReader reader(file);
    QCOMPARE(reader.imageCount(), static_cast<int>(frames.size()));
    QCOMPARE(frames.size(), race.LastFrame() + 2);
    const QRgb face = ToQColor(clBtnFace).rgb();
    auto dark = [face](const QImage& image, QPoint at) { return image.pixel(at) != face; };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
        const std::size_t frame = std::min(frames[i].state, race.LastFrame());
        for (int racer = 0; racer < race.Count(); ++racer)
            QVERIFY2(ShowsValues(image, Cell(racer, race.Count()), 1, Expected(race, racer, frame),
                                 dark),
                     qPrintable(QString("GIF frame %1, plot %2").arg(i).arg(racer)));
    }
}

namespace {

// The runs of blank columns between inked ones of `text` drawn in the labels' font at `scale`,
// in pixels, left to right.
std::vector<int> Gaps(const QString& text, int scale) {
    const QFont font = RaceGrid::LabelFont(scale);
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 4 * scale, metrics.height(),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.end();
    std::vector<int> gaps;
    int gap = -1; // none before the first inked column
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            inked = image.pixel(x, y) != qRgb(255, 255, 255);
        if (inked) {
            if (gap > 0)
                gaps.push_back(gap);
            gap = 0;
        } else if (gap >= 0) {
            ++gap;
        }
    }
    return gaps;
}

} // namespace

void RaceRecordTest::labelsKeepTheirLetterSpacing_data() {
    QTest::addColumn<QString>("line");
    for (const char* line : {"Race by comparisons, the race is over: MergeSort won",
                             "3,028 comparisons, 365 swaps, 1,100 writes", "QuickSort: 4th",
                             "InsertionSort: 3rd", "Race by swaps, one a frame"})
        QTest::newRow(line) << QString(line);
}

void RaceRecordTest::labelsKeepTheirLetterSpacing() {
    QFETCH(QString, line);
    // At scale 1 letters stand one or two columns apart and words three or more: a word
    // broken in two ("com parisons") shows as a gap too many.
    const std::vector<int> gaps = Gaps(line, 1);
    const auto wide = std::ranges::count_if(gaps, [](int gap) { return gap >= 3; });
    QCOMPARE(wide, line.count(' '));
}

SORTVIS_QTEST_MAIN(RaceRecordTest)
#include "race_record_test.moc"

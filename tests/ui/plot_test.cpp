/*
 * Checks the plot at two levels: what a TForm1 shows of the shared Values, and what a PlotPainter
 * paints on a bare TCanvas. The form tests that draw fill Values first, then set the canvas brush,
 * call ShowD and read the pixels back. The painter test keeps one canvas from frame to frame and
 * compares it with a canvas drawn afresh by DrawPlot. The last test leaves drawing aside and
 * checks that Application->ProcessMessages delivers posted Qt events.
 */
#include "Unit1.h"
#include "application.h"
#include "colors.h"
#include "frame_recorder.h"
#include "plot.h"
#include "plot_painter.h"
#include "qt_test_main.h"
#include "values.h"
#include "window_values.h"

#include <QImage>
#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

class PlotTest : public QObject {
    Q_OBJECT

private slots:
    void blankUntilTheFirstDrawing();
    void aDotPerValueOnButtonFace();
    void sortedValuesDrawTheDiagonal();
    void oneRepaintPerDrawing();
    void painterDrawsWhatAWholeDrawingWould();
    void processMessagesDeliversPostedEvents();
};

void PlotTest::blankUntilTheFirstDrawing() {
    TForm1 form;
    const QImage plot = GrabPlot(form);
    const QRgb background = form.palette().color(QPalette::Window).rgb();
    for (int y = 0; y < plot.height(); ++y)
        for (int x = 0; x < plot.width(); ++x)
            QCOMPARE(plot.pixel(x, y), background);
}

void PlotTest::aDotPerValueOnButtonFace() {
    TForm1 form;
    GenerateValues();
    // Set before ShowD, since every pixel without a dot is expected to have this colour.
    form.PaintBox1->Canvas().Brush.Color = clBtnFace;
    form.ShowD();

    const QImage plot = GrabPlot(form);
    QCOMPARE(plot.size(), QSize(300, 300));
    const QRgb face = ToQColor(clBtnFace).rgb();
    QCOMPARE(face, form.palette().color(QPalette::Window).rgb());
    // Values holds each of 0 to 299 once, so each row and each column must get exactly one dot.
    // Comparing the black pixels with Values alone would not notice a dot that is missing; these
    // counts do.
    std::vector<int> perRow(300), perColumn(300);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x) {
            const QRgb pixel = plot.pixel(x, y);
            if (pixel == qRgb(0, 0, 0)) {
                // The row is the value itself, counted from the top: a 0 in place 5 is the dot at
                // x = 5, y = 0.
                QCOMPARE(y, Values[static_cast<std::size_t>(x)]);
                ++perRow[static_cast<std::size_t>(y)];
                ++perColumn[static_cast<std::size_t>(x)];
            } else {
                QCOMPARE(pixel, face);
            }
        }
    }
    QVERIFY(std::all_of(perRow.begin(), perRow.end(), [](int n) { return n == 1; }));
    QVERIFY(std::all_of(perColumn.begin(), perColumn.end(), [](int n) { return n == 1; }));
}

void PlotTest::sortedValuesDrawTheDiagonal() {
    TForm1 form;
    std::iota(Values.begin(), Values.end(), 0);
    form.PaintBox1->Canvas().Brush.Color = clBtnFace;
    form.ShowD();

    const QImage plot = GrabPlot(form);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            QCOMPARE(plot.pixel(x, y) == qRgb(0, 0, 0), x == y);
}

void PlotTest::oneRepaintPerDrawing() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Handles paint events left over from showing the window, so that the recorder does not count
    // them as frames of the calls below.
    Application->ProcessMessages();
    FrameRecorder recorder(form);
    GenerateValues();
    // The test runs no event loop between ShowD and the check, so ShowD has to repaint before it
    // returns. A repaint only queued would leave the count one short, and a second one would make
    // it too high.
    for (int call = 1; call <= 5; ++call) {
        form.ShowD();
        QCOMPARE(recorder.frames.size(), static_cast<std::size_t>(call));
        // What reached the screen is the frame just drawn, complete.
        QCOMPARE(recorder.frames.back().values, Values);
    }
}

void PlotTest::painterDrawsWhatAWholeDrawingWould() {
    // Frames of a few swaps each, some with the dots moved since the frame before marked: each
    // frame the painter draws over the last one is the frame drawn whole on a fresh canvas, and
    // every pixel it changed lies in the rectangle it returns.
    struct Frame {
        // Random exchanges made before the frame is drawn; each moves two dots, or none when both
        // places are the same.
        int swaps;
        bool marks;
        TColor brush;
    };
    // The order matters, as each frame is painted over the one before. Frame 4 moves nothing, so
    // the marks of frame 3 have to go although marks are still asked for; frame 6 drops marks
    // altogether; frame 7 changes the brush, which touches the whole background.
    const Frame frames[] = {{0, false, clBtnFace}, {3, false, clBtnFace}, {0, false, clBtnFace},
                            {1, true, clBtnFace},  {0, true, clBtnFace},  {5, true, clBtnFace},
                            {0, false, clBtnFace}, {2, false, clWhite},   {40, true, clWhite}};
    const QSize size(ValueCount, ValueCount);
    for (const int scale : {1, 3}) {
        // The fixed seed, started again for each scale, gives both scales the same values and
        // swaps and makes a failure repeatable.
        std::mt19937 random(7);
        std::vector<std::int32_t> values(ValueCount);
        std::iota(values.begin(), values.end(), 0);
        std::shuffle(values.begin(), values.end(), random);
        std::vector<std::int32_t> before = values;
        TCanvas canvas(size, scale);
        // The painter relies on the canvas still holding its last frame, so each scale gets a new
        // pair of them.
        PlotPainter painter;
        for (std::size_t f = 0; f < std::size(frames); ++f) {
            const Frame& frame = frames[f];
            const QString where = QString("scale %1, frame %2").arg(scale).arg(f);
            // Taken before the swaps, so it holds what the last frame showed; a place where it
            // differs from values is a dot that moved.
            before = values;
            std::uniform_int_distribution<std::size_t> place(0, values.size() - 1);
            for (int swap = 0; swap < frame.swaps; ++swap)
                std::swap(values[place(random)], values[place(random)]);
            const std::span<const std::int32_t> marks = frame.marks
                                                            ? std::span<const std::int32_t>(before)
                                                            : std::span<const std::int32_t>();
            // A deep copy, because the painter draws into the canvas next and the changed pixels
            // are found by comparing the two.
            const QImage last = canvas.Image().copy();
            canvas.Brush.Color = frame.brush;
            const QRect changed = painter.Draw(canvas, size, values, marks);

            TCanvas whole(size, scale);
            whole.Brush.Color = frame.brush;
            DrawPlot(whole, QRect(QPoint(0, 0), size), values, marks);
            QVERIFY2(canvas.Image() == whole.Image(), qPrintable(where));
            // The painter's rectangle is in plot units, the image in device pixels: at scale 3, a
            // 5 x 1 rectangle at (10, 20) covers 15 x 3 pixels at (30, 60). Scaling the size
            // avoids QRect's inclusive bottom right corner.
            const QRect device(changed.topLeft() * scale, changed.size() * scale);
            for (int y = 0; y < last.height(); ++y)
                for (int x = 0; x < last.width(); ++x)
                    if (last.pixel(x, y) != canvas.Image().pixel(x, y))
                        QVERIFY2(device.contains(x, y), qPrintable(where));
            // A frame that changes nothing draws nothing; the first one is drawn whole.
            if (f == 0)
                QCOMPARE(changed, QRect(QPoint(0, 0), size));
            else if (frame.swaps == 0 && !frames[f - 1].marks && !frame.marks)
                QVERIFY2(changed.isEmpty(), qPrintable(where));
        }
    }
}

void PlotTest::processMessagesDeliversPostedEvents() {
    struct Receiver : QObject {
        int received = 0;
        bool event(QEvent* event) override {
            if (event->type() == QEvent::User)
                ++received;
            return QObject::event(event);
        }
    } receiver;
    // The queue owns a posted event and deletes it after delivery, so it must come from new.
    // Nothing arrives until events are processed, and one ProcessMessages call has to deliver
    // both.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    Application->ProcessMessages();
    QCOMPARE(receiver.received, 2);
}

SORTVIS_QTEST_MAIN(PlotTest)
#include "plot_test.moc"

#include "Unit1.h"
#include "application.h"
#include "colors.h"
#include "frame_recorder.h"
#include "qt_test_main.h"
#include "values.h"
#include "window_values.h"

#include <QImage>

class PlotTest : public QObject {
    Q_OBJECT

private slots:
    void blankUntilTheFirstDrawing();
    void aDotPerValueOnButtonFace();
    void sortedValuesDrawTheDiagonal();
    void oneRepaintPerDrawing();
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
    form.PaintBox1->Canvas().Brush.Color = clBtnFace;
    form.ShowD();

    const QImage plot = GrabPlot(form);
    QCOMPARE(plot.size(), QSize(300, 300));
    const QRgb face = ToQColor(clBtnFace).rgb();
    QCOMPARE(face, form.palette().color(QPalette::Window).rgb());
    std::vector<int> perRow(300), perColumn(300);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x) {
            const QRgb pixel = plot.pixel(x, y);
            if (pixel == qRgb(0, 0, 0)) {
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
    Values = Diagonal();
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
    Application->ProcessMessages();
    FrameRecorder recorder(form);
    GenerateValues();
    for (int call = 1; call <= 5; ++call) {
        form.ShowD();
        QCOMPARE(recorder.frames.size(), static_cast<std::size_t>(call));
        // What reached the screen is the frame just drawn, complete.
        QCOMPARE(recorder.frames.back().values, Values);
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
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    Application->ProcessMessages();
    QCOMPARE(receiver.received, 2);
}

SORTVIS_QTEST_MAIN(PlotTest)
#include "plot_test.moc"

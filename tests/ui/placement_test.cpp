#include "Unit1.h"
#include "placement.h"
#include "program_window.h"
#include "qt_test_main.h"
#include "race_form.h"

#include <QScreen>
#include <map>

// Run on offscreen screens of several sizes and scales: the window keeps its designed place
// where it fits, and moves the least distance onto the screen where it does not.
class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void fitOnScreen_data();
    void fitOnScreen();
    void windowOnThisScreen();
    void besideTheMainWindow_data();
    void besideTheMainWindow();
    void raceWindowBesideTheMainWindow();
    void besideWithThePlotAndButtonsInView_data();
    void besideWithThePlotAndButtonsInView();
};

void PlacementTest::fitOnScreen_data() {
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("place");
    const QSize window(347, 491); // as openbox frames it
    QTest::newRow("fits") << window << QRect(0, 0, 1024, 768) << QPoint(317, 145);
    QTest::newRow("fits exactly") << window << QRect(0, 0, 664, 636) << QPoint(317, 145);
    QTest::newRow("one pixel short") << window << QRect(0, 0, 663, 635) << QPoint(316, 144);
    QTest::newRow("netbook, too short") << window << QRect(0, 0, 1024, 600) << QPoint(317, 109);
    QTest::newRow("panel on top") << window << QRect(0, 24, 1024, 576) << QPoint(317, 109);
    QTest::newRow("panel on the left") << window << QRect(400, 0, 624, 768) << QPoint(400, 145);
    QTest::newRow("scale 2 on 1280 x 1024")
        << QSize(347, 481) << QRect(0, 0, 640, 512) << QPoint(293, 31);
    QTest::newRow("higher than the screen") << window << QRect(0, 0, 1024, 400) << QPoint(317, 0);
    QTest::newRow("larger than the screen") << window << QRect(0, 0, 320, 240) << QPoint(0, 0);
    QTest::newRow("larger, second screen")
        << window << QRect(1024, 100, 320, 240) << QPoint(1024, 100);
    QTest::newRow("screen left of the origin")
        << window << QRect(-800, 0, 800, 600) << QPoint(-347, 109);
}

void PlacementTest::fitOnScreen() {
    QFETCH(QSize, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, place);
    QCOMPARE(FitOnScreen(QPoint(317, 145), frame, available), place);
}

void PlacementTest::windowOnThisScreen() {
    // The offscreen platform frames a window with 2 device pixels on each side.
    // Screens are named by their size in device pixels and their scale. Scaled, the window
    // keeps a logical pixel more from the edges it is moved to, for the rounding of the screen
    // (at 3 to 427 x 341 logical pixels) and of the frame.
    const std::map<QString, QPoint> expected = {
        {"800x800@1", {317, 145}},  {"320x240@1", {0, 0}},    {"1024x600@1", {317, 126}},
        {"1280x1024@2", {292, 39}}, {"1280x1024@3", {79, 0}}, {"1920x1080@1", {317, 145}},
    };
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY2(expected.count(screen->name()), qPrintable("no expectation for " + screen->name()));

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(345, 470));
    const QRect frame = form.frameGeometry();
    QVERIFY(frame.size() != form.size());
    QCOMPARE(frame.topLeft(), expected.at(screen->name()));
    // Never above or left of the area, where the title bar would be lost.
    const QRect available = screen->availableGeometry();
    QVERIFY(frame.top() >= available.top() && frame.left() >= available.left());
    if (frame.width() <= available.width() && frame.height() <= available.height())
        QVERIFY(available.contains(frame));
}

void PlacementTest::besideTheMainWindow_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("place");
    // The main window's frame at its designed place, the race window's as openbox frames them.
    QTest::newRow("room on the right") << QRect(0, 0, 1920, 1080) << QPoint(666, 145);
    QTest::newRow("room on the right, exactly") << QRect(0, 0, 1342, 900) << QPoint(666, 145);
    QTest::newRow("room on the left only") << QRect(-700, 0, 1366, 900) << QPoint(-359, 145);
    QTest::newRow("too short: as high as it fits") << QRect(0, 0, 1920, 800) << QPoint(666, 72);
    QTest::newRow("no room on either side: the larger one, at the edge")
        << QRect(0, 0, 1024, 768) << QPoint(348, 40);
    QTest::newRow("more room on the left") << QRect(0, 0, 900, 900) << QPoint(0, 145);
}

void PlacementTest::besideTheMainWindow() {
    QFETCH(QRect, available);
    QFETCH(QPoint, place);
    QCOMPARE(PlaceBeside(QRect(317, 145, 349, 474), QSize(676, 728), available), place);
}

// On every screen the race window opens where PlaceBeside puts it, and beside the main window,
// not over it, where the screen is large enough for both.
void PlacementTest::raceWindowBesideTheMainWindow() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TRaceForm race;
    race.Load(std::vector<std::int32_t>(Values.begin(), Values.end()));
    ShowBeside(race, form);
    QVERIFY(QTest::qWaitForWindowExposed(&race));
    const QRect available = form.screen()->availableGeometry();
    QTRY_COMPARE(race.frameGeometry().topLeft(),
                 PlaceBeside(form.frameGeometry(), race.frameGeometry().size(), available));
    const QRect frame = race.frameGeometry();
    if (form.frameGeometry().width() + frame.width() <= available.width() &&
        frame.height() <= available.height())
        QVERIFY(!frame.intersects(form.frameGeometry()));
}

void PlacementTest::besideWithThePlotAndButtonsInView_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("narrows");
    QTest::addColumn<QPoint>("main");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<int>("width");
    // The main window's frame at its designed place, the words window's and the race window's
    // as openbox frames them.
    const QSize words(764, 584);
    const QSize race(676, 728);
    QTest::newRow("words, 1280 x 1024: the main window moves left to make room")
        << QRect(0, 0, 1280, 1024) << words << true << QPoint(189, 145) << QPoint(516, 145) << 764;
    QTest::newRow("words, 1024 x 768: the main window at the edge, the words narrower")
        << QRect(0, 0, 1024, 768) << words << true << QPoint(0, 145) << QPoint(349, 145) << 675;
    QTest::newRow("race, 1280 x 1024")
        << QRect(0, 0, 1280, 1024) << race << false << QPoint(277, 145) << QPoint(604, 145) << 676;
    QTest::newRow("race, 1024 x 768: over the main window's frame, not its plot")
        << QRect(0, 0, 1024, 768) << race << false << QPoint(21, 145) << QPoint(348, 40) << 676;
    QTest::newRow("room on the right: nothing moves")
        << QRect(0, 0, 1920, 1080) << words << true << QPoint(317, 145) << QPoint(666, 145) << 764;
}

void PlacementTest::besideWithThePlotAndButtonsInView() {
    QFETCH(QRect, available);
    QFETCH(QSize, window);
    QFETCH(bool, narrows);
    QFETCH(QPoint, main);
    QFETCH(QPoint, place);
    QFETCH(int, width);
    const QRect frame(317, 145, 349, 474);
    // The plot's bevel and the buttons, inside the frame's border.
    const QRect keep(342, 251, 302, 357);
    const SideBySide arranged = ArrangeBeside(frame, keep, window, available, narrows);
    QCOMPARE(arranged.beside, main);
    QCOMPARE(arranged.window, place);
    QCOMPARE(arranged.width, width);
    const QRect shown(arranged.window, QSize(arranged.width, window.height()));
    QVERIFY(available.contains(QRect(arranged.beside, frame.size())));
    QVERIFY(!shown.intersects(keep.translated(arranged.beside - frame.topLeft())));
}

SORTVIS_QTEST_MAIN(PlacementTest)
#include "placement_test.moc"

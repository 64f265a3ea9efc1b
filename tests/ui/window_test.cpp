/*
 * Checks the main window as a user meets it: its fixed geometry and captions, the slider and
 * selector, keyboard focus, which controls are enabled in each state, and the names given to
 * screen readers. Each test builds its own TForm1, so no control state carries over, while the
 * data being sorted is the global Values. Tests that need a run first press "Random", because
 * "Start" is disabled until there is data. They then attach a FrameRecorder, whose onFrame lowers
 * the slider to keep the run short, press "Start" and wait until Running() is false before
 * checking the outcome.
 */
#include "Unit1.h"
#include "frame_recorder.h"
#include "qt_test_main.h"
#include "sort_items.h"
#include "values.h"
#include "window_values.h"

#include <QAccessible>
#include <QComboBox>
#include <QTimer>

// Qt Test calls the private slots in the order declared. A slot whose name ends in _data is not a
// test itself: it fills the table of rows for the slot it is named after, which then runs once per
// row.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowAsDesigned();
    void controlsAsDesigned();
    void sliderAsDesigned();
    void selectorAsDesigned();
    void tabOrderAndFocus();
    void focusStaysOnAnEnabledControl_data();
    void focusStaysOnAnEnabledControl();
    void stateTable_data();
    void stateTable();
    void selectorKeepsItsChoice();
    void everyControlHasAnAccessibleName();
    void labelsNameTheirControls();
};

// The form is never shown here, so the position and size read are those the constructor set,
// before a window manager can move or resize anything.
void WindowTest::windowAsDesigned() {
    TForm1 form;
    QCOMPARE(form.size(), QSize(345, 470));
    // Minimum and maximum equal to the size are what keep the user from resizing the window.
    QCOMPARE(form.minimumSize(), QSize(345, 470));
    QCOMPARE(form.maximumSize(), QSize(345, 470));
    QCOMPARE(form.pos(), QPoint(317, 145));
    QVERIFY(form.windowTitle().startsWith("Visualization"));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.palette().color(QPalette::Window), ToQColor(clBtnFace));
    QCOMPARE(form.font().pixelSize(), 11);
    QCOMPARE(form.font().families().value(0), QString("MS Sans Serif"));
    QVERIFY(!form.windowIcon().isNull());
}

void WindowTest::controlsAsDesigned() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    struct Expected {
        QWidget* widget;
        QRect geometry;
        QString caption;
        bool enabled;
    };
    // Geometry is relative to the window. Bevel1 frames the plot with one pixel on each side: it
    // starts at 23 where PaintBox1 starts at 24, and is 302 wide against 300.
    const Expected table[] = {
        {form.BitBtn1, {24, 104, 137, 25}, "Random", true},
        {form.PaintBox1, {24, 160, 300, 300}, {}, true},
        {form.Bevel1, {23, 159, 302, 302}, {}, true},
        {form.BitBtn2, {187, 104, 137, 25}, "Start", false},
        {form.TrackBar1, {180, 56, 150, 25}, {}, true},
        {form.Label1, {104, 64, 37, 13}, "Speed :", true},
        {form.Label2, {176, 80, 19, 13}, "max", true},
        {form.Label3, {320, 80, 16, 13}, "min", true},
        {form.ComboBox1, {187, 16, 137, 21}, "BubbleSort", true},
        {form.Label4, {40, 24, 105, 13}, " Select type of sorting:", true},
    };
    // The fields are declared in the designed order, which is also their stacking order.
    QWidgetList children;
    // children() also returns objects that are not widgets, so those are filtered out before the
    // order is compared.
    for (QObject* child : form.children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            children.append(widget);
    // Equal counts catch a widget added to the window without a row here, and keep the index into
    // children in range below.
    QCOMPARE(children.size(), static_cast<qsizetype>(std::size(table)));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const Expected& row = table[i];
        QCOMPARE(children[static_cast<qsizetype>(i)], row.widget);
        if (auto* label = qobject_cast<QLabel*>(row.widget)) {
            // Labels size themselves to their caption in the font at hand.
            QCOMPARE(label->pos(), row.geometry.topLeft());
            // For a label the row's width and height are therefore not compared, only its top left
            // corner.
            QCOMPARE(label->size(), label->sizeHint());
            QCOMPARE(label->text(), row.caption);
        } else {
            QCOMPARE(row.widget->geometry(), row.geometry);
        }
        if (auto* button = qobject_cast<QPushButton*>(row.widget))
            QCOMPARE(button->text(), row.caption);
        QCOMPARE(row.widget->isEnabled(), row.enabled);
    }
}

void WindowTest::sliderAsDesigned() {
    TForm1 form;
    TTrackBar* slider = form.TrackBar1;
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->minimum(), 10);
    QCOMPARE(slider->maximum(), 50);
    QCOMPARE(slider->value(), 30);
    QCOMPARE(slider->tickPosition(), QSlider::TicksBelow);
    QCOMPARE(slider->tickInterval(), 5);
    QCOMPARE(slider->thumbLength(), 20);
    QCOMPARE(slider->style()->pixelMetric(QStyle::PM_SliderControlThickness, nullptr, slider), 20);

    // Arrow keys move by 10, page keys and clicks beside the thumb by 2.
    form.show();
    // The values below build on one another from the initial 30: Right gives 40, two Lefts give
    // 20, Page Up gives 22 and the click gives 24. A step inserted or moved shifts all that
    // follow.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(slider->value(), 40);
    QTest::keyClick(slider, Qt::Key_Left);
    QTest::keyClick(slider, Qt::Key_Left);
    QCOMPARE(slider->value(), 20);
    QTest::keyClick(slider, Qt::Key_PageUp);
    QCOMPARE(slider->value(), 22);
    // Three pixels from the right end is well beyond the thumb, which at 22 of 10 to 50 stands
    // left of the middle. The click must move one page step towards the pointer, not jump to it.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 3, 8));
    QCOMPARE(slider->value(), 24);
}

void WindowTest::selectorAsDesigned() {
    TForm1 form;
    QComboBox* selector = form.ComboBox1;
    QVERIFY(!selector->isEditable());
    // The table's sorts in its order, the four the program began with first, then one's own
    // sort; open, it shows all.
    const std::span<const SortEntry> table = SortTable();
    // One more than the table, for the entry of one's own sort at the end.
    QCOMPARE(selector->count(), static_cast<int>(table.size()) + 1);
    for (std::size_t i = 0; i < table.size(); ++i)
        QCOMPARE(selector->itemText(static_cast<int>(i)), QString(table[i].item));
    QCOMPARE(selector->itemText(selector->count() - 1), QString("Your own sort\u2026"));
    QCOMPARE(selector->currentIndex(), SortItem("bubble"));
    QVERIFY(selector->maxVisibleItems() >= selector->count());
}

void WindowTest::tabOrderAndFocus() {
    TForm1 form;
    form.show();
    // Being exposed is not enough here: focusWidget() is null until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.BitBtn1);

    // The focus chain is a ring that also holds widgets Tab does not stop at, such as labels. The
    // loop goes round once and keeps those with the Tab policy. "Start" is counted although it is
    // still disabled, since the policy does not depend on that.
    QWidgetList order;
    QWidget* widget = form.BitBtn1;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order.append(widget);
        widget = widget->nextInFocusChain();
    } while (widget != form.BitBtn1);
    QCOMPARE(order, (QWidgetList{form.BitBtn1, form.BitBtn2, form.TrackBar1, form.ComboBox1}));
}

// The number in "focused" indexes the tab order listed in the test, which also reads the entry
// after it, so 2 is the largest a row may use.
void WindowTest::focusStaysOnAnEnabledControl_data() {
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<bool>("stop");
    // Which control has the focus afterwards: 0 "Random", 1 "Start", 2 the slider.
    QTest::addColumn<int>("focused");
    QTest::newRow("Space on Random: Random again") << false << false << false << 0;
    QTest::newRow("a click on Random: Random again") << false << true << false << 0;
    QTest::newRow("Space on Start, the run ends: the slider, next after Start")
        << true << false << false << 2;
    QTest::newRow("a click on Start, the run ends: the slider") << true << true << false << 2;
    QTest::newRow("Space on Start, Esc: Start, enabled over the stopped data")
        << true << false << true << 1;
}

void WindowTest::focusStaysOnAnEnabledControl() {
    QFETCH(bool, start);
    QFETCH(bool, mouse);
    QFETCH(bool, stop);
    QFETCH(int, focused);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QWidgetList order{form.BitBtn1, form.BitBtn2, form.TrackBar1, form.ComboBox1};
    // This enables "Start"; without it setFocus() on that button would have no effect.
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    form.ComboBox1->setCurrentIndex(SortItem("shaker"));
    QWidget* button = start ? form.BitBtn2 : form.BitBtn1;
    button->setFocus();
    QCOMPARE(QApplication::focusWidget(), button);

    // Declared after the form, the recorder is destroyed before it.
    FrameRecorder recorder(form);
    recorder.onFrame = [&](std::size_t index) {
        form.TrackBar1->setValue(10);
        // Esc comes a few frames into the run, as the data must already differ from the start for
        // the check on Values below.
        if (stop && index == 5)
            QTest::keyClick(&form, Qt::Key_Escape);
    };
    // A copy, so that the press can be seen to have changed Values.
    const auto data = Values;
    if (mouse)
        QTest::mouseClick(button, Qt::LeftButton);
    else
        QTest::keyClick(button, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    QVERIFY(Values != data);
    QCOMPARE(QApplication::focusWidget(), order[focused]);

    // The keys go on from there: Space presses the focused control again, Tab goes on.
    if (focused == 0) {
        const auto made = Values;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(Values != made);
        QCOMPARE(QApplication::focusWidget(), form.BitBtn1);
    }
    // Tab skips disabled controls, so this also shows that the next one is enabled: "Start" after
    // "Random", the slider after "Start", the selector after the slider.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), order[focused + 1]);
}

void WindowTest::stateTable_data() {
    QTest::addColumn<int>("algorithm");
    // The first four; a run of each of the others is shown end to end.
    for (int algorithm = 0; algorithm < FirstSortCount; ++algorithm)
        QTest::newRow(SortAt(algorithm)->item) << algorithm;
}

// Takes one window through its four states, fresh, ready, running and done, and checks the two
// buttons and the selector in each.
void WindowTest::stateTable() {
    QFETCH(int, algorithm);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Fresh.
    QVERIFY(form.BitBtn1->isEnabled());
    QVERIFY(!form.BitBtn2->isEnabled());
    QVERIFY(form.ComboBox1->isEnabled());

    // Ready.
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QVERIFY(form.BitBtn1->isEnabled());
    QVERIFY(form.BitBtn2->isEnabled());
    QVERIFY(form.ComboBox1->isEnabled());
    const auto unsorted = Values;
    // Sorted data would make the checks at the end pass without the run doing anything.
    QVERIFY(!std::is_sorted(unsorted.begin(), unsorted.end()));

    // Running: sampled at every step. The slider starts at 30 whatever it was, and the test
    // then moves it to the fastest pause to keep the run short.
    form.ComboBox1->setCurrentIndex(algorithm);
    // Deliberately not 30, so that a first frame with a pause of 30 proves the run set the slider
    // itself.
    form.TrackBar1->setValue(50);
    FrameRecorder recorder(form);
    recorder.onFrame = [&](std::size_t) { form.TrackBar1->setValue(10); };
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);

    // Guards front() and back() below, which are undefined on an empty vector.
    QVERIFY(!recorder.frames.empty());
    QCOMPARE(recorder.frames.front().pause, 30);
    for (const auto& frame : recorder.frames) {
        QVERIFY(!frame.randomEnabled);
        QVERIFY(!frame.startEnabled);
        QVERIFY(!frame.selectorEnabled);
    }
    // Frames expected of the first three sorts, by index. The condition below also keeps a fourth
    // from reading past the array.
    const std::size_t expectedSteps[] = {299, 151, 300};
    if (algorithm < 3)
        QCOMPARE(recorder.frames.size(), expectedSteps[algorithm]);

    // Done.
    QVERIFY(form.BitBtn1->isEnabled());
    // Sorted data leaves nothing to start, whereas a run stopped by Esc leaves "Start" enabled.
    QVERIFY(!form.BitBtn2->isEnabled());
    QVERIFY(form.ComboBox1->isEnabled());
    const auto diagonal = Diagonal();
    QCOMPARE(Values, diagonal);
    // The finished order must also have been shown as the last frame, not just stored in Values.
    QCOMPARE(recorder.frames.back().values, diagonal);
}

// The selector is disabled during a run and enabled again after it; the choice has to survive
// that, and new data from "Random" too.
void WindowTest::selectorKeepsItsChoice() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    form.ComboBox1->setCurrentIndex(SortItem("shaker"));
    FrameRecorder recorder(form);
    recorder.onFrame = [&](std::size_t) { form.TrackBar1->setValue(10); };
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    QCOMPARE(form.ComboBox1->currentIndex(), SortItem("shaker"));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QCOMPARE(form.ComboBox1->currentIndex(), SortItem("shaker"));
}

void WindowTest::everyControlHasAnAccessibleName() {
    TForm1 form;
    const std::pair<QWidget*, QString> table[] = {
        {form.BitBtn1, "Random"},
        {form.BitBtn2, "Start"},
        {form.ComboBox1, "Sorting algorithm"},
        {form.TrackBar1, "Pause per step in milliseconds"},
        {form.PaintBox1, "Plot of the values"},
        {form.Label1, "Speed :"},
        {form.Label2, "max"},
        {form.Label3, "min"},
        {form.Label4, " Select type of sorting:"},
    };
    for (const auto& [widget, name] : table) {
        // The interface belongs to Qt's own cache and must not be deleted here. It is null for an
        // object that has none, hence the check before its use.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        // On Linux Qt reports a combo box's current item as its name and the widget's own name
        // through the label that is its buddy.
        if (qobject_cast<QComboBox*>(widget))
            QCOMPARE(widget->accessibleName(), name);
        else
            QCOMPARE(accessible->text(QAccessible::Name), name);
    }
}

// A buddy is how Qt ties a label to the control it describes, for assistive tools as well as for
// mnemonics.
void WindowTest::labelsNameTheirControls() {
    TForm1 form;
    QCOMPARE(form.Label4->buddy(), form.ComboBox1);
    QCOMPARE(form.Label1->buddy(), form.TrackBar1);
}

// The class is defined in a .cpp file, so its moc output has to be included here, after the
// definition, for the Q_OBJECT members to link.
SORTVIS_QTEST_MAIN(WindowTest)
#include "window_test.moc"

/*
 * Drives the plot's context menu through a real TForm1: the tests find the actions hung on
 * PaintBox1 by their text, trigger them or send their keys, and look at the buttons, the tooltip
 * and the drawn picture. The data under test is the global Values, which the window fills and
 * sorts and which GenerateValues overwrites, so a test copies it before the next step changes it.
 * Prepare applies a command line and shows the window; BitBtn1 then makes data and only after that
 * can BitBtn2 start a run. Runs advance in the event loop, hence the waiting macros, and a
 * FrameRecorder looks in on frames while a run is under way.
 */
#include "Unit1.h"
#include "frame_recorder.h"
#include "menu_items.h"
#include "options.h"
#include "plot_picture.h"
#include "plot_values.h"
#include "qt_test_main.h"
#include "run_menu.h"
#include "sort_items.h"
#include "values.h"
#include "window_values.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <algorithm>

// The shape column of the test table keeps its cells in a QVariant, which has to know the type.
Q_DECLARE_METATYPE(Shape)

// The plot's context menu: new data of each shape, the last run's start data, copy and save.
class MenuTest : public QObject {
    Q_OBJECT

private slots:
    void itemsInOrderWithTheirKeys();
    void newDataOfEachShapeLeadsToReady_data();
    void newDataOfEachShapeLeadsToReady();
    void lastRunsStartDataGivesTheNextAlgorithmTheSameData();
    void dataItemsOnlyWhenRandomIsOnAndThePictureAlways();
    void ctrlCCopiesThePlotAsItStands();
    void keysOfTheOpenMenuWorkInIt_data();
    void keysOfTheOpenMenuWorkInIt();
    void soundWithoutItsModuleUnchecksAndTheRunGoesOn();
    void keysNamedAsQtNamesThem_data();
    void keysNamedAsQtNamesThem();
    void openMenuShowsTheNamesWhole();
};

namespace {

// The text must be the one the menu shows, dots included, as in "Save...".
QAction* Item(TForm1& form, const QString& text) {
    return MenuItem(*form.PaintBox1, text);
}

// Puts the program's name in front, as argv has it. The arguments must make a line that opens the
// window: for help, version or bad input the parser leaves options empty, and there is nothing to
// dereference.
void Prepare(TForm1& form, const QStringList& arguments) {
    form.ApplyOptions(*ParseCommandLine(QStringList{"sortvis"} + arguments).options);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

// Reads the values back out of the pixels. The size is compared first, so a null or wrongly sized
// picture gives false and never reaches PictureValues.
bool ShowsValues(const QImage& picture, const ValueArray& values) {
    return picture.size() == QSize(300, 300) && PictureValues(picture) == values;
}

} // namespace

void MenuTest::itemsInOrderWithTheirKeys() {
    TForm1 form;
    QCOMPARE(form.PaintBox1->contextMenuPolicy(), Qt::ActionsContextMenu);
    // After the four items of a run; the sound's follow.
    const QList<QAction*> actions = form.PaintBox1->actions().mid(4, 11);
    // mid() returns a shorter list when the menu has fewer items. This check ends the test before
    // the fixed indexes below could run past the end.
    QCOMPARE(actions.size(), 11);
    QVERIFY(actions[0]->isSeparator());
    QCOMPARE(actions[1]->text(), QString("New data"));
    QVERIFY(actions[1]->menu());
    QStringList shapes;
    for (QAction* shape : actions[1]->menu()->actions())
        shapes << shape->text();
    // The five shapes must stay at places 0 to 4: the next test picks a shape's item by using the
    // enum's number as an index into this submenu.
    QCOMPARE(shapes, QStringList({"Random", "Reversed", "Nearly sorted", "Sorted", "Organ pipe", "",
                                  "Your own values\u2026"}));
    QCOMPARE(actions[2]->text(), QString("The last run's start data"));
    QCOMPARE(actions[3]->text(), QString("Copy"));
    QCOMPARE(actions[3]->shortcut(), QKeySequence("Ctrl+C"));
    QCOMPARE(actions[4]->text(), QString("Save..."));
    QCOMPARE(actions[4]->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(actions[5]->text(), QString("Highlight the step"));
    QCOMPARE(actions[5]->shortcut(), QKeySequence(Qt::Key_H));
    QVERIFY(actions[5]->isCheckable() && !actions[5]->isChecked());
    QCOMPARE(actions[6]->text(), QString("Step by"));
    QCOMPARE(actions[6]->shortcut(), QKeySequence(Qt::Key_G));
    QVERIFY(actions[6]->menu());
    QCOMPARE(actions[7]->text(), QString("The run in words"));
    QCOMPARE(actions[7]->shortcut(), QKeySequence(Qt::Key_W));
    QCOMPARE(actions[8]->text(), QString("The code"));
    QCOMPARE(actions[8]->shortcut(), QKeySequence(Qt::Key_C));
    QCOMPARE(actions[9]->text(), QString("Costs against n"));
    QCOMPARE(actions[9]->shortcut(), QKeySequence(Qt::Key_K));
    QCOMPARE(actions[10]->text(), QString("Race the four on this data"));
    // With WindowShortcut a key acts whichever widget of the active window has the focus; a widget
    // context would tie it to the plot.
    for (QAction* action : actions)
        QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    // Last, the sound: checkable, off at start, on S in a run or not.
    const QList<QAction*> sound = form.PaintBox1->actions().mid(15);
    // The 4 items of a run and the 11 above make 15, so the sound group starts there, and a size
    // of 2 also shows that nothing follows it.
    QCOMPARE(sound.size(), 2);
    QVERIFY(sound[0]->isSeparator());
    QCOMPARE(sound[1]->text(), QString("Sound"));
    QVERIFY(sound[1]->isCheckable());
    QVERIFY(!sound[1]->isChecked());
    QVERIFY(sound[1]->isEnabled());
    QCOMPARE(sound[1]->shortcut(), QKeySequence(Qt::Key_S));
    QCOMPARE(sound[1]->shortcutContext(), Qt::WindowShortcut);
}

// One row for each entry of Shapes, named after the shape, so a new shape is tested without a
// change here.
void MenuTest::newDataOfEachShapeLeadsToReady_data() {
    QTest::addColumn<Shape>("shape");
    for (Shape shape : Shapes)
        QTest::newRow(ShapeName(shape)) << shape;
}

// Triggers the shape's own item and compares the outcome with GenerateValues called directly with
// the same shape and seed; then the title, buttons, tooltip and picture must be those of a window
// ready to run.
void MenuTest::newDataOfEachShapeLeadsToReady() {
    QFETCH(Shape, shape);
    TForm1 form;
    // "Random" itself makes organ pipes: the menu's choice is its own.
    Prepare(form, {"--seed", "5", "--data", "organ-pipe"});
    // Taken before the first data, as new data from the menu must leave the title as it was.
    const QString resting = form.windowTitle();
    QAction* item = Item(form, "New data")->menu()->actions()[static_cast<int>(shape)];
    item->trigger();
    // A copy, because GenerateValues on the next line writes the expected data into the same
    // global.
    const auto shown = Values;
    GenerateValues(shape, 5);
    QCOMPARE(shown, Values);
    QVERIFY(form.BitBtn1->isEnabled() && form.BitBtn2->isEnabled() && form.ComboBox1->isEnabled());
    QCOMPARE(form.windowTitle(), resting);
    // The tooltip names the seed just for shapes that draw from it; for the others the expected
    // origin carries none, though --seed was given.
    QCOMPARE(form.PaintBox1->toolTip(),
             OriginText(
                 {shape, ShapeTakesSeed(shape) ? std::optional<std::uint64_t>(5) : std::nullopt}));
    QVERIFY(ShowsValues(GrabPlot(form), shown));
    form.BitBtn1->click();
    GenerateValues(Shape::OrganPipe, 0);
    QCOMPARE(shown == Values, shape == Shape::OrganPipe);
}

// Runs quick sort, brings its start data back and runs shaker sort on it. The item must restore
// the values, the tooltip and the picture, and leave the window ready for the next run.
void MenuTest::lastRunsStartDataGivesTheNextAlgorithmTheSameData() {
    TForm1 form;
    Prepare(form, {"--seed", "9", "--speed", "10", "--algorithm", "quick"});
    QAction* lastRun = Item(form, "The last run's start data");
    QVERIFY(!lastRun->isEnabled());
    form.BitBtn1->click();
    // The run sorts Values in place, so the start data has to be copied before BitBtn2 is clicked.
    const auto start = Values;
    const QString tip = form.PaintBox1->toolTip();
    form.BitBtn2->click();
    // The macro keeps the event loop turning, without which the run would not advance. It returns
    // as soon as the run is over; the 300000 ms are just the upper limit.
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    // After a run the data is sorted and the run button stays off until new data, or the last
    // run's, is there.
    QVERIFY(!form.BitBtn2->isEnabled());
    QVERIFY(lastRun->isEnabled());

    lastRun->trigger();
    QCOMPARE(Values, start);
    QCOMPARE(form.PaintBox1->toolTip(), tip);
    QVERIFY(form.BitBtn1->isEnabled() && form.BitBtn2->isEnabled() && form.ComboBox1->isEnabled());
    QVERIFY(ShowsValues(GrabPlot(form), start));

    form.ComboBox1->setCurrentIndex(SortItem("shaker"));
    // Created after the first run, so its frames belong to the shaker run alone.
    FrameRecorder recorder(form);
    form.BitBtn2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    QVERIFY(!recorder.frames.empty());
    QVERIFY(std::is_sorted(Values.begin(), Values.end()));
    QVERIFY(form.windowTitle().contains("ShakerSort"));
    // A new "Random" moves on in the sequence; the last run's data stays until the next run.
    form.BitBtn1->click();
    QVERIFY(Values != start);
    lastRun->trigger();
    QCOMPARE(Values, start);
}

// Follows the enabled state of the items through the window's life: before any data, with data, on
// frames during a run, and after it.
void MenuTest::dataItemsOnlyWhenRandomIsOnAndThePictureAlways() {
    TForm1 form;
    Prepare(form, {"--speed", "10", "--algorithm", "quick", "--seed", "1"});
    QAction* newData = Item(form, "New data");
    QAction* lastRun = Item(form, "The last run's start data");
    QVERIFY(newData->isEnabled() && !lastRun->isEnabled());
    // An empty plot has no picture to copy or save.
    QVERIFY(!Item(form, "Copy")->isEnabled() && !Item(form, "Save...")->isEnabled());
    form.BitBtn1->click();
    QVERIFY(Item(form, "Copy")->isEnabled() && Item(form, "Save...")->isEnabled());
    FrameRecorder recorder(form);
    int checked = 0;
    recorder.onFrame = [&](std::size_t) {
        // Frames drawn while "Random" is on are not part of a run and are not counted.
        if (form.BitBtn1->isEnabled())
            return;
        ++checked;
        // A QVERIFY in here would leave the lambda and not the test, so a bad frame throws the
        // count down to -100000. The check after the run wants more than 10, which would take
        // 100011 more counted frames.
        if (newData->isEnabled() || lastRun->isEnabled() || !Item(form, "Copy")->isEnabled() ||
            !Item(form, "Save...")->isEnabled())
            checked = -100000;
    };
    form.BitBtn2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    // Also fails when the callback never saw a running frame, in which case the state during a run
    // would have gone untested.
    QVERIFY(checked > 10);
    QVERIFY(newData->isEnabled() && lastRun->isEnabled());
    // A disabled item does nothing, whatever triggers it.
    form.BitBtn1->setEnabled(false);
    const auto before = Values;
    // Item 1 is "Reversed". Values is sorted after the run, so either the reversed data or the
    // last run's start data would show as a difference below.
    newData->menu()->actions()[1]->trigger();
    lastRun->trigger();
    form.BitBtn1->setEnabled(true);
    QCOMPARE(Values, before);
}

void MenuTest::ctrlCCopiesThePlotAsItStands() {
    TForm1 form;
    Prepare(form, {"--speed", "10", "--algorithm", "selection", "--seed", "2"});
    // Window shortcuts reach the active window only, so the key click has to wait until this one
    // is active.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Nothing to copy before the first data.
    QApplication::clipboard()->clear();
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->image().isNull());
    form.BitBtn1->click();
    QApplication::clipboard()->clear();
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    // The clipboard may hand the picture back in another pixel format; it is brought to RGB32
    // before the pixels are read as values.
    QVERIFY(ShowsValues(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                        Values));

    // During a run: the frame on the screen at that moment.
    FrameRecorder recorder(form);
    // If frame 30 never came, copy would stay a null picture and the last check would fail on its
    // size.
    ValueArray copied = ValueArray(ValueCount, 0);
    QImage copy;
    recorder.onFrame = [&](std::size_t frame) {
        if (frame != 30)
            return;
        // Values and the picture are taken in the same callback, so both belong to one frame.
        copied = Values;
        Item(form, "Copy")->trigger();
        copy = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    };
    form.BitBtn2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    // The run ends with sorted data. A difference shows that the copy was made on the way and not
    // of the final state.
    QVERIFY(copied != Values);
    QVERIFY(ShowsValues(copy, copied));
}

// Key and modifiers travel as plain int and are cast back to Qt's types when the key is sent. The
// item column holds the menu text.
void MenuTest::keysOfTheOpenMenuWorkInIt_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("item");
    QTest::newRow("H") << int(Qt::Key_H) << int(Qt::NoModifier) << "Highlight the step";
    QTest::newRow("S") << int(Qt::Key_S) << int(Qt::NoModifier) << "Sound";
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << "Copy";
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << "Save...";
}

// Every key the menu shows beside an item does there what it does outside: the item is
// triggered once, the menu stays open, but for Save, whose dialog takes its place.
void MenuTest::keysOfTheOpenMenuWorkInIt() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, item);
    TForm1 form;
    Prepare(form, {"--seed", "3"});
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.BitBtn1->click();
    QAction* action = Item(form, item);
    QVERIFY(action);
    int triggered = 0;
    connect(action, &QAction::triggered, this, [&] { ++triggered; });
    // Looks the popup up afresh at each call, since the menu may close in between; gives null when
    // no popup is open.
    auto menu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    // Stands in for a right click at (50, 50) of the plot. The event needs the point twice, in the
    // widget's coordinates and on the screen.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(50, 50),
                            form.PaintBox1->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(form.PaintBox1, &click);
    QTRY_VERIFY(menu());
    QApplication::clipboard()->clear();
    // Save's dialog is closed once it is up; the menu must be gone by then.
    bool dialogShown = false;
    bool menuWithDialog = false;
    // A modal dialog can hold the key click until it closes, so the test could not close it from
    // the next line. A timer still fires in the dialog's own event loop.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialogShown = true;
            menuWithDialog = menu() != nullptr;
            dialog->close();
        }
    });
    closer.start(50);
    // The key goes to the menu itself, as an open popup takes the keyboard in place of the window
    // behind it.
    QTest::keyClick(menu(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Exactly one: a key handled by both the menu and the window's shortcut would count twice.
    QTRY_COMPARE(triggered, 1);
    closer.stop();
    if (item == "Save...") {
        QVERIFY(dialogShown && !menuWithDialog);
        QVERIFY(!menu());
        return;
    }
    QVERIFY2(menu(), "the menu closed");
    if (item == "Copy")
        QVERIFY(ShowsValues(
            QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), Values));
    // The item is off at start, so one trigger must leave it on.
    if (item == "Highlight the step")
        QVERIFY(action->isChecked());
    // The menu is closed and seen to be gone before the form is destroyed at the end of the test.
    menu()->close();
    QTRY_VERIFY(!menu());
}

// Here the sound module is not beside the test, so sound cannot be had: after --sound and
// after S "Sound" unchecks again (the line on stderr is read by the end-to-end test), and a
// run goes on to its end.
void MenuTest::soundWithoutItsModuleUnchecksAndTheRunGoesOn() {
    TForm1 form;
    QAction* sound = Item(form, "Sound");
    QVERIFY(sound);
    Prepare(form, {"--sound", "--speed", "10", "--algorithm", "quick"});
    QVERIFY(!sound->isChecked());
    QTest::keyClick(&form, Qt::Key_S);
    QVERIFY(!sound->isChecked());
    form.BitBtn1->click();
    form.BitBtn2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    QVERIFY(std::is_sorted(Values.begin(), Values.end()));
    QVERIFY(!sound->isChecked());
}

// Marks are spelled out by name while letters, digits and named keys keep Qt's text. Qt writes
// Ctrl with plus as "Ctrl++", where the second plus is the key itself and must become "Ctrl+Plus".
void MenuTest::keysNamedAsQtNamesThem_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("period") << QKeySequence(Qt::Key_Period) << "Period";
    QTest::newRow("comma") << QKeySequence(Qt::Key_Comma) << "Comma";
    QTest::newRow("a mark with a modifier")
        << QKeySequence(Qt::CTRL | Qt::Key_Slash) << "Ctrl+Slash";
    QTest::newRow("plus after a plus") << QKeySequence(Qt::CTRL | Qt::Key_Plus) << "Ctrl+Plus";
    QTest::newRow("a letter") << QKeySequence(Qt::Key_G) << "G";
    QTest::newRow("a digit") << QKeySequence(Qt::Key_0) << "0";
    QTest::newRow("a named key") << QKeySequence(Qt::Key_Space) << "Space";
    QTest::newRow("with a modifier") << QKeySequence("Ctrl+C") << "Ctrl+C";
}

void MenuTest::keysNamedAsQtNamesThem() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, shown);
    QCOMPARE(MenuKeyText(keys), shown);
}

// Checks the text the open menu gives its items, then on a menu of its own that the key column is
// wide enough for the spelled-out names.
void MenuTest::openMenuShowsTheNamesWhole() {
    TForm1 form;
    Prepare(form, {"--seed", "3"});
    form.BitBtn1->click();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(50, 50),
                            form.PaintBox1->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(form.PaintBox1, &click);
    QTRY_VERIFY(QApplication::activePopupWidget());
    // The popup must be a KeyNamedMenu; a plain QMenu would give null here, and ItemOption could
    // not be called.
    auto* open = qobject_cast<KeyNamedMenu*>(QApplication::activePopupWidget());
    QVERIFY(open);
    const std::pair<const char*, const char*> named[] = {
        {"Step forward", "Period"}, {"Step back", "Comma"}, {"Copy", "Ctrl+C"}, {"Pause", "Space"}};
    for (const auto& [item, key] : named) {
        QAction* action = Item(form, item);
        QVERIFY2(action, item);
        // QMenu takes what follows a tab as the shortcut column, so the expected text for "Copy"
        // is "Copy", a tab and "Ctrl+C".
        QCOMPARE(open->ItemOption(action).text, QString(item) + '\t' + key);
    }
    open->close();

    // A menu whose own keys are only marks: its key column grows to the names.
    KeyNamedMenu menu;
    QAction* forward = menu.addAction("Step forward");
    forward->setShortcut(Qt::Key_Period);
    QAction* back = menu.addAction("Step back");
    back->setShortcut(Qt::Key_Comma);
    // Called after the shortcuts are set, because the width of the column depends on their names.
    menu.FitNames();
    const QFontMetrics metrics(menu.font());
    for (QAction* action : {forward, back}) {
        const QStyleOptionMenuItem option = menu.ItemOption(action);
        // The part after the tab: "Period" from "Step forward", a tab, "Period".
        const QString key = option.text.section('\t', 1);
        QVERIFY2(metrics.horizontalAdvance(key) <= option.reservedShortcutWidth, qPrintable(key));
        // The row must hold the item's text and the whole key column side by side, or one would be
        // drawn over the other.
        QVERIFY(menu.actionGeometry(action).width() >=
                metrics.horizontalAdvance(action->text()) + option.reservedShortcutWidth);
    }
}

// Supplies main() for the class. The class with Q_OBJECT stands in a .cpp, so its moc output has
// to be included below it.
SORTVIS_QTEST_MAIN(MenuTest)
#include "menu_test.moc"

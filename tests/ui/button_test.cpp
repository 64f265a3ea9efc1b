/*
 * Checks which keys press a TBitBtn, first on two bare buttons in a plain window and then on the
 * real form. The data function supplies key, modifiers, enabled state and expected click count,
 * and signal spies on both buttons compare the outcome. The last test sends Return through the
 * form's window, so there focus decides which button receives it.
 */
#include "Unit1.h"
#include "bitbtn.h"
#include "qt_test_main.h"
#include "values.h"
#include "window_values.h"

#include <QSignalSpy>
#include <algorithm>

class ButtonTest : public QObject {
    Q_OBJECT

private slots:
    void keysPressOnlyTheFocusedButton_data();
    void keysPressOnlyTheFocusedButton();
    void enterOnRandomMakesData();
};

void ButtonTest::keysPressOnlyTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicksOfFocused");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true << 1;
    // Keypad Enter arrives with KeypadModifier set, so that modifier must not block the press as
    // Ctrl does two rows down.
    QTest::newRow("Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                           << true << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true << 1;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return)
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << true << 0;
    QTest::newRow("Return, disabled")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << 0;
    QTest::newRow("Enter, disabled")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << 0;
}

void ButtonTest::keysPressOnlyTheFocusedButton() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, enabled);
    QFETCH(int, clicksOfFocused);
    QWidget window;
    window.resize(300, 100);
    auto* focused = new TBitBtn(&window);
    focused->setGeometry(10, 10, 100, 25);
    auto* other = new TBitBtn(&window);
    other->setGeometry(150, 10, 100, 25);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    focused->setFocus();
    QCOMPARE(QApplication::focusWidget(), focused);
    // Disabled only after the focus check, since a disabled widget cannot hold focus.
    focused->setEnabled(enabled);
    QSignalSpy focusedClicks(focused, &QPushButton::clicked);
    QSignalSpy otherClicks(other, &QPushButton::clicked);

    // Sent to the button itself, so that a disabled one gets the key too.
    QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
    QCOMPARE(focusedClicks.size(), clicksOfFocused);
    QCOMPARE(otherClicks.size(), 0);

    // Held down: one press, not one per repeat.
    if (enabled && clicksOfFocused == 1 && key != Qt::Key_Space) {
        // The keyClick above already counted one click. The first press here makes it 2, and the
        // two events flagged as auto-repeat must add none. Space is left out because Qt clicks on
        // its release, and no release is sent here.
        QKeyEvent first(QEvent::KeyPress, key, modifiers);
        QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString(), true);
        QApplication::sendEvent(focused, &first);
        QApplication::sendEvent(focused, &repeat);
        QApplication::sendEvent(focused, &repeat);
        QCOMPARE(focusedClicks.size(), 2);
    }
}

void ButtonTest::enterOnRandomMakesData() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.BitBtn1);
    // All zeros, so values left from earlier cannot pass the permutation check at the end.
    std::ranges::fill(Values, 0);
    QVERIFY(!form.BitBtn2->isEnabled());
    // To the window, as a user's key goes: the focused "Random" takes it.
    QTest::keyClick(form.windowHandle(), Qt::Key_Return);
    QVERIFY(form.BitBtn2->isEnabled());
    const auto diagonal = Diagonal();
    // This form of is_permutation takes no end for the second range, so diagonal must hold at
    // least as many values as Values.
    QVERIFY(std::is_permutation(Values.begin(), Values.end(), diagonal.begin()));
}

SORTVIS_QTEST_MAIN(ButtonTest)
#include "button_test.moc"

#include "Unit1.h"
#include "menu_items.h"
#include "options.h"
#include "plot_values.h"
#include "qt_test_main.h"
#include "values.h"
#include "values_dialog.h"

#include <QMenu>
#include <QPushButton>

// "New data" -> "Your own values…": a list with a bad item keeps the dialog open, names the
// item and changes nothing; a good one is the data shown, with its origin; the dialog keeps the
// last list.
class ValuesDialogTest : public QObject {
    Q_OBJECT

private slots:
    void badListsKeepItOpenAndChangeNothing();
    void aGoodListIsTheDataAndTheLastListIsKept();
    void opensOnTheOwnValuesShownOrTheLastList();
    void anEmptyFieldIsNoEmptyItem();
};

namespace {

// Opens the dialog from the plot's menu; none when the window has none open.
TValuesDialog* OpenDialog(TForm1& form) {
    QAction* newData = MenuItem(*form.PaintBox1, "New data");
    const QList<QAction*> items = newData->menu()->actions();
    items.back()->trigger();
    return form.findChild<TValuesDialog*>();
}

void Press(TValuesDialog& dialog, const QString& text) {
    dialog.ValuesEdit->setText(text);
    dialog.Buttons->button(QDialogButtonBox::Ok)->click();
}

void ShowWindow(TForm1& form) {
    form.ApplyOptions(*ParseCommandLine({"sortvis", "--seed", "3"}).options);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.BitBtn1->click();
}

} // namespace

void ValuesDialogTest::badListsKeepItOpenAndChangeNothing() {
    TForm1 form;
    ShowWindow(form);
    const ValueArray before = Values;
    const QString tip = form.PaintBox1->toolTip();
    TValuesDialog* dialog = OpenDialog(form);
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Your own values"));
    const std::pair<const char*, const char*> bad[] = {
        {"38,27,x3", "Item 3, 'x3', is not a whole number from 0 to 999"},
        {"38,,27", "Item 2 is empty"},
        {"5", "The list takes 2 to 300 values, not 1"},
        {"1,2,1000", "Item 3, '1000', is not a whole number from 0 to 999"},
    };
    for (const auto& [text, fault] : bad) {
        Press(*dialog, text);
        QVERIFY2(dialog->isVisible(), text);
        QCOMPARE(dialog->FaultLabel->text(), QString(fault));
        QVERIFY(!dialog->FaultLabel->text().contains('\n'));
        QCOMPARE(Values, before);
        QCOMPARE(form.PaintBox1->toolTip(), tip);
    }
    // A change to the list takes the fault away.
    QTest::keyClick(dialog->ValuesEdit, Qt::Key_Backspace);
    QCOMPARE(dialog->FaultLabel->text(), QString());
    dialog->Buttons->button(QDialogButtonBox::Cancel)->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(Values, before);
}

void ValuesDialogTest::aGoodListIsTheDataAndTheLastListIsKept() {
    TForm1 form;
    ShowWindow(form);
    TValuesDialog* dialog = OpenDialog(form);
    QVERIFY(dialog);
    QCOMPARE(dialog->ValuesEdit->text(), QString());
    Press(*dialog, "38, 27,43,3,9,82,10");
    QVERIFY(!dialog->isVisible());
    const ValueArray own{38, 27, 43, 3, 9, 82, 10};
    QCOMPARE(Values, own);
    QCOMPARE(form.PaintBox1->toolTip(),
             QString("Your values; the same data again: sortvis --values 38,27,43,3,9,82,10"));
    // The plot shows seven blocks of 42, not dots: 82, the largest, at the bottom.
    const QImage plot = GrabPlot(form);
    QVERIFY(!PictureValues(plot));
    QCOMPARE(plot.pixel(3 + 5 * 42 + 20, 3 + 252 + 20), qRgb(0, 0, 0));
    QCOMPARE(plot.pixel(3 + 5 * 42 + 20, 3 + 252 - 1), ToQColor(clBtnFace).rgb());
    QVERIFY(form.BitBtn2->isEnabled());

    // Opened again, it shows the last list; one cancelled leaves it so.
    dialog = OpenDialog(form);
    QCOMPARE(dialog->ValuesEdit->text(), QString("38,27,43,3,9,82,10"));
    dialog->ValuesEdit->setText("1,2");
    dialog->Buttons->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(Values, own);
    dialog = OpenDialog(form);
    QCOMPARE(dialog->ValuesEdit->text(), QString("38,27,43,3,9,82,10"));
    Press(*dialog, "4,4,1");
    QCOMPARE(Values, (ValueArray{4, 4, 1}));

    // A run sorts them, and the last run's start data brings them back.
    form.TrackBar1->setValue(10);
    form.BitBtn2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    QTRY_VERIFY_WITH_TIMEOUT(form.BitBtn1->isEnabled(), 30000);
    QCOMPARE(Values, (ValueArray{1, 4, 4}));
    MenuItem(*form.PaintBox1, "The last run's start data")->trigger();
    QCOMPARE(Values, (ValueArray{4, 4, 1}));
    // "Random" makes the data of the command line, as before.
    form.BitBtn1->click();
    QCOMPARE(Values.size(), std::size_t{ValueCount});
}

void ValuesDialogTest::opensOnTheOwnValuesShownOrTheLastList() {
    TForm1 form;
    form.ApplyOptions(*ParseCommandLine({"sortvis", "--values", "1,2,3,50"}).options);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The command line's list, before "Random" and after it.
    TValuesDialog* dialog = OpenDialog(form);
    QVERIFY(dialog);
    QCOMPARE(dialog->ValuesEdit->text(), QString("1,2,3,50"));
    dialog->Buttons->button(QDialogButtonBox::Cancel)->click();
    form.BitBtn1->click();
    QCOMPARE(Values, (ValueArray{1, 2, 3, 50}));
    dialog = OpenDialog(form);
    QCOMPARE(dialog->ValuesEdit->text(), QString("1,2,3,50"));
    // Taken as it stands: no fault for a field that shows a list.
    dialog->Buttons->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->FaultLabel->text(), QString());
    QCOMPARE(Values, (ValueArray{1, 2, 3, 50}));

    // A list typed, then a shape (of the command line's size): the typed list is the last one
    // entered.
    dialog = OpenDialog(form);
    Press(*dialog, "9, 8, 7");
    MenuItem(*form.PaintBox1, "New data")->menu()->actions()[3]->trigger(); // Sorted
    QCOMPARE(Values, (ValueArray{0, 1, 2, 3}));
    dialog = OpenDialog(form);
    QCOMPARE(dialog->ValuesEdit->text(), QString("9,8,7"));
    dialog->Buttons->button(QDialogButtonBox::Cancel)->click();
    // "Random" shows the command line's list again, and the dialog opens on it.
    form.BitBtn1->click();
    dialog = OpenDialog(form);
    QCOMPARE(dialog->ValuesEdit->text(), QString("1,2,3,50"));
    dialog->Buttons->button(QDialogButtonBox::Cancel)->click();
}

void ValuesDialogTest::anEmptyFieldIsNoEmptyItem() {
    TForm1 form;
    ShowWindow(form);
    const ValueArray before = Values;
    TValuesDialog* dialog = OpenDialog(form);
    QVERIFY(dialog);
    // With no list of one's own yet, the field is empty and its example grey, and reads as one.
    QCOMPARE(dialog->ValuesEdit->text(), QString());
    QVERIFY(dialog->ValuesEdit->placeholderText().startsWith("for example "));
    for (const char* text : {"", "   "}) {
        Press(*dialog, text);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->FaultLabel->text(),
                 QString("Type your values first, 2 to 300 of them, as 38,27,43"));
        QCOMPARE(Values, before);
    }
    dialog->Buttons->button(QDialogButtonBox::Cancel)->click();
}

SORTVIS_QTEST_MAIN(ValuesDialogTest)
#include "values_dialog_test.moc"

/*
 * Puts a window through the listed acts that change its data, then reads the tooltip of its plot
 * and checks it against the expected words. Where the tooltip offers a command, that command is
 * parsed and given to a second window, whose "Random" must bring back equal data and the same
 * tooltip line. Both windows work on the global Values, so each test copies it first and zeroes it
 * before the second window fills it.
 */
#include "Unit1.h"
#include "data_ways.h"
#include "frame_recorder.h"
#include "menu_items.h"
#include "options.h"
#include "plot_values.h"
#include "qt_test_main.h"
#include "values.h"

#include <QMenu>
#include <QRegularExpression>

// The plot's tooltip says where the data shown came from, and the command it offers makes that
// data again: every way data comes to the plot.
class OriginTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with the next by the _data suffix and calls it first for the rows.
    void tooltipNamesTheDataShown_data();
    void tooltipNamesTheDataShown();
    void fewOrOwnValuesNameTheCommandThatMakesThemAgain();
};

namespace {

QAction* Item(TForm1& form, const QString& text) {
    return MenuItem(*form.PaintBox1, text);
}

// The rows list only what follows the program name, so the name is put in front here.
QStringList Arguments(const std::vector<std::string>& args) {
    QStringList arguments{"sortvis"};
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    return arguments;
}

void Act(TForm1& form, DataAct act) {
    switch (act) {
    case DataAct::Random:
        form.BitBtn1->click();
        return;
    case DataAct::MenuRandom:
    case DataAct::MenuReversed:
    case DataAct::MenuNearlySorted:
    case DataAct::MenuSorted:
    case DataAct::MenuOrganPipe:
        // The act's distance from MenuRandom picks the entry, MenuRandom itself giving 0, so these
        // acts must be consecutive and in the submenu's order.
        Item(form, "New data")
            ->menu()
            ->actions()[static_cast<int>(act) - static_cast<int>(DataAct::MenuRandom)]
            ->trigger();
        return;
    case DataAct::LastRun:
        Item(form, "The last run's start data")->trigger();
        return;
    case DataAct::RunToEnd:
        form.BitBtn2->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
        return;
    case DataAct::RunAndStop: {
        // The recorder must outlive the wait below, as its callback is what stops the run, at
        // frame 5.
        FrameRecorder recorder(form);
        recorder.onFrame = [&](std::size_t frame) {
            if (frame == 5)
                Item(form, "Stop")->trigger();
        };
        form.BitBtn2->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
        return;
    }
    }
}

} // namespace

void OriginTest::tooltipNamesTheDataShown_data() {
    QTest::addColumn<int>("way");
    for (std::size_t i = 0; i < DataWays().size(); ++i)
        QTest::newRow(DataWays()[i].name) << static_cast<int>(i);
}

void OriginTest::tooltipNamesTheDataShown() {
    QFETCH(int, way);
    const DataWay& row = DataWays()[static_cast<std::size_t>(way)];
    TForm1 form;
    const CommandLine parsed = ParseCommandLine(Arguments(row.args));
    QVERIFY2(parsed.options, qPrintable(parsed.output));
    form.ApplyOptions(*parsed.options);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (DataAct act : row.acts)
        Act(form, act);
    // Both buttons enabled again means no act has left a run going that could still change Values.
    QVERIFY(form.BitBtn1->isEnabled() && form.BitBtn2->isEnabled());
    const auto shown = Values;
    QCOMPARE(PlotValues(form), std::optional(shown));

    // The last line, under the costs of a stopped run.
    const QString line = form.PaintBox1->toolTip().section('\n', -1);
    // Escaping changes the braces of {seed} too, so the placeholder is looked for in its escaped
    // form.
    QString pattern = QRegularExpression::escape(QString::fromStdString(row.origin));
    pattern.replace(QRegularExpression::escape("{seed}"), "(\\d+)");
    // A second seed becomes a back reference, five characters being the length of (\d+): "Seed 5"
    // with "--seed 5" matches, with "--seed 6" it does not. With fewer than two seeds the search
    // gives -1 and nothing is replaced.
    pattern.replace(pattern.indexOf("(\\d+)", pattern.indexOf("(\\d+)") + 1), 5, "\\1");
    QVERIFY2(QRegularExpression("^" + pattern + "$").match(line).hasMatch(), qPrintable(line));

    const std::vector<std::string> offered = OfferedArguments(line.toStdString());
    if (offered.empty()) {
        // Shows that the list is empty because no command is offered, not because one went unread.
        QVERIFY(!line.contains("sortvis"));
        // No seed makes the data a stop left.
        QVERIFY(!std::is_sorted(shown.begin(), shown.end()));
        return;
    }
    // The command, given to a fresh window: its first "Random" shows the same data.
    const CommandLine again = ParseCommandLine(Arguments(offered));
    QVERIFY2(again.options, qPrintable(again.output));
    // Without this the old data would pass the comparison even if "Random" did nothing.
    std::ranges::fill(Values, 0);
    TForm1 fresh;
    fresh.ApplyOptions(*again.options);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    fresh.BitBtn1->click();
    QCOMPARE(Values, shown);
    QCOMPARE(fresh.PaintBox1->toolTip(), line);
}

// A size or a list of one's own goes into the command the tooltip offers, which makes the same
// data again in a fresh window.
void OriginTest::fewOrOwnValuesNameTheCommandThatMakesThemAgain() {
    struct Row {
        std::vector<std::string> args;
        DataAct act;
        const char* origin;
    };
    // Random and nearly sorted data keep their seed in the command; the reversed row drops its
    // seed 5, since the size alone settles that data. The list keeps its order and its repeated
    // 27.
    const Row rows[] = {
        {{"--size", "8", "--seed", "5"},
         DataAct::Random,
         "Seed 5; the same data again: sortvis --size 8 --seed 5"},
        {{"--size", "8", "--seed", "5"},
         DataAct::MenuReversed,
         "Reversed data; the same data again: sortvis --size 8 --data reversed"},
        {{"--size", "37", "--data", "nearly-sorted", "--seed", "5"},
         DataAct::Random,
         "Seed 5; the same data again: sortvis --size 37 --seed 5 --data nearly-sorted"},
        {{"--values", "38,27,43,27"},
         DataAct::Random,
         "Your values; the same data again: sortvis --values 38,27,43,27"},
        // The shapes of the menu make as many values as the list holds.
        {{"--values", "38,27,43,27"},
         DataAct::MenuSorted,
         "Sorted data; the same data again: sortvis --size 4 --data sorted"},
    };
    for (const Row& row : rows) {
        TForm1 form;
        form.ApplyOptions(*ParseCommandLine(Arguments(row.args)).options);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Act(form, row.act);
        const ValueArray shown = Values;
        const QString line = form.PaintBox1->toolTip();
        // The whole tooltip is compared, as no run has put costs above the origin.
        QCOMPARE(line, QString(row.origin));
        const CommandLine again = ParseCommandLine(Arguments(OfferedArguments(row.origin)));
        QVERIFY2(again.options, row.origin);
        std::ranges::fill(Values, 0);
        TForm1 fresh;
        fresh.ApplyOptions(*again.options);
        // This window is never shown; click() works on a hidden button too.
        fresh.BitBtn1->click();
        QCOMPARE(Values, shown);
        QCOMPARE(fresh.PaintBox1->toolTip(), line);
    }
}

SORTVIS_QTEST_MAIN(OriginTest)
#include "origin_test.moc"

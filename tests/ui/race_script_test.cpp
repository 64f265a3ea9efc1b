/*
 * Follows scripts named in --sorts from the command line to the end of a race. ParseCommandLine
 * reads the files and splits the names into table sorts and scripts, RaceScripts runs the scripts
 * and gives a status, and its racers are handed to a TRaceForm that races them beside the table's
 * sorts. The tests share a temporary folder that initTestCase fills with scripts that work, throw,
 * do not parse or do not sort, so it has to run before the others.
 */
#include "options.h"
#include "paintbox.h"
#include "plot_picture.h"
#include "plot_values.h"
#include "qt_test_main.h"
#include "race_form.h"
#include "race_scripts.h"
#include "record_loader.h"
#include "sort_items.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

// Scripts in the race: read from --sorts, run before the window opens, and raced in the window
// beside the table's sorts, a script that does not sort said to be so.
class RaceScriptTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sortsOnTheCommandLine_data();
    void sortsOnTheCommandLine();
    void scriptsThatFailAreOneLineAndAStatus();
    void windowRacesScriptsToTheEnd();

private:
    QString Script(const QString& name, const QByteArray& text);
    // Deleted with its contents when the test object goes, so the scripts written here last for
    // all the tests.
    QTemporaryDir m_dir;
    QString m_gnome;
};

namespace {

// One pass of bubble sort: it ends with only the largest value in place.
constexpr const char* OnePass = "function sort(a) {\n"
                                "    for (let i = 0; i + 1 < a.length; i++)\n"
                                "        if (a.less(i + 1, i))\n"
                                "            a.swap(i, i + 1);\n"
                                "}\n";

// Splits at each space, so a path put into the line must not contain one.
CommandLine Parsed(const QString& line) {
    return ParseCommandLine(QStringList{"sortvis"} + line.split(' '));
}

} // namespace

// Writes the text into the temporary folder and returns the full path. A failed write ends the
// whole program, since the tests after it would only report misleading errors.
QString RaceScriptTest::Script(const QString& name, const QByteArray& text) {
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

// Qt Test calls this once before the other tests and their data functions, which build paths to
// these files.
void RaceScriptTest::initTestCase() {
    m_gnome = QStringLiteral(EXAMPLES_DIR "/gnome-sort.js");
    Script("one-pass.js", OnePass);
    // This one parses and fails only when it is run, while broken.js cannot be parsed at all; the
    // two lead to different statuses.
    Script("throws.js", "function sort(a) {\n    throw new Error('no');\n}\n");
    Script("broken.js", "function sort(a) {\n    a.swap(0,\n}\n");
    // Named like a script, so that the folder is taken for one until it is read.
    QVERIFY(QDir(m_dir.path()).mkdir("folder.js"));
}

// A row has either an error, with both lists empty, or the table sorts and script names expected
// from the line.
void RaceScriptTest::sortsOnTheCommandLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");
    QTest::addColumn<std::vector<int>>("sorts");
    QTest::addColumn<QStringList>("scripts");
    const QString gnome = QStringLiteral(EXAMPLES_DIR "/gnome-sort.js");
    const QString pass = m_dir.filePath("one-pass.js");
    const QString see = "; see 'sortvis --help'\n";
    const int quick = SortItem("quick"), bubble = SortItem("bubble");
    QTest::newRow("a script and quick sort")
        << "--race --sorts quick," + gnome << QString() << std::vector<int>{quick}
        << QStringList{"gnome-sort.js"};
    // Table sorts and scripts end up in separate lists: the line gives quick before bubble, yet
    // the table's order puts bubble first, while the scripts keep the order they were given in.
    QTest::newRow("the table's first, the scripts after, in their order")
        << "--race --sorts " + pass + ",quick," + gnome + ",bubble" << QString()
        << std::vector<int>{bubble, quick} << QStringList{"one-pass.js", "gnome-sort.js"};
    QTest::newRow("two scripts alone")
        << "--race --sorts " + pass + "," + gnome << QString() << std::vector<int>{}
        << QStringList{"one-pass.js", "gnome-sort.js"};
    QTest::newRow("one script alone")
        << "--race --sorts " + gnome << "sortvis: --sorts takes 2 to 6 algorithms, not 1" + see
        << std::vector<int>{} << QStringList{};
    // Six table sorts are allowed by themselves; the script counts as the seventh.
    QTest::newRow("seven with a script")
        << "--race --sorts bubble,shaker,selection,quick,insertion,merge," + gnome
        << "sortvis: --sorts takes 2 to 6 algorithms, not 7" + see << std::vector<int>{}
        << QStringList{};
    QTest::newRow("a script twice") << "--race --sorts quick," + gnome + "," + gnome
                                    << "sortvis: --sorts names " + gnome + " twice" + see
                                    << std::vector<int>{} << QStringList{};
    // Never written, so reading it has to fail.
    const QString missing = m_dir.filePath("missing.js");
    QTest::newRow("a missing script")
        << "--race --sorts quick," + missing
        << "sortvis: cannot read '" + missing + "': No such file or directory" + see
        << std::vector<int>{} << QStringList{};
    const QString folder = m_dir.filePath("folder.js");
    QTest::newRow("a folder") << "--race --sorts quick," + folder
                              << "sortvis: cannot read '" + folder + "': it is a folder" + see
                              << std::vector<int>{} << QStringList{};
    QTest::newRow("a script without the race")
        << "--sorts quick," + gnome << "sortvis: --sorts goes with --race" + see
        << std::vector<int>{} << QStringList{};
}

void RaceScriptTest::sortsOnTheCommandLine() {
    QFETCH(QString, line);
    QFETCH(QString, error);
    QFETCH(std::vector<int>, sorts);
    QFETCH(QStringList, scripts);
    const CommandLine parsed = Parsed(line);
    // Error rows stop here: no options, status 2 and the exact message.
    if (!error.isEmpty()) {
        QVERIFY(!parsed.options);
        QCOMPARE(parsed.exitStatus, 2);
        QCOMPARE(parsed.output, error);
        return;
    }
    QVERIFY2(parsed.options, qPrintable(parsed.output));
    QCOMPARE(parsed.options->sorts, sorts);
    QStringList names;
    for (const ScriptChoice& script : parsed.options->raceScripts) {
        names << QString::fromStdString(script.name);
        // The text is already read while parsing, so later steps need not open the file again.
        QVERIFY(!script.source.empty());
    }
    QCOMPARE(names, scripts);
    // The recorder is given the same scripts, with their texts.
    const RecordRequest request = RecordingOf(*parsed.options);
    QCOMPARE(request.sorts, sorts);
    QCOMPARE(request.raceScripts.size(), parsed.options->raceScripts.size());
    for (std::size_t k = 0; k < request.raceScripts.size(); ++k)
        QCOMPARE(request.raceScripts[k].source, parsed.options->raceScripts[k].source);
}

// All three lines are accepted by the parser; the difference shows only once RaceScripts runs the
// scripts. Not sorting is no failure here: one-pass.js ends with status 0.
void RaceScriptTest::scriptsThatFailAreOneLineAndAStatus() {
    struct Case {
        const char* script;
        int status;
    };
    for (const Case& c : {Case{"throws.js", 1}, Case{"broken.js", 2}, Case{"one-pass.js", 0}}) {
        // The gnome sort works in every case, so the status is decided by the script that changes.
        CommandLine parsed = Parsed("--race --sorts quick," + m_gnome + "," +
                                    m_dir.filePath(c.script) + " --script-time 5");
        QVERIFY2(parsed.options, qPrintable(parsed.output));
        for (const ScriptChoice& script : parsed.options->raceScripts)
            QCOMPARE(script.seconds, 5.0);
        const RaceScripts scripts(*parsed.options);
        QVERIFY2(scripts.Status() == c.status, c.script);
        // The window is given racers only when all ran; a seed makes its data the data checked.
        if (c.status == 0) {
            // Only the two scripts are counted; quick sort comes from the table.
            QCOMPARE(scripts.Racers().size(), std::size_t{2});
            // The line gives no --seed, so one has to have been filled in by now.
            QVERIFY(parsed.options->seed);
        }
    }
    // Without a script in the race there is nothing for the time limit to apply to, so the option
    // is refused.
    const CommandLine alone = Parsed("--race --script-time 5");
    QCOMPARE(alone.output, QString("sortvis: --script-time goes with --script, or a script in "
                                   "--sorts; see 'sortvis --help'\n"));
}

// Reversed data makes the result of one-pass.js predictable to the last value, so its counts and
// final plot can be checked exactly.
void RaceScriptTest::windowRacesScriptsToTheEnd() {
    CommandLine parsed = Parsed("--race --sorts quick," + m_gnome + "," +
                                m_dir.filePath("one-pass.js") + " --data reversed --speed 10");
    QVERIFY2(parsed.options, qPrintable(parsed.output));
    const RaceScripts scripts(*parsed.options);
    QCOMPARE(scripts.Status(), 0);
    TRaceForm form;
    // Given before the options are applied, so that the window knows the scripts when it sets up
    // its racers.
    form.SetOwnRacers(scripts.Racers());
    form.ApplyOptions(*parsed.options);
    // Scripts are numbered on from the table: the first is SortCount, the second SortCount + 1.
    QCOMPARE(form.Sorts(), (std::vector<int>{SortItem("quick"), SortCount, SortCount + 1}));
    QCOMPARE(form.size(), RaceLayoutOf(3).window);
    QCOMPARE(form.NameOf(1)->text(), QString("gnome-sort.js"));
    QCOMPARE(form.PlotOf(2)->accessibleName(), QString("Plot of one-pass.js"));
    form.show();
    form.StartRace();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Racing(), 300000);
    QCOMPARE(form.NameOf(0)->text(), QString("QuickSort: 1st"));
    QCOMPARE(form.NameOf(1)->text(), QString("gnome-sort.js: 2nd"));
    // With only 299 comparisons it still gets no place, because its values are not in order at the
    // end.
    QCOMPARE(form.NameOf(2)->text(), QString("one-pass.js: not sorted"));
    QVERIFY2(form.windowTitle().endsWith("the race is over: QuickSort won"),
             qPrintable(form.windowTitle()));
    // Gnome sort's swaps of neighbours are each two stores; one pass compares 299 pairs.
    QVERIFY2(form.CountsOf(1)->text().endsWith(" swaps"), qPrintable(form.CountsOf(1)->text()));
    // The data starts with its largest value, 299, which is greater than each neighbour it meets,
    // so all 299 comparisons lead to a swap.
    QVERIFY2(form.CountsOf(2)->text().startsWith("299 comparisons, 299 swaps"),
             qPrintable(form.CountsOf(2)->text()));
    // Each plot at its run's end: the diagonal, and one pass's largest value moved to the top.
    ValueArray pass(ValueCount);
    // The start is 299, 298, ..., 0. Carrying 299 to the end shifts the others one place left, so
    // place 0 holds 298, place 298 holds 0 and the last place gets 299.
    for (int i = 0; i + 1 < ValueCount; ++i)
        pass[static_cast<std::size_t>(i)] = ValueCount - 2 - i;
    pass.back() = ValueCount - 1;
    const std::optional<ValueArray> gnome = PictureValues(PlotPicture(*form.PlotOf(1)));
    const std::optional<ValueArray> shown = PictureValues(PlotPicture(*form.PlotOf(2)));
    // Either is empty when the picture cannot be read as values, so this has to come before they
    // are dereferenced.
    QVERIFY(gnome && shown);
    QVERIFY(std::ranges::is_sorted(*gnome));
    QCOMPARE(*shown, pass);
}

SORTVIS_QTEST_MAIN(RaceScriptTest)
#include "race_script_test.moc"

/*
 * Saves the plot as PNG and compares the file with what the window shows, with the data and with
 * the expected file names, errors and folders. Each test builds its own TForm1, but the numbers it
 * plots are in the global Values, which a run goes on changing, so a test that needs them from the
 * middle of a run copies them. SavePicture returns an error text, so comparing it with an empty
 * QString checks for success. During a run the tests hook into FrameRecorder, whose callback gets
 * a frame index counted from 0.
 */
#include "Unit1.h"
#include "frame_recorder.h"
#include "menu_items.h"
#include "options.h"
#include "plot_picture.h"
#include "qt_test_main.h"
#include "race_form.h"
#include "sort_items.h"
#include "values.h"
#include "window_values.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <memory>

// Run with QT_SCALE_FACTOR set: the saved picture is the plot on the screen at any scale.
class PictureTest : public QObject {
    Q_OBJECT

private slots:
    void savedPngEqualsThePlotOnScreen();
    void defaultNameSaysTheAlgorithmAndTheStepShown();
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the same name once
    // for each row it added.
    void failedSaveLeavesNoFileAndSaysWhy_data();
    void failedSaveLeavesNoFileAndSaysWhy();
    void saveThroughALinkKeepsTheLinkAndTheMode();
    void dialogStartsInPicturesThenTheLastFolder_data();
    void dialogStartsInPicturesThenTheLastFolder();
};

namespace {

// The list must be one that parses, as the result is dereferenced without a check. The first
// string stands where a command line has the program's name.
Options Parsed(const QStringList& arguments) {
    return *ParseCommandLine(QStringList{"sortvis"} + arguments).options;
}

// Empty when the saved picture shows the grabbed plot: one k × k square of one colour for each
// logical pixel, the colour the screen shows there.
QString Mismatch(const QImage& saved, const QImage& screen, qreal ratio) {
    // Whole file pixels for each logical pixel, at least 1: a ratio of 2 gives 2, 1.5 gives 1,
    // 0.75 gives 1. The 1e-6 keeps a ratio stored as 1.9999999 from falling to 1.
    const int k = std::max(1, static_cast<int>(std::floor(ratio + 1e-6)));
    // The size comes first, as the loops below read saved up to 300 * k in both directions.
    if (saved.size() != QSize(300 * k, 300 * k))
        return QString("size %1 x %2").arg(saved.width()).arg(saved.height());
    // The device pixel that stands for a logical one, halves rounded up: at ratio 1.5, logical 1
    // is device 2 and logical 299 (448.5) is device 449, still inside the 450 pixels.
    auto device = [&](int logical) { return static_cast<int>(std::lround(logical * ratio)); };
    // All k × k saved pixels of a square are held against the same screen pixel, so a square of
    // mixed colours fails too. The first difference ends the search and is named in logical
    // pixels.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx)
                    if (saved.pixel(x * k + dx, y * k + dy) != screen.pixel(device(x), device(y)))
                        return QString("logical pixel %1,%2").arg(x).arg(y);
    return {};
}

// What the screen shows of the plot. At a fractional scale the frame around the plot shades
// the plot's outer device pixels, so there the plot is taken as it paints itself.
QImage PlotOnScreen(TForm1& form) {
    const qreal ratio = form.devicePixelRatioF();
    if (ratio == std::floor(ratio))
        return GrabPlot(form);
    // Images are equal in Qt only if their formats are, so this gets the same format as ReadBack.
    return form.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A file that can't be read gives a null image, which stays null through the conversion.
QImage ReadBack(const QString& path) {
    return QImage(path, "PNG").convertToFormat(QImage::Format_RGB32);
}

} // namespace

void PictureTest::savedPngEqualsThePlotOnScreen() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Read once the window is exposed, as the ratio depends on the screen it is on.
    const qreal ratio = form.devicePixelRatioF();

    // Before any data: the empty plot.
    const QString empty = dir.filePath("empty.png");
    QCOMPARE(SavePicture(PlotPicture(*form.PaintBox1), empty), QString());
    const QImage blank = ReadBack(empty);
    // The same rule as in Mismatch: 300 pixels at ratio 1 or 1.5, 600 at ratio 2.
    QCOMPARE(blank.width(), 300 * std::max(1, static_cast<int>(std::floor(ratio + 1e-6))));
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x)
            QCOMPARE(blank.pixel(x, y), ToQColor(clBtnFace).rgb());
    // Left out at a fractional scale, where GrabPlot would bring in the shaded outer pixels.
    if (ratio == std::floor(ratio))
        QCOMPARE(Mismatch(blank, GrabPlot(form), ratio), QString());

    // The options come before the click, so that the new data is made with them; the fixed seed
    // repeats the same data in every test run.
    form.ApplyOptions(Parsed({"--seed", "3", "--speed", "10", "--algorithm", "quick"}));
    form.BitBtn1->click();
    const QString ready = dir.filePath("ready.png");
    QCOMPARE(SavePicture(PlotPicture(*form.PaintBox1), ready), QString());
    const QImage saved = ReadBack(ready);
    QCOMPARE(Mismatch(saved, PlotOnScreen(form), ratio), QString());
    if (ratio == 1.0)
        QCOMPARE(saved, GrabPlot(form));
    // No blur: only the dots and the background.
    int black = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) {
            const QRgb pixel = saved.pixel(x, y);
            QVERIFY(pixel == qRgb(0, 0, 0) || pixel == ToQColor(clBtnFace).rgb());
            black += pixel == qRgb(0, 0, 0);
        }
    // One dot for each of the 300 columns, each k × k file pixels: 300 at k = 1, 1200 at k = 2.
    // The colour check above would let a missing dot pass; this count does not.
    QCOMPARE(black, 300 * (saved.width() / 300) * (saved.width() / 300));

    // And in the middle of a run, the frame that is on the screen.
    FrameRecorder recorder(form);
    QString midRun;
    ValueArray midValues = ValueArray(ValueCount, 0);
    recorder.onFrame = [&](std::size_t frame) {
        if (frame != 20)
            return;
        // Copied in the same callback as the picture is saved, before the sort can move on, so
        // both belong to one step.
        midValues = Values;
        midRun = SavePicture(PlotPicture(*form.PaintBox1), dir.filePath("run.png"));
    };
    form.BitBtn2->click();
    // Handles events until the run ends, for five minutes at most.
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    // midRun is also empty if frame 20 never came; then there is no file to read and the dot check
    // below fails.
    QCOMPARE(midRun, QString());
    const QImage during = ReadBack(dir.filePath("run.png"));
    const int k = during.width() / 300;
    // Column x has its dot in row Values[x], counted from the top: at k = 2, the value 250 in
    // column 10 is at file pixel (20, 500).
    for (int x = 0; x < 300; ++x)
        QCOMPARE(during.pixel(x * k, midValues[static_cast<std::size_t>(x)] * k), qRgb(0, 0, 0));
    // The run must have changed the data since, or the picture could just as well be one of the
    // end state.
    QVERIFY(midValues != Values);
}

void PictureTest::defaultNameSaysTheAlgorithmAndTheStepShown() {
    QCOMPARE(PictureFileName("QuickSort", 120), QString("quicksort-step-120.png"));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.PictureName(), QString("bubblesort-step-0.png"));
    form.ApplyOptions(Parsed({"--data", "reversed", "--speed", "10", "--algorithm", "shaker"}));
    form.BitBtn1->click();
    QCOMPARE(form.PictureName(), QString("shakersort-step-0.png"));

    // During the run, the step on the screen: the run's k-th frame shows its step k.
    FrameRecorder recorder(form);
    // Collected here and checked after the run: a QCOMPARE failing inside the callback would
    // return from the callback alone, and the run would go on.
    QStringList mismatches;
    recorder.onFrame = [&](std::size_t frame) {
        const QString wanted = "shakersort-step-" + QString::number(frame + 1) + ".png";
        if (form.PictureName() != wanted)
            mismatches << form.PictureName() + " / " + wanted;
    };
    form.BitBtn2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!form.Running(), 300000);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
    // Idle after the run: the last step, which the tooltip counts too, even with another
    // algorithm chosen since.
    const QRegularExpression steps("^ShakerSort\n(\\d+) steps?\n");
    const auto last = steps.match(form.PaintBox1->toolTip());
    QVERIFY(last.hasMatch());
    // One frame is drawn for each step, so the number of frames is the number of steps.
    QCOMPARE(last.captured(1).toULongLong(), recorder.frames.size());
    form.ComboBox1->setCurrentIndex(SortItem("bubble"));
    // The name follows the run whose result is on the plot, not the box; only new data, made by
    // the click below, switches it to the chosen algorithm at step 0.
    QCOMPARE(form.PictureName(), "shakersort-step-" + last.captured(1) + ".png");
    form.BitBtn1->click();
    QCOMPARE(form.PictureName(), QString("bubblesort-step-0.png"));
}

void PictureTest::failedSaveLeavesNoFileAndSaysWhy_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("setUp");
    // The folder stays empty in the first two rows, as its path is known only once the test has
    // its temporary folder; setUp tells the test what to make there.
    QTest::newRow("folder made read-only") << QString() << "readonly";
    QTest::newRow("a file where the folder should be") << QString() << "file";
    QTest::newRow("a file system that takes no files") << "/sys"
                                                       << "";
    QTest::newRow("no such folder") << "/proc/no-such-folder"
                                    << "";
}

void PictureTest::failedSaveLeavesNoFileAndSaysWhy() {
    QFETCH(QString, folder);
    QFETCH(QString, setUp);
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    if (setUp == "readonly") {
        folder = temporary.filePath("readonly");
        QVERIFY(QDir().mkdir(folder));
        // Without the write bit no file can be created inside; read and execute remain, so that
        // the folder can still be listed below.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else if (setUp == "file") {
        folder = temporary.filePath("plain");
        QFile plain(folder);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    {
        // Root writes into a read-only folder all the same: then there is nothing to test.
        QFile probe(folder + "/probe");
        // Tries what the save will need, a new file in this folder. If that works, the probe is
        // removed and this row is skipped.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this folder is writable here");
        }
    }
    TForm1 form;
    GenerateValues();
    form.ShowD();
    const QString path = folder + "/quicksort-step-120.png";
    const QString error = SavePicture(PlotPicture(*form.PaintBox1), path);
    QVERIFY(error.startsWith("Cannot save \"" + path + "\": "));
    // The fixed text around the path has 16 characters, 13 before it and 3 after, so this asks for
    // a reason of at least 3 characters.
    QVERIFY(error.size() > path.size() + 18);
    QVERIFY(!QFile::exists(path));
    // Looks for leftovers under another name as well, such as a hidden temporary file with the
    // picture's name in it. The filter passes over files that were there before, as in /sys.
    if (QFileInfo(folder).isDir())
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter("quicksort"),
                 QStringList());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void PictureTest::saveThroughALinkKeepsTheLinkAndTheMode() {
    QTemporaryDir temporary;
    const QDir dir(temporary.path());
    QVERIFY(dir.mkdir("target"));
    QFile old(dir.filePath("target/old.png"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Set with the Owner flags but compared below with the User ones: the mask 0x0777 there drops
    // the Owner bits and keeps user, group and others.
    QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // The targets are relative to the folder of the link, while symLinkTarget below gives them as
    // absolute paths.
    QVERIFY(QFile::link("target/old.png", dir.filePath("link.png")));
    // Its target does not exist yet; the save has to create it in the target folder.
    QVERIFY(QFile::link("target/new.png", dir.filePath("dangling.png")));
    TForm1 form;
    GenerateValues();
    form.ShowD();
    const QImage picture = PlotPicture(*form.PaintBox1);
    for (const char* name : {"link.png", "dangling.png"})
        QCOMPARE(SavePicture(picture, dir.filePath(name)), QString());

    // A save that put a new file in place of the link would leave no link target to read here.
    QCOMPARE(QFileInfo(dir.filePath("link.png")).symLinkTarget(), dir.filePath("target/old.png"));
    QCOMPARE(QFileInfo(dir.filePath("dangling.png")).symLinkTarget(),
             dir.filePath("target/new.png"));
    for (const char* written : {"target/old.png", "target/new.png"})
        QCOMPARE(QImage(dir.filePath(written)).convertToFormat(QImage::Format_RGB32),
                 picture.convertToFormat(QImage::Format_RGB32));
    // 640 stays 640.
    QCOMPARE(QFileInfo(dir.filePath("target/old.png")).permissions() & 0x0777,
             QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    // The exact list, hidden files included, shows that nothing else was left beside the pictures.
    // entryList sorts by name, so the order is fixed.
    QCOMPARE(QDir(dir.filePath("target")).entryList(QDir::Files | QDir::Hidden),
             QStringList({"new.png", "old.png"}));
}

void PictureTest::dialogStartsInPicturesThenTheLastFolder_data() {
    QTest::addColumn<bool>("race");
    QTest::newRow("main window") << false;
    QTest::newRow("race window") << true;
}

void PictureTest::dialogStartsInPicturesThenTheLastFolder() {
    QFETCH(bool, race);
    // The extension is added unless the name already ends in it, in either case. A dot in a
    // folder's name does not count as one, and a dot at the end is not doubled.
    for (const auto& [typed, saved] :
         std::initializer_list<std::pair<QString, QString>>{{"plot", "plot.png"},
                                                            {"plot.png", "plot.png"},
                                                            {"plot.PNG", "plot.PNG"},
                                                            {"a.b/plot", "a.b/plot.png"},
                                                            {"plot.", "plot.png"}})
        QCOMPARE(PngPath(typed), saved);

    // A home of the test's own, with its Pictures folder.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Both are set before a dialog opens. With HOME alone, an XDG_CONFIG_HOME from the user's
    // session could still point to settings that place Pictures elsewhere.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit());
    QVERIFY(QDir(home.path()).mkpath("Pictures") && QDir(home.path()).mkpath("elsewhere"));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.BitBtn1->click();
    // The window whose "Save..." is chosen: the main window's plot, or the race on its data.
    QWidget* owner = form.PaintBox1;
    std::unique_ptr<TRaceForm> raceForm;
    if (race) {
        raceForm = std::make_unique<TRaceForm>();
        raceForm->Load(Values);
        raceForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(raceForm.get()));
        owner = raceForm.get();
    }

    // Each save: the folder the dialog opens in, then a name typed without extension.
    QStringList folders;
    // The dialog is modal and trigger() returns only after it closes, so the answer has to come
    // from a timer started beforehand.
    auto saveAs = [&](const QString& typed) {
        QTimer answer;
        answer.setInterval(50);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            // Null while no file dialog is open, or while another modal window is; the next tick,
            // 50 ms later, tries again.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the dialog is accepted, so that a later tick can't answer twice.
            answer.stop();
            // Noted before setDirectory below changes it: this is the folder the dialog itself
            // chose to open in.
            folders << dialog->directory().absolutePath();
            // As a user types it: the folder, then the name in the dialog's line.
            dialog->setDirectory(QFileInfo(typed).path());
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(QFileInfo(typed).fileName());
            // accept() is protected in QFileDialog but public in QDialog. Being virtual, it still
            // runs the file dialog's own version, which checks the typed name.
            static_cast<QDialog*>(dialog)->accept();
        });
        answer.start();
        MenuItemFor(*owner, QKeySequence("Ctrl+S"))->trigger();
    };
    saveAs(home.filePath("elsewhere/first"));
    saveAs(home.filePath("elsewhere/second"));
    // The first save starts in Pictures, the second in the folder of the first.
    QCOMPARE(folders, QStringList({QDir(home.filePath("Pictures")).absolutePath(),
                                   QDir(home.filePath("elsewhere")).absolutePath()}));
    QVERIFY(QFile::exists(home.filePath("elsewhere/first.png")));
    QVERIFY(QFile::exists(home.filePath("elsewhere/second.png")));
    QVERIFY(!ReadBack(home.filePath("elsewhere/second.png")).isNull());
}

// The class with Q_OBJECT is defined in a .cpp file, so the code moc makes for it is included
// after it; without that the program would not link.
SORTVIS_QTEST_MAIN(PictureTest)
#include "picture_test.moc"

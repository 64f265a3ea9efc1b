#include "Unit1.h"
#include "qt_test_main.h"
#include "save_dialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

// The dialog that saves a picture, in Qt's own form: every column shows its texts whole.
class SaveDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void columnsFitTheirTexts();
};

void SaveDialogTest::initTestCase() {
    // Qt's dialog keeps its state in the user's settings: here in a place of the tests' own.
    QStandardPaths::setTestModeEnabled(true);
}

void SaveDialogTest::columnsFitTheirTexts() {
    QTemporaryDir folder;
    // Qt's dialog opens with the columns of the last one closed, however narrow.
    {
        QFileDialog last(nullptr, "Save", folder.path());
        last.setOption(QFileDialog::DontUseNativeDialog);
        last.setViewMode(QFileDialog::Detail);
        auto* view = last.findChild<QTreeView*>();
        QVERIFY(view);
        for (int column = 1; column < view->header()->count(); ++column)
            view->header()->resizeSection(column, 24);
    }
    // A size and a type as long as a plot's picture has: "24.5 KiB", "PNG image".
    for (const char* name : {"plot-1.png", "a much longer name of a picture saved before.png"}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(25100, 'x'));
    }
    QStringList cut;
    bool checked = false;
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* view = dialog ? dialog->findChild<QTreeView*>() : nullptr;
        if (!view || view->model()->rowCount(view->rootIndex()) < 2)
            return;
        // The sizes and the types Qt gives them, laid out.
        QApplication::processEvents();
        view->doItemsLayout();
        for (int column = 1; column < view->header()->count(); ++column) {
            if (view->header()->isSectionHidden(column))
                continue;
            const int width = view->header()->sectionSize(column);
            const int needed = static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column);
            if (width < needed)
                cut << QString("column %1: %2 of %3 pixels").arg(column).arg(width).arg(needed);
        }
        checked = true;
        probe.stop();
        dialog->reject();
    });
    probe.start(50);
    // Over the window, whose small classic font the dialog takes.
    TForm1 form;
    form.show();
    const QString chosen =
        AskSavePath(&form, "Save the plot", folder.filePath("plot-2.png"), "PNG images (*.png)");
    QVERIFY(chosen.isEmpty());
    QVERIFY(checked);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

SORTVIS_QTEST_MAIN(SaveDialogTest)
#include "save_dialog_test.moc"

#include "save_dialog.h"

#include "plot_picture.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTreeView>
#include <algorithm>

namespace {

// Qt's own dialog opens with its columns as wide as they were when the last one closed, in any
// program and with any font, which can cut "24.5 KiB" to "24....KiB": the size, type and date
// columns fit their contents instead, and the name takes the rest. A dialog of the desktop's
// own is left as it is.
void FitColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>();
    if (!view)
        return;
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // The name keeps room beside the others.
    dialog.resize(std::max(dialog.width(), header->fontMetrics().horizontalAdvance('x') * 90),
                  dialog.height());
}

} // namespace

QString AskSavePath(QWidget* parent, const QString& title, const QString& path,
                    const QString& filter) {
    QFileDialog dialog(parent, title, QFileInfo(path).absolutePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(QFileInfo(path).fileName());
    FitColumns(dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Every program's Qt dialog opens with the state this one leaves: the widths, as a user
    // may drag them, not the fitting.
    if (auto* view = dialog.findChild<QTreeView*>()) {
        view->header()->setSectionResizeMode(QHeaderView::Interactive);
        view->header()->setStretchLastSection(true);
    }
    if (!accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void PictureSaveDialog::Save(QWidget* parent, const QImage& picture, const QString& name) {
    QString folder = m_folder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
    }
    const QString chosen =
        AskSavePath(parent, m_title, QDir(folder).filePath(name), "PNG images (*.png)");
    if (chosen.isEmpty())
        return;
    const QString path = PngPath(chosen);
    m_folder = QFileInfo(path).absolutePath();
    const QString error = SavePicture(picture, path);
    if (!error.isEmpty())
        QMessageBox::warning(parent, m_title, error);
}

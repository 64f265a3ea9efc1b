#include "save_dialog.h"

#include "plot_picture.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

void PictureSaveDialog::Save(QWidget* parent, const QImage& picture, const QString& name) {
    QString folder = m_folder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
    }
    const QString chosen = QFileDialog::getSaveFileName(
        parent, m_title, QDir(folder).filePath(name), "PNG images (*.png)");
    if (chosen.isEmpty())
        return;
    const QString path = PngPath(chosen);
    m_folder = QFileInfo(path).absolutePath();
    const QString error = SavePicture(picture, path);
    if (!error.isEmpty())
        QMessageBox::warning(parent, m_title, error);
}

#pragma once

#include <QImage>
#include <QString>
#include <utility>

class QWidget;

// Asks for a file to save to, offering `path`, in Qt's dialog with columns that fit their
// texts, or in the desktop's own; empty when the user cancels.
QString AskSavePath(QWidget* parent, const QString& title, const QString& path,
                    const QString& filter);

// A window's dialog to save its picture: it opens in the user's Pictures folder (the home
// folder where there is none), then in the folder saved to last, and a name typed without an
// extension gets ".png". A picture that cannot be saved is told in a message box.
class PictureSaveDialog {
public:
    explicit PictureSaveDialog(QString title) : m_title(std::move(title)) {}

    // Asks where to save `picture`, offering `name`, and saves it there.
    void Save(QWidget* parent, const QImage& picture, const QString& name);

private:
    QString m_title;
    QString m_folder;
};

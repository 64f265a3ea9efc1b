#pragma once

#include "ui_values_dialog.h"
#include "values.h"

#include <QDialog>

// Takes a list of one's own values, as --values does. A list with a bad item keeps the dialog
// open, with one line that names the item; a good one closes it, accepted. Opened again, it
// shows the last list it took.
class TValuesDialog : public QDialog, public Ui::TValuesDialog {
    Q_OBJECT

public:
    explicit TValuesDialog(QWidget* parent = nullptr);

    // The last list taken; empty before the first.
    const ValueArray& Values() const { return m_values; }
    // Opens the dialog, window-modal, on the last list taken.
    void Ask();

public slots:
    void accept() override;

private:
    ValueArray m_values;
};

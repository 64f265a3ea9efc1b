#pragma once

#include "ui_values_dialog.h"
#include "values.h"

#include <QDialog>

// Takes a list of one's own values, as --values does. A list with a bad item keeps the dialog
// open, with one line that names the item; a good one closes it, accepted. It opens on the
// values shown where those are one's own, and on the last list it took otherwise; only with
// neither is the field empty, its example in grey.
class TValuesDialog : public QDialog, public Ui::TValuesDialog {
    Q_OBJECT

public:
    // `given` is the list the command line gave, if any: the last list before the dialog's own.
    explicit TValuesDialog(QWidget* parent = nullptr, ValueArray given = {});

    // The last list taken, or the one given.
    const ValueArray& Values() const { return m_values; }
    // Opens the dialog, window-modal, on `shown`, the own values the window shows, or on the
    // last list taken where it shows none.
    void Ask(const ValueArray& shown = {});

public slots:
    void accept() override;

private:
    ValueArray m_values;
};

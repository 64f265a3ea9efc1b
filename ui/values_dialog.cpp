#include "values_dialog.h"

#include <QPushButton>
#include <utility>

TValuesDialog::TValuesDialog(QWidget* parent, ValueArray given)
    : QDialog(parent), m_values(std::move(given)) {
    setupUi(this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TValuesDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &TValuesDialog::reject);
    // The fault goes as the list changes, and a screen reader hears the next one.
    connect(ValuesEdit, &QLineEdit::textEdited, FaultLabel, &QLabel::clear);
}

void TValuesDialog::Ask(const ValueArray& shown) {
    ValuesEdit->setText(QString::fromStdString(ValueListText(shown.empty() ? m_values : shown)));
    ValuesEdit->selectAll();
    ValuesEdit->setFocus();
    FaultLabel->clear();
    open();
}

void TValuesDialog::accept() {
    // An empty field shows only its grey example, which is no list to take.
    if (ValuesEdit->text().trimmed().isEmpty()) {
        FaultLabel->setText(QString("Type your values first, %1 to %2 of them, as 38,27,43")
                                .arg(FewestValues)
                                .arg(ValueCount));
        ValuesEdit->setFocus();
        return;
    }
    ValueList list = ReadValueList(ValuesEdit->text().toStdString());
    if (!list.values) {
        const QString fault = QString::fromStdString(list.fault);
        FaultLabel->setText(fault.left(1).toUpper() + fault.mid(1));
        ValuesEdit->setFocus();
        return;
    }
    m_values = std::move(*list.values);
    FaultLabel->clear();
    QDialog::accept();
}

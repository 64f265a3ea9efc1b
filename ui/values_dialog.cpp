#include "values_dialog.h"

#include <QPushButton>

TValuesDialog::TValuesDialog(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TValuesDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &TValuesDialog::reject);
    // The fault goes as the list changes, and a screen reader hears the next one.
    connect(ValuesEdit, &QLineEdit::textEdited, FaultLabel, &QLabel::clear);
}

void TValuesDialog::Ask() {
    ValuesEdit->setText(QString::fromStdString(ValueListText(m_values)));
    ValuesEdit->selectAll();
    ValuesEdit->setFocus();
    FaultLabel->clear();
    open();
}

void TValuesDialog::accept() {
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

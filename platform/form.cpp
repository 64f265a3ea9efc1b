#include "form.h"

#include "application.h"
#include "colors.h"

#include <QCloseEvent>

TForm::TForm(QWidget* parent) : QWidget(parent) {
    QPalette background = palette();
    background.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(background);
    setAutoFillBackground(true);

    QFont classic;
    classic.setFamilies({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"});
    classic.setStyleHint(QFont::SansSerif);
    classic.setPixelSize(11);
    setFont(classic);
}

void TForm::closeEvent(QCloseEvent* event) {
    Application->Terminate();
    event->ignore();
}

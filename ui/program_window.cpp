#include "program_window.h"

#include <QIcon>

void SetUpProgramWindow(TForm& form) {
    form.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    form.setFixedSize(form.size());
    form.MoveOnScreen({317, 145});
    QIcon icon;
    icon.addFile(":/icons/sortvis-48.png");
    icon.addFile(":/icons/sortvis-256.png");
    form.setWindowIcon(icon);
}

#include "colors.h"

#include <QGuiApplication>
#include <QPalette>

QColor ToQColor(TColor color) {
    switch (color) {
    case clBlack:
        return Qt::black;
    case clWhite:
        return Qt::white;
    case clBtnFace:
        return QGuiApplication::palette().color(QPalette::Button);
    case clStepHighlight:
        return QColor(0x99, 0x32, 0xcc);
    }
    return Qt::black;
}

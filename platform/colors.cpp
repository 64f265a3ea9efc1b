/*
 * Maps each colour role to a fixed colour, except the button face, which follows the application's
 * current palette.
 */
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
    case clCompared:
        return QColor(0xbb, 0x44, 0x00);
    case clHeld:
        return QColor(0x66, 0x66, 0x66);
    case clHeldLine:
        // Half way from the held grey to the button face.
        return QColor(0x9d, 0x9b, 0x97);
    }
    // Reached only by a value outside the enumeration, as every enumerator returns above.
    return Qt::black;
}

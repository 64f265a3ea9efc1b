#pragma once

#include <QColor>

// Colours by role. System colours are looked up in the application's palette when they are used,
// so the plot background always matches the window background.
enum TColor {
    clBlack,
    clWhite,
    clBtnFace,
};

QColor ToQColor(TColor color);

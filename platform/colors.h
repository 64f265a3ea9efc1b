#pragma once

#include <QColor>

// Colours by role. System colours are looked up in the application's palette when they are used,
// so the plot background always matches the window background.
enum TColor {
    clBlack,
    clWhite,
    clBtnFace,
    // The dots a step changed: dark orchid, told apart from black and from the button face also
    // with the common colour-vision deficiencies.
    clStepHighlight,
};

QColor ToQColor(TColor color);

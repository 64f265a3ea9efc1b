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
    // The roles of a frame's values, each told apart from the others, from black and from the
    // button face with the common colour-vision deficiencies. A value swapped or written is
    // marked in clStepHighlight, as a step's moves are; a value compared is dark orange; one
    // the sort holds aside is grey, and its faint line a lighter grey.
    clCompared,
    clHeld,
    clHeldLine,
};

QColor ToQColor(TColor color);

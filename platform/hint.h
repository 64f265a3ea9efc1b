#pragma once

#include <QString>

class QFontMetrics;
class QWidget;

// Sets the tooltip of `control`. When its tooltip is showing, the new text shows at once, so a
// tooltip can follow a value that changes while the user reads it; an empty text hides it.
// Shown again while the pointer is elsewhere, it is drawn at the control, not at the pointer.
// A line too wide for the screen is shown broken after its commas; the control's tooltip
// keeps the whole text.
void SetHint(QWidget& control, const QString& text);

// `text` with each line wider than `width` broken after commas, so that each piece is within
// it where a comma allows; a line with none to break at stays whole.
QString WrapAtCommas(const QString& text, const QFontMetrics& metrics, int width);

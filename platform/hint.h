#pragma once

#include <QString>

class QWidget;

// Sets the tooltip of `control`. When its tooltip is showing, the new text shows at once, so a
// tooltip can follow a value that changes while the user reads it; an empty text hides it.
void SetHint(QWidget& control, const QString& text);

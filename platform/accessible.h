#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// What a screen reader is told of the classic controls: a form is a window named by its title,
// a paint box a canvas, and a bevel, which only frames another control, is left out.
QAccessibleInterface* AccessibleControl(const QString& className, QObject* object);

/*
 * Puts a racer's name or a frame's number, unchanged, into fixed wording.
 */
#include "race_texts.h"

namespace race_texts {

QString PlotName(const QString& racer) {
    return "Plot of " + racer;
}

QString FrameFileName(std::size_t frame) {
    return QString("race-frame-%1.png").arg(frame);
}

} // namespace race_texts

#include "race_texts.h"

#include "sort_table.h"

namespace race_texts {

QString PlotName(int sort) {
    const SortEntry* entry = SortAt(sort);
    return QString("Plot of ") + (entry ? entry->item : "");
}

QString FrameFileName(std::size_t frame) {
    return QString("race-frame-%1.png").arg(frame);
}

} // namespace race_texts

#pragma once

#include "canvas.h"
#include "plot_geometry.h"
#include "run_roles.h"
#include "sort_code.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class RunLog;

// What the plot shows beside its blocks: the values and positions of small data, and the
// pointers of the sort's listing. Empty, it shows nothing more.
struct PlotMarks {
    // On blocks at least LabelsFrom wide, each block's value, and each position along the
    // bottom edge.
    bool labels = false;
    // The listing's position variables, each marked under the plot at the position it holds.
    std::span<const CodePointer> pointers;
};

// The pointers of a frame that ends after the first `events` events of a run of the sort
// whose listing is `code`: where its position variables stood at the last of those events.
// None at the start, and none for a sort without a listing.
std::vector<CodePointer> PointersAfter(const RunLog& log, const SortCode* code, std::size_t events);

// From this width a block has room for its value: 18 values or fewer.
inline constexpr int LabelsFrom = 16;

// Whether blocks of this geometry are wide enough for their labels.
inline bool HoldsLabels(const PlotGeometry& geometry) {
    return geometry.count > 0 && geometry.block >= LabelsFrom;
}

// A name or number on a white plate, or a pointer's tick on one: each stands out against the
// blocks and the background it covers, whatever they are.
struct PlotTag {
    QRect plate;
    // Empty for a tick.
    QString text;
    // A tick's line, in its plate; empty for a name or number.
    QRect tick;
    TColor colour = clBlack;
    friend bool operator==(const PlotTag&, const PlotTag&) = default;
};

// The font of the tags, and the height of their plates.
QFont TagFont();
int TagHeight();

// Where the tags go, from the bottom edge up: the positions' numbers (with labels on small
// data), then the pointers' ticks, then their names, each name in the lowest row where it
// stays clear of the others, so that names at one position or at neighbours stay readable.
// A pointer takes the colour of its position's role in `roles` (black without one).
std::vector<PlotTag> LayOutTags(const PlotGeometry& geometry, std::span<const Role> roles,
                                const PlotMarks& marks);

// The part of a value's block that holds its label: the block's dot above the positions'
// numbers.
QRect ValueLabelArea(const PlotGeometry& geometry, int index, std::int32_t value);

// Draws the marks, as much of them as lies in `area`, over a plot drawn with this geometry:
// each value in white on its block where the blocks hold labels, then the tags laid out by
// LayOutTags.
void DrawMarks(TCanvas& canvas, const QRect& area, const PlotGeometry& geometry,
               std::span<const std::int32_t> values, const PlotMarks& marks,
               std::span<const PlotTag> tags);

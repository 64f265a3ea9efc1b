#pragma once

#include "colors.h"
#include "run_log.h"
#include "sort_code.h"
#include "sort_meter.h"
#include "step_by.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

// The running sort's listing beside a recording's plot, as the code window shows it: the line of
// the frame's event on a band in the colour of that event's role on the plot (a comparison's
// orange, a swap's or a write's orchid, a step's grey), and the variables at that event under
// the listing. Text is drawn at the recording's own pixels in plain colours, so that it stays
// sharp at every scale and the GIF's palette keeps every pixel. Each frame redraws only the
// lines and the variables that changed.
class CodePanel {
public:
    // Around the listing and between it and the variables, in logical pixels.
    static constexpr int Margin = 6;
    static constexpr int VariableRows = 2;

    // A plot of `plot` device pixels at `scale`, for the table's sort `algorithm`.
    CodePanel(const RunLog& run, int algorithm, StepBy mode, QSize plot, int scale);

    // The frame's size with the panel right of the plot: as high as the plot and even in both
    // directions, as the video codec needs.
    static QSize FrameSize(QSize plot, int algorithm, int scale);
    // Why an MP4 of the sort's run at `scale` cannot have the panel: its frames would be beyond
    // the level that many players decode. Empty where it can.
    static QString Mp4Fault(int algorithm, int scale);
    // The colours the panel draws in that `palette` lacks, added to it.
    static void AddColours(std::vector<QRgb>& palette);
    // The band's colour for an event of `kind`: the colour the plot gives its values' role.
    static TColor BandColour(RunEvent::Kind kind);

    // Puts the rectangle `changed` of the plot's image and the panel at captured state `state`
    // (as CaptureRun counts them) into the frame, and returns the frame's rectangle that changed.
    QRect Compose(const QImage& plot, const QRect& changed, std::size_t state);
    const QImage& Image() const { return m_image; }

    // Where line `line` (counted from 1) and its band are, and where the variables are, in the
    // frame's pixels.
    QRect LineBand(int line) const;
    QRect VariablesArea() const;

private:
    // The panel's layout in logical pixels: the listing's line height, which fits its lines and
    // the variables into the plot's height, and the panel's width, which fits its longest line.
    struct Layout {
        int lineHeight = 0;
        int width = 0;
    };
    static Layout LayOut(const SortCode* code, int plotHeight, int scale);
    static QFont ListingFont(int lineHeight, int scale);

    void CopyPlot(const QImage& plot, const QRect& changed);
    void DrawLine(int line, std::optional<TColor> band);
    void DrawVariables(const QString& text);

    const RunLog& m_run;
    const SortCode* m_code;
    int m_scale;
    QSize m_plot;
    Layout m_layout;
    QFont m_font;
    QImage m_image;
    std::vector<std::size_t> m_ends;
    PlaceCursor m_places;
    bool m_drawn = false;
    int m_line = 0;
    TColor m_band = clBtnFace;
    QString m_variables;
};

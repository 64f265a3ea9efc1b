#pragma once

#include "form.h"
#include "pace.h"
#include "plot_painter.h"
#include "race.h"
#include "race_cells.h"
#include "race_texts.h"
#include "rate_limit.h"
#include "run_actions.h"
#include "run_control.h"
#include "run_menu.h"
#include "save_dialog.h"
#include "ui_race_form.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class TBevel;
class TPaintBox;
struct Options;

// Two to six sorts race on the same data, side by side in the selector's order: the table's
// first four unless the menu's "Sorts" chooses others. In each frame every sort does the same
// amount of work, and the frame holds for the pause; a sort that has finished holds its
// diagonal and shows its place and totals. The race is played a frame at each pause, as a run
// is in the main window, and the same keys pause, step and stop it.
class TRaceForm : public TForm, public Ui::TRaceForm {
    Q_OBJECT

public:
    explicit TRaceForm(QWidget* parent = nullptr);

    // The data to race on, shown in every plot. During a race, that race ends and a new one
    // starts on this data, of `sorts` where given.
    void Load(std::span<const std::int32_t> start, std::optional<std::vector<int>> sorts = {});
    // The sorts to race, as IsRaceOfSorts wants them; ignored while a race is under way. The
    // window takes their layout, and the menu's "Sorts" checks them.
    void SetSorts(const std::vector<int>& sorts);
    const std::vector<int>& Sorts() const { return m_sorts; }
    // Sorts of one's own that race after the table's, by the items RacingSorts gives them.
    void SetOwnRacers(std::vector<OwnRacer> own) { m_own = std::move(own); }
    // The plot, and the lines under it, of each racer in the table's order.
    TPaintBox* PlotOf(int racer) const { return m_plots[static_cast<std::size_t>(racer)]; }
    QLabel* NameOf(int racer) const { return m_names[static_cast<std::size_t>(racer)]; }
    QLabel* CountsOf(int racer) const { return m_counts[static_cast<std::size_t>(racer)]; }
    // Where each frame's pause comes from, read afresh at every frame.
    void SetPause(std::function<int()> pause);
    // What the race is fair by; ignored while a race is under way.
    void SetMeasure(RaceMeasure measure);
    RaceMeasure Measure() const { return m_measure; }
    // A finer mode than the sorts' steps races one comparison, or one swap, a frame; ignored
    // while a race is under way.
    void SetStepBy(StepBy mode);
    StepBy StepByMode() const { return m_stepBy; }
    // Whether each plot marks the dots its last frame moved, as "Highlight the step" does.
    void SetHighlight(bool on);
    bool Highlight() const;
    // Whether, while highlighting, each plot colours its values by their roles in the events
    // since the frame before instead: for frames that are one event each. Off at first.
    void SetRoles(bool on);
    // Whether each plot shows the values and positions of small data and, in a finer mode
    // while highlighting, the pointers of its sort's listing, as the main window's plot shows
    // them beside the code window. Off at first.
    void SetMarks(bool on);
    bool Marks() const;
    // The window alone is the program: it races the data the first "Random" would make, at
    // once when shown, at the pause --speed gives, and closing it ends the program.
    void ApplyOptions(const Options& options);

    bool Racing() const { return m_run.Running(); }
    // The frame on screen: 0 shows the start data.
    std::size_t ShownFrame() const { return m_shownFrame; }
    // The whole grid, plots and labels, each plot dot for dot as PlotPicture makes it.
    QImage Picture();

public slots:
    // Plays the race from the start data to its end, or until it is stopped or closed.
    void StartRace();

signals:
    // A frame of the race has been drawn.
    void frameShown(std::size_t frame);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The window's menu opens at a right click or the Menu key, over any part of it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void ToggleMeasure();
    void SortsToggled();
    void HighlightToggled();
    void CopyGrid();
    void SaveGrid();
    void RunChanged();
    void RunPositionChanged();
    void RunShownStateChanged();
    void RaceFrameReached();
    void RaceEnded();

private:
    // The data to race and its sorts taken, each new race's way in; not yet sorted.
    void TakeData(std::span<const std::int32_t> start,
                  const std::optional<std::vector<int>>& sorts);
    // The racers sorted on the start data, drawn at the race's frame 0.
    void NewRace();
    // The race's runs read again by the measure and mode chosen, drawn at frame 0.
    void ReadRaceAgain();
    // The race drawn at its frame 0 again, each sort's cursor back at its start.
    void Rewind();
    // Moves the racers to a frame and draws it; `paced` holds the counts and the title back to
    // their pace, as a running race does.
    void ShowFrame(std::size_t frame, bool paced = false);
    void ShowCounts();
    // Draws each plot's state on screen, with its moves since the frame before marked while
    // "Highlight the step" is on.
    void DrawPlots();
    void ShowTitle();
    // The racers checked and laid out, not yet raced.
    void ChooseSorts(const std::vector<int>& sorts);
    // Places the racers' cells in the grid, hides the others, and fits the window.
    void LayOut();
    // A sort may be checked or unchecked while no race runs and the race keeps two to six.
    void EnableSorts();

    // The form's four, and two more made alike.
    std::array<TPaintBox*, MostRacers> m_plots{};
    std::array<TBevel*, MostRacers> m_bevels{};
    std::array<QLabel*, MostRacers> m_names{};
    std::array<QLabel*, MostRacers> m_counts{};
    std::unique_ptr<RaceCells> m_cells;
    std::vector<int> m_sorts = FirstSorts();
    std::vector<OwnRacer> m_own;
    QMenu* m_sortsMenu = nullptr;
    std::vector<QAction*> m_sortActions;

    std::vector<std::int32_t> m_start;
    RaceMeasure m_measure = RaceMeasure::Comparisons;
    StepBy m_stepBy = StepBy::Steps;
    std::optional<Race> m_race;
    // Each sort at the frame shown, and at the frame before it, whose state the marks are
    // counted from.
    std::vector<RunCursor> m_shown;
    std::vector<RunCursor> m_before;
    // Each plot redrawn only where it changed: a finished sort holds still, and a frame of work
    // moves few dots.
    std::array<PlotPainter, MostRacers> m_painters;
    bool m_roles = false;
    std::size_t m_shownFrame = 0;

    RunControl m_run;
    // The title and the counts follow the frames at a pace the window manager can take.
    RateLimit m_titlePace{TextPace};
    std::function<int()> m_pause = [] { return DefaultPauseMs; };
    bool m_endsProgram = false;
    StartWhenShown m_startWhenShown;

    // The window's menu; opening it pauses a race, and closing it resumes the race unless the
    // user chose what the race does meanwhile.
    std::unique_ptr<RunMenu> m_menu;
    // Start, pause, step and stop, listed first in the menu.
    std::unique_ptr<RunActions> m_runActions;
    QAction* m_measureAction = nullptr;
    QAction* m_highlightAction = nullptr;
    QAction* m_marksAction = nullptr;
    PictureSaveDialog m_saveDialog{race_texts::SaveTitle};
    // Data given during a race, and its sorts, raced once that race has ended.
    struct NextRace {
        std::vector<std::int32_t> start;
        std::optional<std::vector<int>> sorts;
    };
    std::optional<NextRace> m_next;
};

// The race window, once made: by `sortvis --race`, or by the main window's plot menu.
extern TRaceForm* RaceForm;

#pragma once

#include "data_menu.h"
#include "data_source.h"
#include "form.h"
#include "frame_tones.h"
#include "live_sound.h"
#include "pace.h"
#include "plot_frame.h"
#include "rate_limit.h"
#include "run_actions.h"
#include "run_control.h"
#include "run_log.h"
#include "run_menu.h"
#include "run_roles.h"
#include "save_dialog.h"
#include "sort_meter.h"
#include "sort_table.h"
#include "sound_switch.h"
#include "step_by.h"
#include "step_by_menu.h"
#include "texts.h"
#include "ui_Unit1.h"
#include "values.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class OwnSort;
struct Options;
class TValuesDialog;
class TWordsForm;

// The seed's names, kept as its form file has them, and what each one is:
// TForm1 - the main window's class; Form1 - the main window itself.
// BitBtn1 - the "Random" button, which makes new data; BitBtn1Click - its handler.
// BitBtn2 - the "Start" button, which runs the selected sort; BitBtn2Click - its handler.
// TrackBar1 - the speed slider: the pause after each step, 10 ms ("max") to 50 ms ("min").
// ComboBox1 - the selector of the sort, one item for each entry of the table of sorts.
// PaintBox1 - the plot of the values, 300 x 300 logical pixels.
// Bevel1 - the sunken frame around the plot.
// Label1 - "Speed :", the slider's caption.
// Label2 - "max", under the slider's fast end.
// Label3 - "min", under the slider's slow end.
// Label4 - "Select type of sorting:", the selector's caption.
// ShowD - draws the values (the data, D) on the plot and lets the window catch up.
// Values - the data shown and sorted (model/values.h).

// The main window: the plot of the values, the two buttons that make data and start a run,
// the algorithm selector and the speed slider. "Start" sorts the data to its end into the
// run's log, and the window then plays the log: each frame redraws the plot and holds for the
// slider's pause.
class TForm1 : public TForm, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // Draws the values as a dot plot, then handles pending events.
    void ShowD();

    // Each disables "Start" before it begins and sorts a[0 .. high] (a[lo .. hi] for the quick
    // sort), then plays its steps; `a` holds the frame the run has reached until its end.
    void VizBubbleSort(std::span<std::int32_t> a, int high);
    void VizShakerSort(std::span<std::int32_t> a, int high);
    void VizSelectionSort(std::span<std::int32_t> a, int high);
    void VizQuickSort(int lo, int hi, std::span<std::int32_t> a);
    // The table's sort of the whole of `a`.
    void VizSort(const SortEntry& sort, std::span<std::int32_t> a);
    // Whether a run is being played.
    bool Running() const { return m_run.Running(); }
    // Shows the last run's start data again in place of what the run left, with where that
    // data came from; the run's costs stay.
    void ShowStartAgain();

    // Sets the selector, the slider, the data "Random" makes and, with --start, presses
    // "Random" and "Start" once the window is shown.
    void ApplyOptions(const Options& options);

    // The name the plot's picture is saved under: the algorithm and the step on the screen.
    QString PictureName() const;

    // The roles of a frame of the last run, from its log: the frame begins after event `from`
    // and ends after event `to`.
    FrameRoles RolesOfFrame(std::size_t from, std::size_t to) const;
    // Draws a frame that is not a whole step, such as one event of the run, with its values in
    // their roles' colours while "Highlight the step" is on, and in black while it is off. At
    // the sort's own steps the plot marks what the step moved, as DrawStep does: a step holds
    // a whole pass of comparisons, and its last one says little of it.
    void DrawFrame(std::span<const std::int32_t> values, FrameRoles roles);

signals:
    // A run has ended, by its end or a stop, and the controls are the window's again.
    void runEnded();

protected:
    // During a run the window closes once the run is over; the title and the tooltip say so.
    void closeEvent(QCloseEvent* event) override;
    // The Menu key opens the plot's menu, whatever control has the focus.
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void NewData(Shape shape);
    // "Your own values…": the dialog, and its list shown once it is taken.
    void AskOwnValues();
    void OwnValuesTaken();
    void LastRunData();
    void CopyPlot();
    void SavePlot();
    void RaceShownData();
    void ShowWords();
    // "Costs against n", from the chart module.
    void ShowCostsAgainstN();
    void ShowCode();
    void RunChanged();
    void RunPositionChanged();
    void RunShownStateChanged();
    void FrameReached();
    void RunEnding();
    void RunEnded();
    void HighlightToggled();

private:
    // What "Random" does, with the values and origin of `data`: the Ready state.
    void ShowNewData(DataSource::Data data);
    // An item of the plot's menu whose shortcut works whatever control has the focus.
    template <class Receiver>
    QAction* AddPlotAction(const QString& text, const QKeySequence& shortcut, Receiver* receiver,
                           void (Receiver::*handler)());

    // Opens the plot's menu at `where`, on the screen, and leaves it open while the window goes
    // on: a paused run can be stepped through behind it.
    void OpenPlotMenu(const QPoint& where);

    // Runs `sort`, which takes a SortMeter and sorts `sorted`, as the named algorithm's run of
    // the values, and plays it.
    template <class Sort>
    void Visualize(const char* algorithm, std::span<std::int32_t> sorted, Sort sort);
    // The values the run plays on, which hold its live frame; and whether "Start" began it,
    // so that its end gives the controls back.
    std::span<std::int32_t> m_runValues;
    bool m_startedHere = false;
    // Puts the algorithm and the run's state in the title, and the costs, with the data's
    // origin, in the plot's tooltip; the words of a frame of a finer mode go last.
    void ShowCosts(const QString& algorithm, const SortCounts& counts,
                   const RunPosition& position = {}, const QString& words = {});
    // The costs of a step the run takes: shown at a pace the eye can follow, with the rest
    // held back until the next chance or the run's end; at once while the run is paused.
    void ShowStepCosts(const QString& algorithm, const SortCounts& counts,
                       const RunPosition& position, const QString& words = {});
    void ShowHeldCosts();
    // The run's frame on screen, a step's or an event's.
    void DrawShownFrame();
    // Draws the values of a step, with what changed since `before` marked while "Highlight the
    // step" is on. Both are kept, so that turning the marks on or off draws the same step again.
    void DrawStep(std::span<const std::int32_t> values, std::span<const std::int32_t> before);
    // The events the frame on screen ends after, whose last one gives the listing's pointers.
    std::size_t m_frameEvents = 0;
    // The marks the plot shows beside the code window: the values and positions of small data,
    // and in a frame of single events (`inRoles`), highlighted, the listing's pointers.
    PlotMarks MarksBesideCode(bool inRoles);
    std::vector<CodePointer> m_framePointers;
    // The kept frame drawn again, its marks as they now are.
    void RedrawKeptFrame();
    // Gives a screen reader the plot's tooltip with the run's state before it; a change is
    // told at once, so it is made at the costs' pace.
    void DescribePlot();
    QString RunState() const;
    // Pause, step and stop during a run; their keys are the plot's menu items.
    RunControl m_run;
    // The plot's menu; opening it pauses a run, and closing it resumes the run unless the user
    // chose what the run does meanwhile. Not a child of the window, which has only the controls
    // of its form as children.
    RunMenu m_plotMenu{m_run};
    std::unique_ptr<RunActions> m_runActions;
    QAction* m_highlightAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_saveAction = nullptr;
    // The frame on the plot, redrawn only where a step changed it.
    PlotFrame m_plotFrame;
    RateLimit m_costsPace{TextPace};
    struct HeldCosts {
        QString algorithm;
        SortCounts counts;
        StepBy by = StepBy::Steps;
        QString words;
    };
    std::optional<HeldCosts> m_heldCosts;
    // The costs on screen, shown again when the data's origin changes under them.
    HeldCosts m_shownCosts;

    // The title at rest; during and after a run the algorithm follows a shorter one.
    QString m_restingCaption;

    int m_pauseAtStart = DefaultPauseMs;
    StartWhenShown m_startWhenShown;
    DataSource m_data;
    ShownData m_shownData;
    std::unique_ptr<DataMenu> m_dataMenu;
    QAction* m_raceAction = nullptr;
    // The dialog of one's own values, once opened: it keeps the last list.
    TValuesDialog* m_valuesDialog = nullptr;
    // The run in words, once opened.
    TWordsForm* m_words = nullptr;
    // The selector's last item and its editor.
    OwnSort* m_ownSort = nullptr;
    // The sound of the steps: each step's comparisons, and the output, loaded when turned on.
    LiveSound m_sound;
    std::unique_ptr<SoundSwitch> m_soundSwitch;

    // How far a frame goes: the plot menu's "Step by", the key G and --step-by.
    std::unique_ptr<StepByMenu> m_stepByMenu;
    // The words of the event frame on screen; none while a step's frame is.
    QString FrameWords() const;
    // The tones of the frame on screen, as its mode sounds them.
    std::span<const TonePair> ShownTones();
    std::vector<TonePair> m_frameTones;

    // What the plot shows: which run's step; no algorithm before a run.
    QString m_shownAlgorithm;
    // Remembers where the last picture was saved; the next save starts there.
    PictureSaveDialog m_saveDialog{"Save the plot"};
    std::int64_t m_shownStep = 0;
};

extern TForm1* Form1;

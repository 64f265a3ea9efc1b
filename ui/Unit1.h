#pragma once

#include "form.h"
#include "run_control.h"
#include "sort_meter.h"
#include "ui_Unit1.h"

#include <cstdint>
#include <span>

// The main window: the plot of the values, the two buttons that make data and start a run,
// the algorithm selector and the speed slider. A run happens inside the "Start" handler; each
// step redraws the plot, lets the window catch up with the user, and pauses.
class TForm1 : public TForm, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // Draws the values as a dot plot, then handles pending events.
    void ShowD();

    // Each disables "Start" before it begins and sorts a[0 .. high] (a[lo .. hi] for the quick
    // sort), taking its steps on the way.
    void VizBubbleSort(std::span<std::int32_t> a, int high);
    void VizShakerSort(std::span<std::int32_t> a, int high);
    void VizSelectionSort(std::span<std::int32_t> a, int high);
    void VizQuickSort(int lo, int hi, std::span<std::int32_t> a);

protected:
    // The Menu key opens the plot's menu, whatever control has the focus.
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void RunChanged();
    void RunPositionChanged();
    void RunShownStateChanged();

private:
    // What each step of the named algorithm does: show its costs so far, redraw, pause.
    SortMeter::StepHandler Stepper(const char* algorithm);
    // Clears the plot and draws the values as dots.
    void Plot(std::span<const std::int32_t> values);

    // Pause, step and stop during a run; their keys are the plot's menu items.
    RunControl m_run;
    QAction* m_pauseAction = nullptr;
    QAction* m_stepForwardAction = nullptr;
    QAction* m_stepBackAction = nullptr;
    QAction* m_stopAction = nullptr;

    // The title at rest; during and after a run the costs of the run follow it.
    QString m_restingCaption;
};

// "BubbleSort, 1 step, 2,913 comparisons, 0 swaps": a run's costs for the title bar. A paused
// run adds " (paused)", and ", step 3 of 12" before it when an earlier step is on screen.
QString CostsText(const QString& algorithm, const SortCounts& counts,
                  const RunPosition& position = {});

extern TForm1* Form1;

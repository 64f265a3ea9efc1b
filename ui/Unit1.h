#pragma once

#include "form.h"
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

private slots:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    // What each step of the named algorithm does: show its costs so far, redraw, pause.
    SortMeter::StepHandler Stepper(const char* algorithm);
    // Puts the first line of the costs in the title and all of them in the plot's tooltip.
    void ShowCosts(const QString& costs);

    // The title at rest; during and after a run the algorithm follows a shorter one.
    QString m_restingCaption;
};

// "BubbleSort\n1 step\n2,913 comparisons\n0 swaps": a run's costs, one to a line. The first
// line also goes to the title bar, which has room for little more than the algorithm.
QString CostsText(const QString& algorithm, const SortCounts& counts);

extern TForm1* Form1;

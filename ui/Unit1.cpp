#include "Unit1.h"

#include "application.h"
#include "sleep.h"
#include "sorts.h"
#include "values.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <algorithm>

TForm1* Form1 = nullptr;

namespace {

constexpr int HighestIndex = ValueCount - 1;
constexpr int PauseAtStart = 30;

// The first high + 1 elements, never more than the array holds.
std::span<std::int32_t> UpTo(std::span<std::int32_t> a, int high) {
    return a.first(static_cast<std::size_t>(std::clamp(high + 1, 0, static_cast<int>(a.size()))));
}

} // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent) {
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // The form file keeps only the size of a top-level window, not its place.
    move(317, 145);
    QIcon icon;
    icon.addFile(":/icons/sortvis-48.png");
    icon.addFile(":/icons/sortvis-256.png");
    setWindowIcon(icon);
    m_restingCaption = windowTitle();
    BitBtn1->setFocus();

    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);

    // The keys of a run, listed first in the plot's menu. They work whatever control has the
    // focus, and only during a run: disabled, they leave their keys to the controls.
    PaintBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto runAction = [this](const char* text, Qt::Key key, void (RunControl::*slot)()) {
        auto* action = new QAction(text, PaintBox1);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(false);
        PaintBox1->addAction(action);
        connect(action, &QAction::triggered, &m_run, slot);
        return action;
    };
    m_pauseAction = runAction("Pause", Qt::Key_Space, &RunControl::TogglePause);
    m_stepForwardAction = runAction("Step forward", Qt::Key_Period, &RunControl::StepForward);
    m_stepBackAction = runAction("Step back", Qt::Key_Comma, &RunControl::StepBack);
    m_stopAction = runAction("Stop", Qt::Key_Escape, &RunControl::Stop);
    connect(&m_run, &RunControl::changed, this, &TForm1::RunChanged);
    connect(&m_run, &RunControl::positionChanged, this, &TForm1::RunPositionChanged);
    connect(&m_run, &RunControl::shownStateChanged, this, &TForm1::RunShownStateChanged);
}

void TForm1::ShowD() {
    Plot(Values);
    Application->ProcessMessages();
}

void TForm1::Plot(std::span<const std::int32_t> values) {
    TCanvas& canvas = PaintBox1->Canvas();
    canvas.FillRect(QRect(0, 0, PaintBox1->width(), PaintBox1->height()));
    for (int i = 0; i < ValueCount; ++i)
        canvas.Pixels(i, values[static_cast<std::size_t>(i)]) = clBlack;
}

SortMeter::StepHandler TForm1::Stepper(const char* algorithm) {
    return [this, algorithm](const SortCounts& counts) {
        m_run.Record(Values, counts);
        setWindowTitle(m_restingCaption + ": " + CostsText(algorithm, counts, m_run.Position()));
        ShowD();
        // Read after the redraw, so a slider move handled there already sets this pause. A
        // step asked for while paused comes at once.
        if (!m_run.Hold())
            Sleep(TrackBar1->value());
    };
}

QString CostsText(const QString& algorithm, const SortCounts& counts, const RunPosition& position) {
    static const QLocale english(QLocale::English);
    auto number = [&](std::int64_t n) { return english.toString(static_cast<qlonglong>(n)); };
    auto count = [&](std::int64_t n, const char* one, const char* many) {
        return number(n) + ' ' + (n == 1 ? one : many);
    };
    QString text = algorithm + ", " + count(counts.steps, "step", "steps") + ", " +
                   count(counts.comparisons, "comparison", "comparisons") + ", " +
                   count(counts.swaps, "swap", "swaps");
    if (position.shown != position.live)
        text += ", step " + number(position.shown) + " of " + number(position.live);
    if (position.paused)
        text += " (paused)";
    return text;
}

void TForm1::RunChanged() {
    m_pauseAction->setText(m_run.Paused() ? "Resume" : "Pause");
    m_pauseAction->setEnabled(m_run.CanPause());
    m_stepForwardAction->setEnabled(m_run.CanStepForward());
    m_stepBackAction->setEnabled(m_run.CanStepBack());
    m_stopAction->setEnabled(m_run.CanStop());
}

void TForm1::RunPositionChanged() {
    setWindowTitle(m_restingCaption + ": " +
                   CostsText(m_run.Algorithm(), m_run.ShownCounts(), m_run.Position()));
}

void TForm1::RunShownStateChanged() {
    Plot(m_run.ShownState());
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    QMenu::exec(PaintBox1->actions(), PaintBox1->mapToGlobal(QPoint(0, 0)), nullptr, PaintBox1);
}

void TForm1::VizBubbleSort(std::span<std::int32_t> a, int high) {
    BitBtn2->setEnabled(false);
    SortMeter meter(Stepper("BubbleSort"));
    m_run.Run("BubbleSort", Values, [&] { BubbleSort(UpTo(a, high), meter); });
}

void TForm1::VizShakerSort(std::span<std::int32_t> a, int high) {
    BitBtn2->setEnabled(false);
    SortMeter meter(Stepper("ShakerSort"));
    m_run.Run("ShakerSort", Values, [&] { ShakerSort(UpTo(a, high), meter); });
}

void TForm1::VizSelectionSort(std::span<std::int32_t> a, int high) {
    BitBtn2->setEnabled(false);
    SortMeter meter(Stepper("SelectionSort"));
    m_run.Run("SelectionSort", Values, [&] { SelectionSort(UpTo(a, high), meter); });
}

void TForm1::VizQuickSort(int lo, int hi, std::span<std::int32_t> a) {
    BitBtn2->setEnabled(false);
    SortMeter meter(Stepper("QuickSort"));
    const int high = static_cast<int>(a.size()) - 1;
    m_run.Run("QuickSort", Values,
              [&] { QuickSort(a, std::max(lo, 0), std::min(hi, high), meter); });
}

void TForm1::BitBtn1Click() {
    setWindowTitle(m_restingCaption);
    BitBtn1->setEnabled(false);
    GenerateValues();
    PaintBox1->Canvas().Brush.Color = clBtnFace;
    ShowD();
    BitBtn2->setEnabled(true);
    BitBtn1->setEnabled(true);
}

void TForm1::BitBtn2Click() {
    TrackBar1->setValue(PauseAtStart);
    ComboBox1->setEnabled(false);
    BitBtn1->setEnabled(false);
    // The selector is disabled, so exactly one of these runs.
    if (ComboBox1->currentIndex() == 0)
        VizBubbleSort(Values, HighestIndex);
    if (ComboBox1->currentIndex() == 1)
        VizShakerSort(Values, HighestIndex);
    if (ComboBox1->currentIndex() == 2)
        VizSelectionSort(Values, HighestIndex);
    if (ComboBox1->currentIndex() == 3)
        VizQuickSort(0, HighestIndex, Values);
    BitBtn1->setEnabled(true);
    // Stopped data is not sorted yet: any algorithm may go on with it.
    BitBtn2->setEnabled(m_run.Stopped());
    ComboBox1->setEnabled(true);
}

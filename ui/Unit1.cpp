#include "Unit1.h"

#include "application.h"
#include "hint.h"
#include "options.h"
#include "plot.h"
#include "plot_picture.h"
#include "race_form.h"
#include "sleep.h"
#include "sorts.h"
#include "values.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <algorithm>
#include <utility>

TForm1* Form1 = nullptr;

namespace {

constexpr int HighestIndex = ValueCount - 1;

// A run's costs change at most this often: no one reads digits faster, and every change costs
// the window manager and the X server more than the step's frame does.
constexpr auto CostsInterval = std::chrono::milliseconds(50);

// The first high + 1 elements, never more than the array holds.
std::span<std::int32_t> UpTo(std::span<std::int32_t> a, int high) {
    return a.first(static_cast<std::size_t>(std::clamp(high + 1, 0, static_cast<int>(a.size()))));
}

} // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent), m_costsPace(CostsInterval) {
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // The form file keeps only the size of a top-level window, not its place.
    MoveOnScreen({317, 145});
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
    m_pauseAction = AddPlotAction("Pause", Qt::Key_Space, &m_run, &RunControl::TogglePause);
    m_stepForwardAction =
        AddPlotAction("Step forward", Qt::Key_Period, &m_run, &RunControl::StepForward);
    m_stepBackAction = AddPlotAction("Step back", Qt::Key_Comma, &m_run, &RunControl::StepBack);
    m_stopAction = AddPlotAction("Stop", Qt::Key_Escape, &m_run, &RunControl::Stop);
    for (QAction* action : {m_pauseAction, m_stepForwardAction, m_stepBackAction, m_stopAction})
        action->setEnabled(false);
    connect(&m_run, &RunControl::changed, this, &TForm1::RunChanged);
    connect(&m_run, &RunControl::positionChanged, this, &TForm1::RunPositionChanged);
    connect(&m_run, &RunControl::shownStateChanged, this, &TForm1::RunShownStateChanged);

    // Then new data, the last run's data again, and the picture.
    auto* separator = new QAction(PaintBox1);
    separator->setSeparator(true);
    PaintBox1->addAction(separator);
    // Not a child of the window, which has only the controls of its form as children.
    m_shapesMenu = std::make_unique<QMenu>("New data");
    for (Shape shape : Shapes)
        connect(m_shapesMenu->addAction(ShapeTitle(shape)), &QAction::triggered, this,
                [this, shape] {
                    if (BitBtn1->isEnabled())
                        NewData(shape);
                });
    PaintBox1->addAction(m_shapesMenu->menuAction());
    m_lastRunAction = AddPlotAction("The last run's start data", {}, this, &TForm1::LastRunData);
    m_lastRunAction->setEnabled(false);
    m_dataActions = {m_shapesMenu->menuAction(), m_lastRunAction};
    AddPlotAction("Copy", QKeySequence("Ctrl+C"), this, &TForm1::CopyPlot);
    AddPlotAction("Save...", QKeySequence("Ctrl+S"), this, &TForm1::SavePlot);
    // The four side by side, on whatever data the plot shows; there is none before "Random".
    m_raceAction = AddPlotAction("Race the four on this data", {}, this, &TForm1::RaceShownData);
    m_raceAction->setEnabled(false);
    // New data is made exactly when "Random" could make it.
    BitBtn1->installEventFilter(this);
}

template <class Receiver>
QAction* TForm1::AddPlotAction(const QString& text, const QKeySequence& shortcut,
                               Receiver* receiver, void (Receiver::*handler)()) {
    auto* action = new QAction(text, PaintBox1);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, receiver, handler);
    PaintBox1->addAction(action);
    return action;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BitBtn1 && event->type() == QEvent::EnabledChange) {
        for (QAction* action : m_dataActions)
            action->setEnabled(BitBtn1->isEnabled());
        m_lastRunAction->setEnabled(BitBtn1->isEnabled() && m_lastRunStart);
    }
    return TForm::eventFilter(watched, event);
}

void TForm1::ApplyOptions(const Options& options) {
    ComboBox1->setCurrentIndex(options.algorithm);
    TrackBar1->setValue(options.speed);
    m_pauseAtStart = options.speed;
    m_data = DataSource(options.shape, options.seed);
    m_startWhenShown = options.start;
}

void TForm1::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    if (!m_startWhenShown)
        return;
    m_startWhenShown = false;
    // Queued, so that the window is on the screen before the run begins.
    QMetaObject::invokeMethod(
        this,
        [this] {
            BitBtn1->click();
            BitBtn2->click();
        },
        Qt::QueuedConnection);
}

void TForm1::ShowD() {
    DrawPlot(PaintBox1->Canvas(), PaintBox1->rect(), Values);
    Application->ProcessMessages();
}

SortMeter::StepHandler TForm1::Stepper(const char* algorithm) {
    return [this, algorithm](const SortCounts& counts) {
        m_run.Record(Values, counts);
        ShowStepCosts(CostsText(algorithm, counts, m_run.Position()));
        m_shownAlgorithm = algorithm;
        m_shownStep = counts.steps;
        ShowD();
        // Read after the redraw, so a slider move handled there already sets this pause. A
        // step asked for while paused comes at once.
        if (!m_run.Hold())
            Sleep(TrackBar1->value());
    };
}

void TForm1::ShowCosts(const QString& costs) {
    m_heldCosts.reset();
    setWindowTitle("Visualization: " + costs.section('\n', 0, 0));
    // Under the costs, where the run's data came from, so that it can be had again.
    SetHint(*PaintBox1, m_origin ? costs + '\n' + OriginText(*m_origin) : costs);
}

void TForm1::ShowStepCosts(const QString& costs) {
    // A step asked for while paused is read at once.
    if (m_run.Paused() || m_costsPace.Allows(RateLimit::Clock::now()))
        ShowCosts(costs);
    else
        m_heldCosts = costs;
}

void TForm1::ShowHeldCosts() {
    // Taken out first: showing costs drops what is held.
    if (const auto held = std::exchange(m_heldCosts, std::nullopt))
        ShowCosts(*held);
}

QString CostsText(const QString& algorithm, const SortCounts& counts, const RunPosition& position) {
    static const QLocale english(QLocale::English);
    auto number = [&](std::int64_t n) { return english.toString(static_cast<qlonglong>(n)); };
    auto count = [&](std::int64_t n, const char* one, const char* many) {
        return number(n) + ' ' + (n == 1 ? one : many);
    };
    QString where = algorithm;
    if (position.shown != position.live)
        where += ", step " + number(position.shown) + " of " + number(position.live);
    if (position.paused)
        where += " (paused)";
    return where + '\n' + count(counts.steps, "step", "steps") + '\n' +
           count(counts.comparisons, "comparison", "comparisons") + '\n' +
           count(counts.swaps, "swap", "swaps");
}

void TForm1::RunChanged() {
    m_pauseAction->setText(m_run.Paused() ? "Resume" : "Pause");
    m_pauseAction->setEnabled(m_run.CanPause());
    m_stepForwardAction->setEnabled(m_run.CanStepForward());
    m_stepBackAction->setEnabled(m_run.CanStepBack());
    m_stopAction->setEnabled(m_run.CanStop());
}

void TForm1::RunPositionChanged() {
    ShowCosts(CostsText(m_run.Algorithm(), m_run.ShownCounts(), m_run.Position()));
    m_shownStep = m_run.Position().shown;
}

void TForm1::RunShownStateChanged() {
    DrawPlot(PaintBox1->Canvas(), PaintBox1->rect(), m_run.ShownState());
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    QMenu::exec(PaintBox1->actions(), PaintBox1->mapToGlobal(QPoint(0, 0)), nullptr, PaintBox1);
}

QString ShapeTitle(Shape shape) {
    switch (shape) {
    case Shape::Random:
        return "Random";
    case Shape::Reversed:
        return "Reversed";
    case Shape::NearlySorted:
        return "Nearly sorted";
    case Shape::Sorted:
        return "Sorted";
    case Shape::OrganPipe:
        return "Organ pipe";
    }
    return {};
}

QString OriginText(const DataOrigin& origin) {
    const QString source =
        origin.seed ? QString("Seed %1").arg(*origin.seed) : ShapeTitle(origin.shape) + " data";
    return source + "; the same data again: " + QString::fromStdString(ReproducingCommand(origin));
}

template <class Sort> void TForm1::Visualize(const char* algorithm, Sort sort) {
    BitBtn2->setEnabled(false);
    SortMeter meter(Stepper(algorithm));
    m_costsPace.Reset();
    m_run.Run(algorithm, Values, [&] { sort(meter); });
    // However the run ended, its costs are those of the step on screen.
    ShowHeldCosts();
}

void TForm1::VizBubbleSort(std::span<std::int32_t> a, int high) {
    Visualize("BubbleSort", [&](SortMeter& meter) { BubbleSort(UpTo(a, high), meter); });
}

void TForm1::VizShakerSort(std::span<std::int32_t> a, int high) {
    Visualize("ShakerSort", [&](SortMeter& meter) { ShakerSort(UpTo(a, high), meter); });
}

void TForm1::VizSelectionSort(std::span<std::int32_t> a, int high) {
    Visualize("SelectionSort", [&](SortMeter& meter) { SelectionSort(UpTo(a, high), meter); });
}

void TForm1::VizQuickSort(int lo, int hi, std::span<std::int32_t> a) {
    const int high = static_cast<int>(a.size()) - 1;
    Visualize("QuickSort",
              [&](SortMeter& meter) { QuickSort(a, std::max(lo, 0), std::min(hi, high), meter); });
}

void TForm1::BitBtn1Click() {
    NewData(m_data.RandomShape());
}

template <class Fill> void TForm1::ShowNewData(Fill fill) {
    setWindowTitle(m_restingCaption);
    SetHint(*PaintBox1, {});
    BitBtn1->setEnabled(false);
    fill();
    m_shownAlgorithm.clear();
    m_shownStep = 0;
    PaintBox1->setToolTip(OriginText(*m_origin));
    PaintBox1->Canvas().Brush.Color = clBtnFace;
    ShowD();
    m_raceAction->setEnabled(true);
    BitBtn2->setEnabled(true);
    BitBtn1->setEnabled(true);
}

void TForm1::NewData(Shape shape) {
    ShowNewData([&] { m_origin = m_data.Generate(shape); });
}

void TForm1::LastRunData() {
    if (!m_lastRunStart || !BitBtn1->isEnabled())
        return;
    ShowNewData([&] {
        Values = m_lastRunStart->values;
        m_origin = m_lastRunStart->origin;
    });
}

QString TForm1::PictureName() const {
    return PictureFileName(m_shownAlgorithm.isEmpty() ? ComboBox1->currentText() : m_shownAlgorithm,
                           m_shownStep);
}

void TForm1::CopyPlot() {
    CopyPicture(PlotPicture(*PaintBox1));
}

void TForm1::SavePlot() {
    // Taken first: the plot may go on changing while the dialog is open.
    const QImage picture = PlotPicture(*PaintBox1);
    const QString path =
        QFileDialog::getSaveFileName(this, "Save the plot", PictureName(), "PNG images (*.png)");
    if (path.isEmpty())
        return;
    const QString error = SavePicture(picture, path);
    if (!error.isEmpty())
        QMessageBox::warning(this, "Save the plot", error);
}

void TForm1::RaceShownData() {
    if (!m_raceAction->isEnabled())
        return;
    // The run waits where it is, its step on the screen raced.
    if (m_run.CanPause() && !m_run.Paused())
        m_run.TogglePause();
    if (!RaceForm) {
        Application->CreateForm(RaceForm);
        RaceForm->SetPause([this] { return TrackBar1->value(); });
    }
    RaceForm->Load(m_run.Running() ? m_run.ShownState() : std::span<const std::int32_t>(Values));
    RaceForm->show();
    RaceForm->raise();
    RaceForm->activateWindow();
}

void TForm1::BitBtn2Click() {
    TrackBar1->setValue(m_pauseAtStart);
    ComboBox1->setEnabled(false);
    BitBtn1->setEnabled(false);
    if (m_origin)
        m_lastRunStart = StartData{Values, *m_origin};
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

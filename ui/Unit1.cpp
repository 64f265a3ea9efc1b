#include "Unit1.h"

#include "application.h"
#include "hint.h"
#include "library_sorts.h"
#include "options.h"
#include "plot.h"
#include "plot_picture.h"
#include "program_window.h"
#include "race_form.h"
#include "sleep.h"
#include "sort_table.h"
#include "values.h"
#include "words_form.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

TForm1* Form1 = nullptr;

namespace {

constexpr int HighestIndex = ValueCount - 1;

int HighestOf(std::span<const std::int32_t> a) {
    return static_cast<int>(a.size()) - 1;
}

// A run's costs change at most this often: no one reads digits faster, and every change costs
// the window manager and the X server more than the step's frame does.
constexpr auto CostsInterval = std::chrono::milliseconds(50);

// The first high + 1 elements, never more than the array holds.
std::span<std::int32_t> UpTo(std::span<std::int32_t> a, int high) {
    return a.first(static_cast<std::size_t>(std::clamp(high + 1, 0, static_cast<int>(a.size()))));
}

// a[lo .. hi], within the array. A sort of the stretch alone takes the same steps as one
// bounded to it inside the whole array: its indices are only shifted by lo.
std::span<std::int32_t> Stretch(std::span<std::int32_t> a, int lo, int hi) {
    const int first = std::clamp(lo, 0, static_cast<int>(a.size()));
    return UpTo(a.subspan(static_cast<std::size_t>(first)), std::min(hi, HighestOf(a)) - first);
}

// The table's sort of that command-line name, which the table holds.
const SortEntry& Sort(const char* name) {
    return *SortAt(*SortNamed(name));
}

} // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent), m_costsPace(CostsInterval) {
    setupUi(this);
    for (const SortEntry& sort : SortTable())
        ComboBox1->addItem(sort.item);
    ComboBox1->setMaxVisibleItems(SortCount);
    SetUpProgramWindow(*this);
    m_restingCaption = windowTitle();
    BitBtn1->setFocus();
    // The selector's list, which a screen reader reads out when it opens, bears its name too.
    ComboBox1->view()->setAccessibleName(ComboBox1->accessibleName());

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
    for (QAction* action : {m_pauseAction, m_stepForwardAction, m_stepBackAction, m_stopAction}) {
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, &TForm1::KeepRunAsChosen);
    }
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
    // An empty plot has no picture.
    m_copyAction = AddPlotAction("Copy", QKeySequence("Ctrl+C"), this, &TForm1::CopyPlot);
    m_saveAction = AddPlotAction("Save...", QKeySequence("Ctrl+S"), this, &TForm1::SavePlot);
    m_copyAction->setEnabled(false);
    m_saveAction->setEnabled(false);
    m_highlightAction =
        AddPlotAction("Highlight the step", Qt::Key_H, this, &TForm1::HighlightToggled);
    m_highlightAction->setCheckable(true);
    // The four side by side, on whatever data the plot shows; there is none before "Random".
    m_raceAction = AddPlotAction("Race the four on this data", {}, this, &TForm1::RaceShownData);
    m_raceAction->setEnabled(false);
    AddPlotAction("The run in words", Qt::Key_W, this, &TForm1::ShowWords);
    // New data is made exactly when "Random" could make it.
    BitBtn1->installEventFilter(this);

    m_plotMenu = std::make_unique<QMenu>();
    connect(m_plotMenu.get(), &QMenu::aboutToShow, this, &TForm1::PlotMenuShown);
    connect(m_plotMenu.get(), &QMenu::aboutToHide, this, &TForm1::PlotMenuHidden);
    m_plotMenu->installEventFilter(this);
    // A right click on the plot, and the Menu key on the selector, which keeps it otherwise.
    PaintBox1->installEventFilter(this);
    ComboBox1->installEventFilter(this);

    // Sound, last: on or off, in a run or not.
    auto* soundSeparator = new QAction(PaintBox1);
    soundSeparator->setSeparator(true);
    PaintBox1->addAction(soundSeparator);
    m_soundAction = new QAction("Sound", PaintBox1);
    m_soundAction->setCheckable(true);
    m_soundAction->setShortcut(Qt::Key_S);
    m_soundAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_soundAction, &QAction::toggled, this, &TForm1::SoundToggled);
    PaintBox1->addAction(m_soundAction);
}

template <class Receiver>
QAction* TForm1::AddPlotAction(const QString& text, const QKeySequence& shortcut,
                               Receiver* receiver, void (Receiver::*handler)()) {
    return AddWindowAction(PaintBox1, text, shortcut, receiver, handler);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu && (watched == PaintBox1 || watched == ComboBox1)) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        if (watched == PaintBox1)
            OpenPlotMenu(request->globalPos());
        else if (request->reason() == QContextMenuEvent::Keyboard)
            OpenPlotMenu(PaintBox1->mapToGlobal(QPoint(0, 0)));
        return watched == PaintBox1 || request->reason() == QContextMenuEvent::Keyboard;
    }
    if (watched == m_plotMenu.get() && event->type() == QEvent::KeyPress &&
        PlotMenuKey(*static_cast<QKeyEvent*>(event)))
        return true;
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
    m_highlightAction->setChecked(options.highlight);
    if (options.sound)
        m_soundAction->setChecked(true);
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
    DrawStep(Values, m_run.StateBefore());
    Application->ProcessMessages();
}

void TForm1::DrawStep(std::span<const std::int32_t> values, std::span<const std::int32_t> before) {
    m_stepValues.assign(values.begin(), values.end());
    m_stepBefore.assign(before.begin(), before.end());
    DrawKeptStep();
}

void TForm1::DrawKeptStep() {
    DrawPlot(PaintBox1->Canvas(), PaintBox1->rect(), m_stepValues,
             m_highlightAction->isChecked() ? m_stepBefore : std::span<const std::int32_t>());
}

void TForm1::HighlightToggled() {
    // Before the first data the plot stays blank.
    if (!m_stepValues.empty())
        DrawKeptStep();
}

SortMeter::StepHandler TForm1::Stepper(const char* algorithm, std::span<std::int32_t> sorted) {
    return [this, algorithm, sorted](const SortCounts& counts) {
        m_comparisons.Follow(m_run.Log());
        m_run.Record(sorted, counts);
        ShowStepCosts(algorithm, counts, m_run.Position());
        m_shownAlgorithm = algorithm;
        m_shownStep = counts.steps;
        ShowD();
        // The step sounds over its pause from the moment its frame is on the screen; paused,
        // only a step asked for sounds.
        if ((!m_run.Paused() || m_soundNextStep) && !m_run.Stopping())
            m_sound.PlayStep(m_comparisons.Step(counts.steps), TrackBar1->value());
        // Read after the redraw, so a slider move handled there already sets this pause. A
        // step asked for while paused comes at once.
        m_soundNextStep = m_run.Hold();
        if (!m_soundNextStep)
            Sleep(TrackBar1->value());
    };
}

void TForm1::ShowCosts(const QString& algorithm, const SortCounts& counts,
                       const RunPosition& position) {
    m_heldCosts.reset();
    m_shownCosts = {algorithm, counts};
    const bool closing = m_run.Running() && Application->Terminated();
    setWindowTitle(CaptionText(algorithm, position, closing));
    QString costs = CostsText(algorithm, counts, position);
    if (closing)
        costs += "\nThe window closes when the run ends";
    // Under the costs, where the run's data came from, so that it can be had again.
    SetHint(*PaintBox1, m_origin ? costs + '\n' + OriginText(*m_origin) : costs);
    DescribePlot();
}

void TForm1::DescribePlot() {
    const QString state = RunState();
    const QString description =
        state.isEmpty() ? PaintBox1->toolTip() : state + '\n' + PaintBox1->toolTip();
    if (PaintBox1->accessibleDescription() != description)
        PaintBox1->setAccessibleDescription(description);
}

QString TForm1::RunState() const {
    static const QLocale english(QLocale::English);
    auto number = [](std::int64_t n) { return english.toString(static_cast<qlonglong>(n)); };
    if (m_run.Running()) {
        if (!m_run.Paused())
            return "Running";
        const RunPosition position = m_run.Position();
        return "Paused at step " + number(position.shown) + " of " + number(position.live);
    }
    // A run's plot stays until new data replaces it.
    if (m_shownAlgorithm.isEmpty())
        return {};
    return m_run.Stopped() ? "Stopped at step " + number(m_shownStep) : QString("Done");
}

void TForm1::ShowStepCosts(const QString& algorithm, const SortCounts& counts,
                           const RunPosition& position) {
    // A step asked for while paused is read at once.
    if (m_run.Paused() || m_costsPace.Allows(RateLimit::Clock::now()))
        ShowCosts(algorithm, counts, position);
    else
        m_heldCosts = HeldCosts{algorithm, counts};
}

void TForm1::ShowHeldCosts() {
    // Taken out first: showing costs drops what is held.
    if (const auto held = std::exchange(m_heldCosts, std::nullopt))
        ShowCosts(held->algorithm, held->counts);
}

void TForm1::closeEvent(QCloseEvent* event) {
    TForm::closeEvent(event);
    if (m_run.Running())
        ShowCosts(m_run.Algorithm(), m_run.ShownCounts(), m_run.Position());
}

QString CaptionText(const QString& algorithm, const RunPosition& position, bool closing) {
    // A library sort goes without its "std::", which would take a window manager's title bar
    // past its width.
    QString caption =
        "Visualization: " + (algorithm.startsWith("std::") ? algorithm.mid(5) : algorithm);
    if (position.paused)
        caption += " (paused)";
    else if (closing)
        caption += " (closing)";
    return caption;
}

namespace {

// The counts a sort's costs show besides its steps: the comparisons, 0 for a sort that compares
// no two values, then what it does to the array and, for one that tests bits, its bit tests.
struct CostPart {
    std::int64_t SortCounts::*count;
    const char* one;
    const char* many;
};

std::vector<CostPart> CostParts(const SortWork& work) {
    std::vector<CostPart> parts{{&SortCounts::comparisons, "comparison", "comparisons"}};
    if (work.swaps)
        parts.push_back({&SortCounts::swaps, "swap", "swaps"});
    if (work.writes)
        parts.push_back({&SortCounts::writes, "write", "writes"});
    if (work.bitTests)
        parts.push_back({&SortCounts::bitTests, "bit test", "bit tests"});
    return parts;
}

} // namespace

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
    const auto sort = SortNamed(algorithm.toStdString());
    QString text = where + '\n' + count(counts.steps, "step", "steps");
    for (const CostPart& part : CostParts(sort ? SortAt(*sort)->work : SortWork{}))
        text += '\n' + count(counts.*part.count, part.one, part.many);
    return text;
}

void TForm1::RunChanged() {
    // The run's end is told once, with its last costs, when the run has returned.
    if (m_run.Running())
        DescribePlot();
    m_pauseAction->setText(m_run.Paused() ? "Resume" : "Pause");
    m_pauseAction->setEnabled(m_run.CanPause());
    m_stepForwardAction->setEnabled(m_run.CanStepForward());
    m_stepBackAction->setEnabled(m_run.CanStepBack());
    m_stopAction->setEnabled(m_run.CanStop());
}

void TForm1::RunPositionChanged() {
    ShowCosts(m_run.Algorithm(), m_run.ShownCounts(), m_run.Position());
    m_shownStep = m_run.Position().shown;
}

void TForm1::RunShownStateChanged() {
    DrawStep(m_run.ShownState(), m_run.StateBefore());
    // A step forward or back through the steps shown sounds the step it shows, once.
    if (m_run.Paused() && !m_run.Stopping())
        m_sound.PlayStep(m_comparisons.Step(m_run.Position().shown), TrackBar1->value());
}

void TForm1::SoundToggled(bool on) {
    if (!on) {
        m_sound.TurnOff();
        return;
    }
    QString reason;
    // A fault comes from the output's own thread; it is handled here at the next events.
    const bool started = m_sound.TurnOn(
        [this](const std::string& why) {
            QMetaObject::invokeMethod(
                this, [this, why] { SoundFault(QString::fromStdString(why)); },
                Qt::QueuedConnection);
        },
        &reason);
    if (!started)
        SoundFault(reason);
}

void TForm1::SoundFault(const QString& reason) {
    if (!m_soundAction->isChecked())
        return;
    std::fprintf(stderr, "sortvis: no sound output: %s\n", qPrintable(reason));
    std::fflush(stderr);
    // The run goes on, silent.
    m_soundAction->setChecked(false);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    OpenPlotMenu(PaintBox1->mapToGlobal(QPoint(0, 0)));
}

void TForm1::OpenPlotMenu(const QPoint& where) {
    if (m_plotMenu->isVisible())
        return;
    m_plotMenu->clear();
    m_plotMenu->addActions(PaintBox1->actions());
    m_plotMenu->popup(where);
}

bool TForm1::PlotMenuKey(const QKeyEvent& key) {
    return TriggerMenuKey(*m_plotMenu, key);
}

void TForm1::PlotMenuShown() {
    // The run waits while the user reads the menu, and the title says so.
    if (m_run.CanPause() && !m_run.Paused()) {
        m_run.TogglePause();
        m_resumeAfterPlotMenu = true;
    }
}

void TForm1::PlotMenuHidden() {
    // Queued: a chosen item is triggered only after its menu has closed.
    if (m_resumeAfterPlotMenu)
        QMetaObject::invokeMethod(this, &TForm1::ResumeAfterPlotMenu, Qt::QueuedConnection);
}

void TForm1::ResumeAfterPlotMenu() {
    if (m_plotMenu->isVisible() || !std::exchange(m_resumeAfterPlotMenu, false))
        return;
    if (m_run.Paused())
        m_run.TogglePause();
}

void TForm1::KeepRunAsChosen() {
    m_resumeAfterPlotMenu = false;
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
    // No command makes what a stopped run left: say where it came from instead.
    if (!origin.stoppedBy.empty())
        return "The data a stopped " + QString::fromStdString(origin.stoppedBy) + " left";
    const QString source =
        origin.seed ? QString("Seed %1").arg(*origin.seed) : ShapeTitle(origin.shape) + " data";
    return source + "; the same data again: " + QString::fromStdString(ReproducingCommand(origin));
}

template <class Sort>
void TForm1::Visualize(const char* algorithm, std::span<std::int32_t> sorted, Sort sort) {
    BitBtn2->setEnabled(false);
    SortMeter meter(Stepper(algorithm, sorted));
    m_comparisons.Clear();
    meter.Watch(sorted);
    meter.Observe(m_run.Observer());
    m_soundNextStep = false;
    m_costsPace.Reset();
    m_run.Run(algorithm, sorted, [&] { sort(meter); });
    // Stopped or at its end, the run falls silent at once.
    m_sound.Silence();
    // However the run ended, its costs are those of the step on screen.
    ShowHeldCosts();
    DescribePlot();
}

void TForm1::VizSort(const SortEntry& sort, std::span<std::int32_t> a) {
    Visualize(sort.item, a, [&](SortMeter& meter) { sort.sort(a, meter); });
}

void TForm1::VizBubbleSort(std::span<std::int32_t> a, int high) {
    VizSort(Sort("bubble"), UpTo(a, high));
}

void TForm1::VizShakerSort(std::span<std::int32_t> a, int high) {
    VizSort(Sort("shaker"), UpTo(a, high));
}

void TForm1::VizSelectionSort(std::span<std::int32_t> a, int high) {
    VizSort(Sort("selection"), UpTo(a, high));
}

void TForm1::VizQuickSort(int lo, int hi, std::span<std::int32_t> a) {
    VizSort(Sort("quick"), Stretch(a, lo, hi));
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
    DescribePlot();
    PaintBox1->Canvas().Brush.Color = clBtnFace;
    ShowD();
    for (QAction* action : {m_copyAction, m_saveAction, m_raceAction})
        action->setEnabled(true);
    BitBtn2->setEnabled(true);
    BitBtn1->setEnabled(true);
}

void TForm1::NewData(Shape shape) {
    ShowNewData([&] {
        DataSource::Data data = m_data.Generate(shape);
        Values = data.values;
        m_origin = data.origin;
    });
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
    if (!m_copyAction->isEnabled())
        return;
    CopyPicture(PlotPicture(*PaintBox1));
}

void TForm1::SavePlot() {
    if (!m_saveAction->isEnabled())
        return;
    // Taken first: the plot may go on changing while the dialog is open.
    const QImage picture = PlotPicture(*PaintBox1);
    QString folder = m_saveFolder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
    }
    const QString chosen = QFileDialog::getSaveFileName(
        this, "Save the plot", QDir(folder).filePath(PictureName()), "PNG images (*.png)");
    if (chosen.isEmpty())
        return;
    const QString path = PngPath(chosen);
    m_saveFolder = QFileInfo(path).absolutePath();
    const QString error = SavePicture(picture, path);
    if (!error.isEmpty())
        QMessageBox::warning(this, "Save the plot", error);
}

void TForm1::RaceShownData() {
    if (!m_raceAction->isEnabled())
        return;
    // The run waits where it is, its step on the screen raced, also once the menu closes.
    if (m_run.CanPause() && !m_run.Paused())
        m_run.TogglePause();
    KeepRunAsChosen();
    if (!RaceForm) {
        Application->CreateForm(RaceForm);
        RaceForm->SetPause([this] { return TrackBar1->value(); });
    }
    // A race starts with the marks as the plot has them.
    if (!RaceForm->Racing())
        RaceForm->SetHighlight(m_highlightAction->isChecked());
    RaceForm->Load(m_run.Running() ? m_run.ShownState() : std::span<const std::int32_t>(Values));
    ShowBeside(*RaceForm, *this);
}

void TForm1::ShowWords() {
    if (!m_words) {
        // A child, so that it goes with the window.
        m_words = new TWordsForm(this);
        // The run's keys work there too, and its menu lists them.
        m_words->AddRunActions(
            {m_pauseAction, m_stepForwardAction, m_stepBackAction, m_stopAction});
        m_words->Follow(m_run);
    }
    ShowBeside(*m_words, *this);
}

void TForm1::BitBtn2Click() {
    TrackBar1->setValue(m_pauseAtStart);
    ComboBox1->setEnabled(false);
    BitBtn1->setEnabled(false);
    if (m_origin)
        m_lastRunStart = StartData{Values, *m_origin};
    // The selector is disabled, so its item stays the one run.
    if (const SortEntry* sort = SortAt(ComboBox1->currentIndex()))
        VizSort(*sort, UpTo(Values, HighestIndex));
    // The data now shown is what the stopped run left, which no seed makes; a library sort
    // stopped while it held a value aside gives it back, so that any sort can go on.
    if (m_run.Stopped()) {
        if (PutBackHeldValues(Values))
            ShowD();
        m_origin = DataOrigin(Shape::Random, std::nullopt, m_run.Algorithm());
        ShowCosts(m_shownCosts.algorithm, m_shownCosts.counts);
    }
    BitBtn1->setEnabled(true);
    // Stopped data is not sorted yet: any algorithm may go on with it.
    BitBtn2->setEnabled(m_run.Stopped());
    ComboBox1->setEnabled(true);
}

#include "Unit1.h"

#include "application.h"
#include "code_form.h"
#include "costs_loader.h"
#include "hint.h"
#include "library_sorts.h"
#include "options.h"
#include "plot_picture.h"
#include "program_window.h"
#include "race_form.h"
#include "run_words.h"
#include "sort_table.h"
#include "values.h"
#include "values_dialog.h"
#include "words_form.h"
#include "zoom.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

TForm1* Form1 = nullptr;

namespace {

int HighestOf(std::span<const std::int32_t> a) {
    return static_cast<int>(a.size()) - 1;
}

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

// A position that names only the mode: the run's end, or a frame at its pace.
RunPosition ModeOnly(StepBy by) {
    RunPosition position;
    position.by = by;
    return position;
}

// The table's sort of that command-line name, which the table holds.
const SortEntry& Sort(const char* name) {
    return *SortAt(*SortNamed(name));
}

// What a window beside the main window leaves in view: the plot and the two buttons.
QRect PlotAndButtons(const TForm1& form) {
    return form.Bevel1->geometry() | form.BitBtn1->geometry() | form.BitBtn2->geometry();
}

} // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent) {
    setupUi(this);
    TrackBar1->setValue(DefaultPauseMs);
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
    m_runActions = std::make_unique<RunActions>(PaintBox1, m_run, m_plotMenu);
    connect(&m_run, &RunControl::changed, this, &TForm1::RunChanged);
    connect(&m_run, &RunControl::positionChanged, this, &TForm1::RunPositionChanged);
    connect(&m_run, &RunControl::shownStateChanged, this, &TForm1::RunShownStateChanged);
    connect(&m_run, &RunControl::frameReached, this, &TForm1::FrameReached);
    connect(&m_run, &RunControl::ending, this, &TForm1::RunEnding);
    connect(&m_run, &RunControl::ended, this, &TForm1::RunEnded);
    // Each frame holds for the slider's pause; a move holds the frame on screen for the new one.
    m_run.SetPause([this] { return TrackBar1->value(); });
    connect(TrackBar1, &QSlider::valueChanged, &m_run, &RunControl::PauseChanged);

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
    m_shapesMenu->addSeparator();
    connect(m_shapesMenu->addAction(QString("Your own values\u2026")), &QAction::triggered, this,
            &TForm1::AskOwnValues);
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
    SetUpStepBy();
    AddPlotAction("The run in words", Qt::Key_W, this, &TForm1::ShowWords);
    AddPlotAction("The code", Qt::Key_C, this, &TForm1::ShowCode);
    AddPlotAction("Costs against n", Qt::Key_K, this, &TForm1::ShowCostsAgainstN);
    // The four side by side, on whatever data the plot shows; there is none before "Random".
    m_raceAction = AddPlotAction("Race the four on this data", {}, this, &TForm1::RaceShownData);
    m_raceAction->setEnabled(false);
    // New data is made exactly when "Random" could make it.
    BitBtn1->installEventFilter(this);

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

    // The zoom's keys work in the whole window; the plot's menu stays as it is.
    AddZoomActions(*this);
    FollowZoom(*this);
}

void TForm1::SetUpStepBy() {
    // Not a child of the window, as the shapes' menu.
    m_stepByMenu = std::make_unique<QMenu>("Step by");
    auto* group = new QActionGroup(m_stepByMenu.get());
    group->setExclusive(true);
    for (std::size_t k = 0; k < StepByModes.size(); ++k) {
        const StepBy mode = StepByModes[k];
        QAction* action = m_stepByMenu->addAction(StepByTitle(mode));
        action->setCheckable(true);
        action->setChecked(mode == m_run.By());
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode] { ChooseStepBy(mode); });
        m_stepByActions[k] = action;
    }
    // The item's key goes round the three, in the open menu as outside it.
    QAction* item = m_stepByMenu->menuAction();
    item->setShortcut(Qt::Key_G);
    item->setShortcutContext(Qt::WindowShortcut);
    connect(item, &QAction::triggered, this, &TForm1::NextStepByChosen);
    PaintBox1->addAction(item);
}

void TForm1::ChooseStepBy(StepBy mode) {
    m_run.SetStepBy(mode);
    for (std::size_t k = 0; k < StepByModes.size(); ++k)
        m_stepByActions[k]->setChecked(StepByModes[k] == mode);
}

void TForm1::NextStepByChosen() {
    ChooseStepBy(NextStepBy(m_run.By()));
}

void TForm1::FrameReached() {
    // The window's values are the run's live frame, as the sort's array once was.
    const auto live = m_run.LiveState();
    std::ranges::copy(live, m_runValues.begin());
    const RunPosition position = m_run.Position();
    ShowStepCosts(m_run.Algorithm(), m_run.ShownCounts(), position, FrameWords());
    m_shownAlgorithm = m_run.Algorithm();
    m_shownStep = position.shown;
    DrawShownFrame();
    // The frame sounds over its pause from the moment it is on the screen; paused, only a
    // frame asked for is reached, and it sounds once.
    m_sound.PlayStep(ShownTones(), TrackBar1->value());
}

QString TForm1::FrameWords() const {
    if (!m_run.Running() || !m_run.ShowsEventFrame())
        return {};
    const std::size_t events = m_run.ShownEvents();
    if (events == 0)
        return "The start, before the first event";
    const RunLog& log = m_run.Log();
    // The step the event belongs to: one past the steps ended before it.
    const std::int64_t step = log.CountsAfter(events - 1).steps + 1;
    return QString::fromStdString(EventWords(log.Event(events - 1), step));
}

std::span<const Comparison> TForm1::ShownTones() {
    if (!m_run.ShowsEventFrame())
        return m_comparisons.Step(m_run.Position().shown);
    const std::size_t events = m_run.ShownEvents();
    const auto tones = events > 0 ? EventTones(m_run.Log().Event(events - 1)) : std::nullopt;
    if (!tones)
        return {};
    m_frameTones = *tones;
    return {&m_frameTones, 1};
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
    // The plot's marks come and go with the code window.
    if (qobject_cast<TCodeForm*>(watched) &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide) && !m_stepValues.empty())
        DrawKeptStep();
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
    m_data = DataSource(options.shape, options.seed, options.size,
                        options.values ? *options.values : ValueArray());
    if (options.start)
        m_startWhenShown.Ask();
    m_highlightAction->setChecked(options.highlight);
    ChooseStepBy(options.stepBy);
    if (options.sound)
        m_soundAction->setChecked(true);
}

void TForm1::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    m_startWhenShown.Shown(this, [this] {
        BitBtn1->click();
        BitBtn2->click();
    });
}

void TForm1::ShowD() {
    DrawStep(Values, m_run.StateBefore());
    Application->ProcessMessages();
}

void TForm1::DrawStep(std::span<const std::int32_t> values, std::span<const std::int32_t> before) {
    m_stepValues.assign(values.begin(), values.end());
    m_stepBefore.assign(before.begin(), before.end());
    m_frameRoles.reset();
    DrawKeptStep();
}

FrameRoles TForm1::RolesOfFrame(std::size_t from, std::size_t to) const {
    const RunLog& log = m_run.Log();
    // Only the events logged so far have roles.
    to = std::min(to, log.EventCount());
    from = std::min(from, to);
    RunCursor cursor(log);
    cursor.MoveTo(to);
    return ::RolesOfFrame(log, from, to, cursor.State());
}

void TForm1::DrawShownFrame() {
    // A frame of single events colours its values by their roles; a step's marks what it moved.
    if (m_run.ShowsEventFrame()) {
        const auto state = m_run.ShownState();
        m_frameEvents = m_run.ShownEvents();
        DrawFrame(state,
                  ::RolesOfFrame(m_run.Log(), m_run.ShownFrameStart(), m_run.ShownEvents(), state));
    } else {
        DrawStep(m_run.ShownState(), m_run.StateBefore());
    }
}

void TForm1::DrawFrame(std::span<const std::int32_t> values, FrameRoles roles) {
    m_stepValues.assign(values.begin(), values.end());
    m_stepBefore.clear();
    m_frameRoles = std::move(roles);
    DrawKeptStep();
}

void TForm1::DrawKeptStep() {
    const bool highlight = m_highlightAction->isChecked();
    PlotRoles roles;
    if (highlight && m_frameRoles)
        roles = {m_frameRoles->at, HeldLine(*m_frameRoles)};
    const QRect changed = m_plotPainter.Draw(
        *PaintBox1, m_stepValues, highlight ? m_stepBefore : std::span<const std::int32_t>(), roles,
        MarksBesideCode());
    // Every step, and every toggle of the marks, is a frame on the screen, also one that moves
    // no dot.
    if (changed.isEmpty())
        PaintBox1->update(QRect(0, 0, 1, 1));
}

PlotMarks TForm1::MarksBesideCode() {
    const auto* code = findChild<TCodeForm*>(QString(), Qt::FindDirectChildrenOnly);
    if (!code || !code->isVisible())
        return {};
    m_framePointers.clear();
    if (m_highlightAction->isChecked() && m_frameRoles) {
        const auto item = SortNamed(m_run.Algorithm());
        const SortEntry* sort = item ? SortAt(*item) : nullptr;
        m_framePointers = PointersAfter(m_run.Log(), sort ? sort->code : nullptr, m_frameEvents);
    }
    return {true, m_framePointers};
}

void TForm1::HighlightToggled() {
    // Before the first data the plot stays blank.
    if (!m_stepValues.empty())
        DrawKeptStep();
}

void TForm1::ShowCosts(const QString& algorithm, const SortCounts& counts,
                       const RunPosition& position, const QString& words) {
    m_heldCosts.reset();
    m_shownCosts = {algorithm, counts, position.by, words};
    const bool closing = m_run.Running() && Application->Terminated();
    setWindowTitle(CaptionText(algorithm, position, closing, FitsTitleBar));
    QString costs = CostsText(algorithm, counts, position);
    if (closing)
        costs += "\nThe window closes when the run ends";
    // Under the costs, where the run's data came from, so that it can be had again.
    QString hint = m_origin ? costs + '\n' + OriginText(*m_origin) : costs;
    if (!words.isEmpty())
        hint += '\n' + words;
    SetHint(*PaintBox1, hint);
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
    if (m_run.Running()) {
        const RunPosition position = m_run.Position();
        if (!m_run.Paused())
            return position.by == StepBy::Steps ? QString("Running")
                                                : "Running, " + StepByWords(position.by);
        return "Paused at " + FrameNoun(position.by) + ' ' + Number(position.shown) + " of " +
               Number(position.live);
    }
    // A run's plot stays until new data replaces it.
    if (m_shownAlgorithm.isEmpty())
        return {};
    return m_run.Stopped() ? "Stopped at " + FrameNoun(m_shownCosts.by) + ' ' + Number(m_shownStep)
                           : QString("Done");
}

void TForm1::ShowStepCosts(const QString& algorithm, const SortCounts& counts,
                           const RunPosition& position, const QString& words) {
    // A step asked for while paused is read at once.
    if (m_run.Paused() || m_costsPace.Allows(RateLimit::Clock::now()))
        ShowCosts(algorithm, counts, position, words);
    else
        m_heldCosts = HeldCosts{algorithm, counts, position.by, words};
}

void TForm1::ShowHeldCosts() {
    // Taken out first: showing costs drops what is held.
    if (const auto held = std::exchange(m_heldCosts, std::nullopt))
        ShowCosts(held->algorithm, held->counts, ModeOnly(held->by), held->words);
}

void TForm1::closeEvent(QCloseEvent* event) {
    TForm::closeEvent(event);
    // A race ends with the program, at once.
    if (RaceForm)
        RaceForm->close();
    if (!m_run.Running())
        return;
    m_run.PlayToTheEnd();
    ShowCosts(m_run.Algorithm(), m_run.ShownCounts(), m_run.Position(), FrameWords());
}

void TForm1::RunChanged() {
    // The run's end is told once, with its last costs, when the run has returned.
    if (m_run.Running())
        DescribePlot();
}

void TForm1::RunPositionChanged() {
    ShowCosts(m_run.Algorithm(), m_run.ShownCounts(), m_run.Position(), FrameWords());
    m_shownStep = m_run.Position().shown;
}

void TForm1::RunShownStateChanged() {
    DrawShownFrame();
    // A step forward or back through the steps shown sounds the step it shows, once.
    if (m_run.Paused())
        m_sound.PlayStep(ShownTones(), TrackBar1->value());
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
    m_plotMenu.Open(where, PaintBox1->actions());
}

template <class Sort>
void TForm1::Visualize(const char* algorithm, std::span<std::int32_t> sorted, Sort sort) {
    BitBtn2->setEnabled(false);
    // The sort runs to its end into the run's log; the window then plays the log.
    RunLog log;
    log.Start(sorted);
    SortMeter meter;
    meter.Watch(sorted);
    meter.Observe(&log);
    sort(meter);
    // Until its first frame the run shows its start.
    std::ranges::copy(log.StartState(), sorted.begin());
    m_runValues = sorted;
    m_comparisons = ComparisonLog(log);
    m_costsPace.Reset();
    m_run.Play(algorithm, std::move(log));
}

void TForm1::RunEnding() {
    // The data is what the run ends on: the frame on screen after a stop.
    const auto end = m_run.EndState();
    std::ranges::copy(end, m_runValues.begin());
}

void TForm1::RunEnded() {
    m_runValues = {};
    // Stopped or at its end, the run falls silent at once.
    m_sound.Silence();
    // However the run ended, its costs are those of the frame on screen.
    ShowHeldCosts();
    DescribePlot();
    if (!std::exchange(m_startedHere, false)) {
        emit runEnded();
        return;
    }
    // The data now shown is what the stopped run left, which no seed makes; a library sort
    // stopped while it held a value aside gives it back, so that any sort can go on.
    if (m_run.Stopped()) {
        if (m_lastRunStart ? PutBackHeldValues(Values, m_lastRunStart->values)
                           : PutBackHeldValues(Values))
            DrawStep(Values, {});
        m_origin = DataOrigin(Shape::Random, std::nullopt, m_run.Algorithm());
        ShowCosts(m_shownCosts.algorithm, m_shownCosts.counts, ModeOnly(m_shownCosts.by),
                  m_shownCosts.words);
    }
    BitBtn1->setEnabled(true);
    // Stopped data is not sorted yet: any algorithm may go on with it.
    BitBtn2->setEnabled(m_run.Stopped());
    ComboBox1->setEnabled(true);
    BitBtn2->LetFocusGo();
    emit runEnded();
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
    ShowNewData([&] {
        DataSource::Data data = m_data.Next();
        Values = std::move(data.values);
        m_origin = std::move(data.origin);
    });
}

template <class Fill> void TForm1::ShowNewData(Fill fill) {
    setWindowTitle(m_restingCaption);
    SetHint(*PaintBox1, {});
    BitBtn1->setEnabled(false);
    fill();
    m_plotPainter.Begin(Values);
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

void TForm1::AskOwnValues() {
    if (!BitBtn1->isEnabled())
        return;
    if (!m_valuesDialog) {
        // A child, so that it goes with the window.
        m_valuesDialog = new TValuesDialog(this, m_data.Own());
        connect(m_valuesDialog, &QDialog::accepted, this, &TForm1::OwnValuesTaken);
    }
    // The list of the data shown, where it is one's own, rather than the last list typed.
    m_valuesDialog->Ask(m_origin && m_origin->own ? *m_origin->own : ValueArray());
}

void TForm1::OwnValuesTaken() {
    if (!BitBtn1->isEnabled())
        return;
    ShowNewData([&] {
        Values = m_valuesDialog->Values();
        m_origin = DataOrigin::Own(Values);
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
    m_saveDialog.Save(this, PlotPicture(*PaintBox1), PictureName());
}

void TForm1::RaceShownData() {
    if (!m_raceAction->isEnabled())
        return;
    // The run waits where it is, its step on the screen raced, also once the menu closes.
    if (m_run.CanPause() && !m_run.Paused())
        m_run.TogglePause();
    m_plotMenu.KeepRunAsChosen();
    if (!RaceForm) {
        Application->CreateForm(RaceForm);
        RaceForm->SetPause([this] { return TrackBar1->value(); });
    }
    // A race starts with the marks, and the frames, as the plot has them.
    if (!RaceForm->Racing()) {
        RaceForm->SetHighlight(m_highlightAction->isChecked());
        RaceForm->SetStepBy(m_run.By());
    }
    // The item races the four, whatever the race window's "Sorts" had chosen.
    RaceForm->Load(m_run.Running() ? m_run.ShownState() : std::span<const std::int32_t>(Values),
                   FirstSorts());
    ShowBeside(*RaceForm, *this, PlotAndButtons(*this));
}

void TForm1::ShowCostsAgainstN() {
    OpenCostsWindow(this, ComboBox1->currentIndex(),
                    m_origin ? m_origin->shape : m_data.RandomShape());
}

void TForm1::ShowWords() {
    if (!m_words) {
        // A child, so that it goes with the window.
        m_words = new TWordsForm(this);
        // The run's keys work there too, and its menu lists them.
        m_words->AddRunActions({m_runActions->Pause(), m_runActions->StepForward(),
                                m_runActions->StepBack(), m_runActions->Stop()});
        m_words->Follow(m_run);
    }
    ShowBeside(*m_words, *this, PlotAndButtons(*this));
}

void TForm1::ShowCode() {
    ShowCodeWindow(*this, m_run,
                   {m_runActions->Pause(), m_runActions->StepForward(), m_runActions->StepBack(),
                    m_runActions->Stop()},
                   PlotAndButtons(*this));
    if (auto* code = findChild<TCodeForm*>(QString(), Qt::FindDirectChildrenOnly))
        code->installEventFilter(this);
    if (!m_stepValues.empty())
        DrawKeptStep();
}

void TForm1::BitBtn2Click() {
    TrackBar1->setValue(m_pauseAtStart);
    ComboBox1->setEnabled(false);
    BitBtn1->setEnabled(false);
    if (m_origin)
        m_lastRunStart = StartData{Values, *m_origin};
    // The run's end gives the controls back, the focus too.
    m_startedHere = true;
    if (BitBtn2->hasFocus())
        BitBtn2->HoldFocus();
    // The selector is disabled, so its item stays the one run.
    if (const SortEntry* sort = SortAt(ComboBox1->currentIndex()))
        VizSort(*sort, UpTo(Values, HighestOf(Values)));
    else
        RunEnded();
}

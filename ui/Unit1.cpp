#include "Unit1.h"

#include "application.h"
#include "code_form.h"
#include "costs_loader.h"
#include "data_menu.h"
#include "hint.h"
#include "library_sorts.h"
#include "menu_texts.h"
#include "options.h"
#include "own_sort.h"
#include "plot_picture.h"
#include "program_window.h"
#include "race_form.h"
#include "run_texts.h"
#include "sort_table.h"
#include "values.h"
#include "values_dialog.h"
#include "words_form.h"
#include "zoom.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

TForm1* Form1 = nullptr;

namespace {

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

// A line between groups of a menu's items.
QAction* Separator(QWidget* owner) {
    auto* separator = new QAction(owner);
    separator->setSeparator(true);
    return separator;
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
    m_ownSort = new OwnSort(*this);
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
    connect(PaintBox1, &TPaintBox::painted, &m_run, &RunControl::FrameShown);

    // Then new data, the last run's data again, and the picture.
    PaintBox1->addAction(Separator(PaintBox1));
    m_dataMenu = std::make_unique<DataMenu>(PaintBox1);
    connect(m_dataMenu.get(), &DataMenu::shapeChosen, this, &TForm1::NewData);
    connect(m_dataMenu.get(), &DataMenu::ownValuesAsked, this, &TForm1::AskOwnValues);
    connect(m_dataMenu.get(), &DataMenu::lastRunAsked, this, &TForm1::LastRunData);
    // An empty plot has no picture.
    m_copyAction = AddPlotAction(PlotMenu::Copy, QKeySequence("Ctrl+C"), this, &TForm1::CopyPlot);
    m_saveAction = AddPlotAction(PlotMenu::Save, QKeySequence("Ctrl+S"), this, &TForm1::SavePlot);
    m_copyAction->setEnabled(false);
    m_saveAction->setEnabled(false);
    m_highlightAction =
        AddPlotAction(PlotMenu::Highlight, Qt::Key_H, this, &TForm1::HighlightToggled);
    m_highlightAction->setCheckable(true);
    m_stepByMenu = std::make_unique<StepByMenu>(PaintBox1, m_run);
    AddPlotAction(PlotMenu::Words, Qt::Key_W, this, &TForm1::ShowWords);
    AddPlotAction(PlotMenu::Code, Qt::Key_C, this, &TForm1::ShowCode);
    AddPlotAction(PlotMenu::CostsAgainstN, Qt::Key_K, this, &TForm1::ShowCostsAgainstN);
    // There is no data to race before "Random".
    m_raceAction = AddPlotAction(PlotMenu::Race, {}, this, &TForm1::RaceShownData);
    m_raceAction->setEnabled(false);
    // New data is made exactly when "Random" could make it.
    BitBtn1->installEventFilter(this);

    // A right click on the plot, and the Menu key on the selector, which keeps it otherwise.
    PaintBox1->installEventFilter(this);
    ComboBox1->installEventFilter(this);

    // Sound, last: on or off, in a run or not.
    PaintBox1->addAction(Separator(PaintBox1));
    m_soundSwitch = std::make_unique<SoundSwitch>(PaintBox1, m_sound);

    // The zoom's keys work in the whole window; the plot's menu stays as it is.
    AddZoomActions(*this);
    FollowZoom(*this);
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
    return EventFrameWords(m_run.Log(), m_run.ShownEvents());
}

std::span<const TonePair> TForm1::ShownTones() {
    m_frameTones = TonesBetween(m_run.Log(), m_run.ShownFrameStart(), m_run.ShownEvents(),
                                m_run.Position().by);
    return m_frameTones;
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
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        RedrawKeptFrame();
    if (watched == BitBtn1 && event->type() == QEvent::EnabledChange)
        m_dataMenu->Enable(BitBtn1->isEnabled(), m_shownData.LastRunStart().has_value());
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
    m_stepByMenu->Choose(options.stepBy);
    if (options.sound)
        m_soundSwitch->Action()->setChecked(true);
    if (options.script)
        m_ownSort->Choose(*options.script);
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
    m_plotFrame.DrawStep(*PaintBox1, values, before, m_highlightAction->isChecked(),
                         MarksBesideCode(false));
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
    m_plotFrame.DrawRoles(*PaintBox1, values, std::move(roles), m_highlightAction->isChecked(),
                          MarksBesideCode(true));
}

PlotMarks TForm1::MarksBesideCode(bool inRoles) {
    const auto* code = findChild<TCodeForm*>(QString(), Qt::FindDirectChildrenOnly);
    if (!code || !code->isVisible())
        return {};
    m_framePointers.clear();
    if (m_highlightAction->isChecked() && inRoles) {
        const auto item = SortNamed(m_run.Algorithm());
        const SortEntry* sort = item ? SortAt(*item) : nullptr;
        m_framePointers = PointersAfter(m_run.Log(), sort ? sort->code : nullptr, m_frameEvents);
    }
    return {true, m_framePointers};
}

void TForm1::HighlightToggled() {
    RedrawKeptFrame();
}

void TForm1::RedrawKeptFrame() {
    m_plotFrame.Redraw(*PaintBox1, m_highlightAction->isChecked(),
                       MarksBesideCode(m_plotFrame.InRoles()));
}

void TForm1::ShowCosts(const QString& algorithm, const SortCounts& counts,
                       const RunPosition& position, const QString& words) {
    m_heldCosts.reset();
    m_shownCosts = {algorithm, counts, position.by, words};
    const bool closing = m_run.Running() && Application->Terminated();
    setWindowTitle(CaptionText(algorithm, position, closing, FitsTitleBar));
    SetHint(*PaintBox1,
            PlotHint(CostsText(algorithm, counts, position), closing, m_shownData.Origin(), words));
    DescribePlot();
}

void TForm1::DescribePlot() {
    const QString state = RunState();
    QString description = PlotDescription(state, PaintBox1->toolTip());
    // With the code window open, the line and the variables follow the event's words.
    const auto* code = findChild<TCodeForm*>(QString(), Qt::FindDirectChildrenOnly);
    if (code && code->isVisible() && !state.isEmpty())
        description += '\n' + code->SpokenNow();
    if (PaintBox1->accessibleDescription() != description)
        PaintBox1->setAccessibleDescription(description);
}

QString TForm1::RunState() const {
    if (m_run.Running())
        return RunningText(m_run.Position(), m_run.Paused());
    // A run's plot stays until new data replaces it.
    if (m_shownAlgorithm.isEmpty())
        return {};
    return RunOverText(m_run.Stopped(), m_shownCosts.by, m_shownStep);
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
    // One's own sort may have tens of thousands of steps still to play: its run ends with the
    // window, as a stop would end it.
    if (!m_run.Running() || (m_ownSort && m_ownSort->Playing()))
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
    // stopped while it held a value aside gives it back, so that any sort can go on. A script
    // that left values not its own has its start data put back whole, by its own end.
    if (m_run.Stopped()) {
        const auto& start = m_shownData.LastRunStart();
        if (!m_ownSort->Playing() &&
            (start ? PutBackHeldValues(Values, start->values) : PutBackHeldValues(Values)))
            DrawStep(Values, {});
        m_shownData.RunStopped(m_run.Algorithm());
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

void TForm1::ShowStartAgain() {
    const auto& start = m_shownData.LastRunStart();
    if (!start)
        return;
    Values = start->values;
    ShowD();
    // A stop named the data what the run left; it is the start data again.
    if (m_shownData.Origin() != start->origin) {
        m_shownData.Show(start->origin);
        ShowCosts(m_shownCosts.algorithm, m_shownCosts.counts, ModeOnly(m_shownCosts.by),
                  m_shownCosts.words);
    }
}

void TForm1::VizSort(const SortEntry& sort, std::span<std::int32_t> a) {
    Visualize(sort.item, a, [&](SortMeter& meter) { sort.sort(a, meter); });
}

void TForm1::VizBubbleSort(std::span<std::int32_t> a, int high) {
    VizSort(Sort("bubble"), ValuesUpTo(a, high));
}

void TForm1::VizShakerSort(std::span<std::int32_t> a, int high) {
    VizSort(Sort("shaker"), ValuesUpTo(a, high));
}

void TForm1::VizSelectionSort(std::span<std::int32_t> a, int high) {
    VizSort(Sort("selection"), ValuesUpTo(a, high));
}

void TForm1::VizQuickSort(int lo, int hi, std::span<std::int32_t> a) {
    VizSort(Sort("quick"), ValuesFromTo(a, lo, hi));
}

void TForm1::BitBtn1Click() {
    ShowNewData(m_data.Next());
}

void TForm1::ShowNewData(DataSource::Data data) {
    setWindowTitle(m_restingCaption);
    SetHint(*PaintBox1, {});
    BitBtn1->setEnabled(false);
    Values = std::move(data.values);
    m_shownData.Show(std::move(data.origin));
    m_plotFrame.Begin(Values);
    m_shownAlgorithm.clear();
    m_shownStep = 0;
    PaintBox1->setToolTip(OriginText(*m_shownData.Origin()));
    DescribePlot();
    PaintBox1->Canvas().Brush.Color = clBtnFace;
    ShowD();
    for (QAction* action : {m_copyAction, m_saveAction, m_raceAction})
        action->setEnabled(true);
    BitBtn2->setEnabled(true);
    BitBtn1->setEnabled(true);
}

void TForm1::NewData(Shape shape) {
    if (!BitBtn1->isEnabled())
        return;
    ShowNewData(m_data.Generate(shape));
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
    m_valuesDialog->Ask(m_shownData.OwnShown());
}

void TForm1::OwnValuesTaken() {
    if (!BitBtn1->isEnabled())
        return;
    const ValueArray own = m_valuesDialog->Values();
    ShowNewData({own, DataOrigin::Own(own)});
}

void TForm1::LastRunData() {
    if (!m_shownData.LastRunStart() || !BitBtn1->isEnabled())
        return;
    ShowNewData(*m_shownData.LastRunStart());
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
    QWidget* costs = CostsWindowOf(this, ComboBox1->currentIndex(),
                                   m_shownData.ShapeShown(m_data.RandomShape()));
    if (!costs)
        return;
    // Made in the chart module, it takes the program's zoom and place from here.
    if (FollowZoom(*costs))
        AddZoomActions(*costs);
    ShowBeside(*costs, *this, PlotAndButtons(*this));
}

void TForm1::ShowWords() {
    if (!m_words) {
        // A child, so that it goes with the window.
        m_words = new TWordsForm(this);
        // The run's keys work there too, and its menu lists them.
        m_words->AddRunActions(m_runActions->All());
        m_words->Follow(m_run);
    }
    ShowBeside(*m_words, *this, PlotAndButtons(*this));
}

void TForm1::ShowCode() {
    TCodeForm& code = ShowCodeWindow(*this, m_run, m_runActions->All(), PlotAndButtons(*this));
    connect(&code, &TCodeForm::shownChanged, this, &TForm1::DescribePlot, Qt::UniqueConnection);
    DescribePlot();
    code.installEventFilter(this);
    RedrawKeptFrame();
}

void TForm1::BitBtn2Click() {
    // One's own sort is computed whole first; Start is pressed again once it is.
    if (m_ownSort->Chosen() && !m_ownSort->Ready(Values)) {
        m_ownSort->Compute(Values);
        return;
    }
    TrackBar1->setValue(m_pauseAtStart);
    ComboBox1->setEnabled(false);
    BitBtn1->setEnabled(false);
    m_shownData.RunStarts(Values);
    // The run's end gives the controls back, the focus too.
    m_startedHere = true;
    if (BitBtn2->hasFocus())
        BitBtn2->HoldFocus();
    // The selector is disabled, so its item stays the one run.
    if (const SortEntry* sort = SortAt(ComboBox1->currentIndex()))
        VizSort(*sort, Values);
    else if (m_ownSort->Chosen())
        Visualize(m_ownSort->Name(), Values,
                  [this](SortMeter& meter) { m_ownSort->Replay(Values, meter); });
    else
        RunEnded();
}

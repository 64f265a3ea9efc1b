#include "race_form.h"

#include "application.h"
#include "bevel.h"
#include "data_source.h"
#include "options.h"
#include "paintbox.h"
#include "plot_marks.h"
#include "plot_picture.h"
#include "program_window.h"
#include "race_texts.h"
#include "run_roles.h"
#include "texts.h"
#include "values.h"
#include "zoom.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <utility>

TRaceForm* RaceForm = nullptr;

TRaceForm::TRaceForm(QWidget* parent) : TForm(parent) {
    setupUi(this);
    SetUpProgramWindow(*this);
    m_plots = {PaintBox1, PaintBox2, PaintBox3, PaintBox4};
    m_bevels = {Bevel1, Bevel2, Bevel3, Bevel4};
    m_names = {Label1, Label2, Label3, Label4};
    m_counts = {Label5, Label6, Label7, Label8};
    // A race of five or six: their plots made as the form makes its four, the bevel over the
    // plot, placed by LayOut.
    for (std::size_t more = FirstSortCount; more < m_plots.size(); ++more) {
        m_plots[more] = new TPaintBox(this);
        m_bevels[more] = new TBevel(this);
        m_names[more] = new QLabel(this);
        m_counts[more] = new QLabel(this);
    }
    std::array<RaceCellParts, MostRacers> parts;
    for (std::size_t index = 0; index < m_plots.size(); ++index) {
        m_plots[index]->Canvas().Brush.Color = clBtnFace;
        parts[index] = {m_plots[index], m_bevels[index], m_names[index], m_counts[index]};
    }
    m_cells = std::make_unique<RaceCells>(*this, parts);

    // The main window's keys, for every racer at once, listed first in the window's menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The menu is opened here, as the main window opens its plot's: the race waits behind it,
    // and its keys work in it.
    installEventFilter(this);
    // A child, so that it goes with the window, which may outlive the application object.
    m_menu = std::make_unique<RunMenu>(m_run, this);
    m_runActions = std::make_unique<RunActions>(this, m_run, *m_menu, [this] { StartRace(); });
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    m_measureAction =
        AddWindowAction(this, race_texts::BySwapsItem, {}, this, &TRaceForm::ToggleMeasure);
    m_measureAction->setCheckable(true);
    // Each sort of the table, two to six of them checked.
    m_sortsMenu = new QMenu(race_texts::SortsMenu, this);
    for (const SortEntry& sort : SortTable()) {
        QAction* action = m_sortsMenu->addAction(sort.item);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, &TRaceForm::SortsToggled);
        m_sortActions.push_back(action);
    }
    addAction(m_sortsMenu->menuAction());
    separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    AddWindowAction(this, race_texts::CopyItem, QKeySequence("Ctrl+C"), this, &TRaceForm::CopyGrid);
    AddWindowAction(this, race_texts::SaveItem, QKeySequence("Ctrl+S"), this, &TRaceForm::SaveGrid);
    m_highlightAction = AddWindowAction(this, race_texts::HighlightItem, Qt::Key_H, this,
                                        &TRaceForm::HighlightToggled);
    m_highlightAction->setCheckable(true);
    m_marksAction =
        AddWindowAction(this, race_texts::MarksItem, {}, this, &TRaceForm::HighlightToggled);
    m_marksAction->setCheckable(true);
    connect(&m_run, &RunControl::changed, this, &TRaceForm::RunChanged);
    connect(&m_run, &RunControl::positionChanged, this, &TRaceForm::RunPositionChanged);
    connect(&m_run, &RunControl::shownStateChanged, this, &TRaceForm::RunShownStateChanged);
    connect(&m_run, &RunControl::frameReached, this, &TRaceForm::RaceFrameReached);
    connect(&m_run, &RunControl::ended, this, &TRaceForm::RaceEnded);
    m_run.SetPause([this] { return m_pause(); });
    SetSorts(FirstSorts());
    RunChanged();
    ShowTitle();
    AddZoomActions(*this);
    FollowZoom(*this);
    // The cells take their sizes at the zoom, and the layout places them.
    m_cells->Fit(TZoom::Program().Level());
    connect(&TZoom::Program(), &TZoom::changed, this, [this](int level) { m_cells->Fit(level); });
}

void TRaceForm::Load(std::span<const std::int32_t> start, std::optional<std::vector<int>> sorts) {
    if (m_run.Running()) {
        // The race under way ends, and the new data is loaded and raced once it has.
        m_next = NextRace{{start.begin(), start.end()}, std::move(sorts)};
        m_run.Stop();
        return;
    }
    TakeData(start, sorts);
    NewRace();
}

void TRaceForm::TakeData(std::span<const std::int32_t> start,
                         const std::optional<std::vector<int>>& sorts) {
    m_start.assign(start.begin(), start.end());
    if (sorts && IsRaceOfSorts(*sorts, m_own.size()) && *sorts != m_sorts)
        ChooseSorts(*sorts);
    m_race.reset();
}

void TRaceForm::SetSorts(const std::vector<int>& sorts) {
    if (m_run.Running() || !IsRaceOfSorts(sorts, m_own.size()))
        return;
    ChooseSorts(sorts);
    if (!m_start.empty())
        NewRace();
    ShowTitle();
}

void TRaceForm::ChooseSorts(const std::vector<int>& sorts) {
    m_sorts = sorts;
    for (std::size_t item = 0; item < m_sortActions.size(); ++item)
        m_sortActions[item]->setChecked(std::ranges::find(sorts, static_cast<int>(item)) !=
                                        sorts.end());
    EnableSorts();
    LayOut();
}

void TRaceForm::SortsToggled() {
    std::vector<int> sorts;
    for (std::size_t item = 0; item < m_sortActions.size(); ++item)
        if (m_sortActions[item]->isChecked())
            sorts.push_back(static_cast<int>(item));
    sorts = RacingSorts(sorts, m_own.size());
    // A check that would leave too few or too many is undone. The items that would make one are
    // disabled; this keeps the race whole however an item is triggered.
    if (m_run.Running() || !IsRaceOfSorts(sorts, m_own.size())) {
        const std::vector<int> kept = m_sorts;
        m_sorts.clear();
        SetSorts(kept);
        return;
    }
    SetSorts(sorts);
}

void TRaceForm::EnableSorts() {
    const bool running = m_run.Running();
    const auto count = static_cast<int>(m_sorts.size());
    for (QAction* action : m_sortActions) {
        const bool canChange = action->isChecked() ? count > FewestRacers : count < MostRacers;
        action->setEnabled(!running && canChange);
    }
}

void TRaceForm::LayOut() {
    const auto racers = static_cast<int>(m_sorts.size());
    for (int racer = 0; racer < racers; ++racer) {
        const QString name =
            QString::fromStdString(RacerName(m_sorts[static_cast<std::size_t>(racer)], m_own));
        NameOf(racer)->setText(name);
        PlotOf(racer)->setAccessibleName(race_texts::PlotName(name));
    }
    const QSize before = size();
    ZoomLaidOut(*this, RaceLayoutOf(racers).window);
    m_cells->Place(racers);
    if (size() == before)
        return;
    // A window that grew stays on the screen, shown or still to be placed.
    MoveOnScreen(isVisible() ? frameGeometry().topLeft() : pos());
}

void TRaceForm::SetPause(std::function<int()> pause) {
    m_pause = std::move(pause);
}

void TRaceForm::SetMeasure(RaceMeasure measure) {
    if (m_run.Running())
        return;
    m_measure = measure;
    m_measureAction->setChecked(measure == RaceMeasure::Swaps);
    ReadRaceAgain();
    ShowTitle();
}

void TRaceForm::SetStepBy(StepBy mode) {
    if (m_run.Running())
        return;
    m_stepBy = mode;
    // A frame of one event each shows its values' roles.
    m_roles = mode != StepBy::Steps;
    ReadRaceAgain();
    ShowTitle();
}

void TRaceForm::SetHighlight(bool on) {
    if (on == Highlight())
        return;
    m_highlightAction->setChecked(on);
    HighlightToggled();
}

bool TRaceForm::Highlight() const {
    return m_highlightAction->isChecked();
}

void TRaceForm::SetMarks(bool on) {
    m_marksAction->setChecked(on);
    HighlightToggled();
}

bool TRaceForm::Marks() const {
    return m_marksAction->isChecked();
}

void TRaceForm::HighlightToggled() {
    // Also while paused, the marks come and go at once.
    if (m_race)
        DrawPlots();
}

void TRaceForm::ApplyOptions(const Options& options) {
    DataSource data(options.shape, options.seed, options.size,
                    options.values ? *options.values : ValueArray());
    const ValueArray start = data.Next().values;
    const int pause = options.speed;
    SetPause([pause] { return pause; });
    SetMeasure(options.raceBy);
    SetStepBy(options.stepBy);
    SetHighlight(options.highlight);
    const bool chosen = !options.sorts.empty() || !m_own.empty();
    SetSorts(chosen ? RacingSorts(options.sorts, m_own.size()) : FirstSorts());
    Load(start);
    m_endsProgram = true;
    m_startWhenShown.Ask();
}

void TRaceForm::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    m_startWhenShown.Shown(this, [this] { StartRace(); });
}

void TRaceForm::closeEvent(QCloseEvent* event) {
    m_run.Stop();
    if (m_endsProgram) {
        TForm::closeEvent(event);
        return;
    }
    event->accept();
}

void TRaceForm::NewRace() {
    m_race.emplace(m_start, m_measure, m_sorts, m_stepBy, m_own);
    m_shown.clear();
    m_before.clear();
    for (int racer = 0; racer < m_race->Count(); ++racer) {
        m_shown.emplace_back(m_race->Log(racer));
        m_before.emplace_back(m_race->Log(racer));
    }
    Rewind();
}

void TRaceForm::ReadRaceAgain() {
    // The racers' runs are those of the same data and sorts: only their frames change.
    if (!m_race)
        return;
    m_race->ReadBy(m_measure, m_stepBy);
    Rewind();
}

void TRaceForm::Rewind() {
    for (PlotPainter& painter : m_painters)
        painter.Begin(m_start);
    ShowFrame(0);
}

void TRaceForm::StartRace() {
    if (m_run.Running() || m_start.empty())
        return;
    // Sorted when the data or the sorts were given; a race again on them only rewinds.
    if (!m_race)
        NewRace();
    else
        Rewind();
    m_titlePace.Reset();
    ShowTitle();
    m_run.PlayFrames(race_texts::RunName, m_race->LastFrame());
}

void TRaceForm::RaceFrameReached() {
    ShowFrame(static_cast<std::size_t>(m_run.Position().shown), true);
}

void TRaceForm::RaceEnded() {
    if (Application->Terminated())
        hide();
    // However the race ended, the counts are those of the frame on screen.
    ShowCounts();
    ShowTitle();
    // Data given during the race is raced now, as if given before a start.
    std::optional<NextRace> next = std::exchange(m_next, std::nullopt);
    if (next && !Application->Terminated() && isVisible()) {
        // Sorted as the race starts, which draws its first frame.
        TakeData(next->start, next->sorts);
        StartRace();
    }
}

bool TRaceForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::ContextMenu) {
        m_menu->Open(static_cast<QContextMenuEvent*>(event)->globalPos(), actions());
        return true;
    }
    return TForm::eventFilter(watched, event);
}

void TRaceForm::ShowFrame(std::size_t frame, bool paced) {
    m_shownFrame = frame;
    bool finishing = false;
    for (int racer = 0; racer < m_race->Count(); ++racer) {
        const auto index = static_cast<std::size_t>(racer);
        m_shown[index].MoveTo(m_race->At(racer, frame).events);
        m_before[index].MoveTo(frame == 0 ? 0 : m_race->At(racer, frame - 1).events);
        finishing |= frame == m_race->FinishFrame(racer);
    }
    DrawPlots();
    // A running race changes its counts and title at a pace the eye can follow: each change of
    // the labels costs more than the plots. A finish, the end and a paused race show
    // them at once.
    if (!paced || finishing || frame == m_race->LastFrame() || m_run.Paused() ||
        m_titlePace.Allows(RateLimit::Clock::now())) {
        ShowCounts();
        ShowTitle();
    }
    emit frameShown(frame);
}

void TRaceForm::ShowCounts() {
    for (int racer = 0; racer < m_race->Count(); ++racer) {
        const auto index = static_cast<std::size_t>(racer);
        const RacerFrame at = m_race->At(racer, m_shownFrame);
        m_names[index]->setText(RacerTitle(*m_race, racer, at.finished));
        m_counts[index]->setText(RacerCounts(*m_race, racer, at.counts));
    }
}

void TRaceForm::DrawPlots() {
    // Frame 0 has no frame before it, and nothing moved.
    const bool marking = Highlight() && m_shownFrame > 0;
    const bool marks = Marks();
    for (std::size_t index = 0; index < m_shown.size(); ++index) {
        const auto state = m_shown[index].State();
        const int racer = static_cast<int>(index);
        if (marking && m_roles) {
            const std::size_t events = m_race->At(racer, m_shownFrame).events;
            const FrameRoles roles = RolesOfFrame(
                m_race->Log(racer), m_race->At(racer, m_shownFrame - 1).events, events, state);
            // The pointers of the frame's one event, as the main window shows them.
            const std::vector<CodePointer> pointers =
                marks && m_race->OneAFrame()
                    ? PointersAfter(m_race->Log(racer), m_race->Code(racer), events)
                    : std::vector<CodePointer>();
            m_painters[index].Draw(*m_plots[index], state, {}, {roles.at, HeldLine(roles)},
                                   {marks, pointers});
            continue;
        }
        m_painters[index].Draw(*m_plots[index], state,
                               marking ? m_before[index].State() : std::span<const std::int32_t>(),
                               {}, {marks, {}});
    }
}

void TRaceForm::SetRoles(bool on) {
    m_roles = on;
    if (m_race)
        DrawPlots();
}

void TRaceForm::ShowTitle() {
    setWindowTitle(RaceTitle(m_measure, m_race ? &*m_race : nullptr,
                             {m_shownFrame, m_run.Running(), m_run.Paused()}));
}

void TRaceForm::ToggleMeasure() {
    SetMeasure(m_measureAction->isChecked() ? RaceMeasure::Swaps : RaceMeasure::Comparisons);
}

void TRaceForm::RunChanged() {
    m_measureAction->setEnabled(!m_run.Running());
    EnableSorts();
    // Paused, the counts held back by the pace are those of the frame on screen, and the title
    // says so at once.
    if (m_run.Paused() && m_race)
        ShowCounts();
    if (m_race)
        ShowTitle();
}

void TRaceForm::RunPositionChanged() {
    ShowTitle();
}

void TRaceForm::RunShownStateChanged() {
    ShowFrame(static_cast<std::size_t>(m_run.Position().shown));
}

QImage TRaceForm::Picture() {
    return m_cells->Picture(*this, windowTitle());
}

void TRaceForm::CopyGrid() {
    CopyPicture(Picture());
}

void TRaceForm::SaveGrid() {
    // Taken first: the race may go on while the dialog is open.
    const QImage picture = Picture();
    m_saveDialog.Save(this, picture, race_texts::FrameFileName(m_shownFrame));
}

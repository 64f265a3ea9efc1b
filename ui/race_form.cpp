#include "race_form.h"

#include "application.h"
#include "data_source.h"
#include "options.h"
#include "paintbox.h"
#include "plot_picture.h"
#include "program_window.h"
#include "sleep.h"
#include "texts.h"
#include "values.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QPainter>
#include <cmath>
#include <utility>

TRaceForm* RaceForm = nullptr;

TRaceForm::TRaceForm(QWidget* parent) : TForm(parent) {
    setupUi(this);
    SetUpProgramWindow(*this);
    m_plots = {PaintBox1, PaintBox2, PaintBox3, PaintBox4};
    m_names = {Label1, Label2, Label3, Label4};
    m_counts = {Label5, Label6, Label7, Label8};
    for (int racer = 0; racer < RacerCount; ++racer) {
        const QString name = SortTable()[static_cast<std::size_t>(racer)].item;
        m_names[static_cast<std::size_t>(racer)]->setText(name);
        m_plots[static_cast<std::size_t>(racer)]->setAccessibleName("Plot of " + name);
    }
    for (TPaintBox* plot : m_plots)
        plot->Canvas().Brush.Color = clBtnFace;

    // The main window's keys, for all four at once, listed first in the window's menu.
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
    m_measureAction = AddWindowAction(this, "Race by swaps", {}, this, &TRaceForm::ToggleMeasure);
    m_measureAction->setCheckable(true);
    separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    AddWindowAction(this, "Copy", QKeySequence("Ctrl+C"), this, &TRaceForm::CopyGrid);
    AddWindowAction(this, "Save...", QKeySequence("Ctrl+S"), this, &TRaceForm::SaveGrid);
    m_highlightAction =
        AddWindowAction(this, "Highlight the step", Qt::Key_H, this, &TRaceForm::HighlightToggled);
    m_highlightAction->setCheckable(true);
    connect(&m_run, &RunControl::changed, this, &TRaceForm::RunChanged);
    connect(&m_run, &RunControl::positionChanged, this, &TRaceForm::RunPositionChanged);
    connect(&m_run, &RunControl::shownStateChanged, this, &TRaceForm::RunShownStateChanged);
    RunChanged();
    ShowTitle();
}

void TRaceForm::Load(std::span<const std::int32_t> start) {
    if (m_run.Running()) {
        // The race under way ends, and the new data is raced once it has.
        m_next.assign(start.begin(), start.end());
        m_run.Stop();
        return;
    }
    m_start.assign(start.begin(), start.end());
    NewRace();
}

void TRaceForm::SetPause(std::function<int()> pause) {
    m_pause = std::move(pause);
}

void TRaceForm::SetMeasure(RaceMeasure measure) {
    if (m_run.Running())
        return;
    m_measure = measure;
    m_measureAction->setChecked(measure == RaceMeasure::Swaps);
    if (!m_start.empty())
        NewRace();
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

void TRaceForm::HighlightToggled() {
    // Also while paused, the marks come and go at once.
    if (m_race)
        DrawPlots();
}

void TRaceForm::ApplyOptions(const Options& options) {
    DataSource data(options.shape, options.seed);
    const ValueArray start = data.Generate(data.RandomShape()).values;
    const int pause = options.speed;
    SetPause([pause] { return pause; });
    SetMeasure(options.raceBy);
    SetHighlight(options.highlight);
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
    m_race.emplace(m_start, m_measure);
    m_replays.clear();
    m_before.clear();
    for (int racer = 0; racer < RacerCount; ++racer) {
        m_replays.emplace_back(m_race->Log(racer));
        m_before.emplace_back(m_race->Log(racer));
    }
    ShowFrame(0);
}

void TRaceForm::StartRace() {
    if (m_run.Running() || m_start.empty())
        return;
    NewRace();
    m_titlePace.Reset();
    ShowTitle();
    m_run.Run("Race", {}, [this] {
        for (std::size_t frame = 1; frame <= m_race->LastFrame(); ++frame) {
            m_run.Record({}, SortCounts{static_cast<std::int64_t>(frame), 0, 0});
            ShowFrame(frame, true);
            Application->ProcessMessages();
            // Closing the program ends the race at once, not at its pace.
            if (Application->Terminated())
                throw RunStopped{};
            if (!m_run.Hold())
                Sleep(m_pause());
            if (Application->Terminated())
                throw RunStopped{};
        }
    });
    if (Application->Terminated())
        hide();
    // However the race ended, the counts are those of the frame on screen.
    ShowCounts();
    ShowTitle();
    if (!m_next.empty() && !Application->Terminated() && isVisible()) {
        m_start = std::exchange(m_next, {});
        // Queued, so that the race that ended has returned first.
        QMetaObject::invokeMethod(this, &TRaceForm::StartRace, Qt::QueuedConnection);
    }
    m_next.clear();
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
    for (int racer = 0; racer < RacerCount; ++racer) {
        const auto index = static_cast<std::size_t>(racer);
        m_replays[index].MoveTo(m_race->At(racer, frame).swaps);
        m_before[index].MoveTo(frame == 0 ? 0 : m_race->At(racer, frame - 1).swaps);
        finishing |= frame == m_race->FinishFrame(racer);
    }
    DrawPlots();
    // A running race changes its counts and title at a pace the eye can follow: each change of
    // the eight labels costs more than the four plots. A finish, the end and a paused race show
    // them at once.
    if (!paced || finishing || frame == m_race->LastFrame() || m_run.Paused() ||
        m_titlePace.Allows(RateLimit::Clock::now())) {
        ShowCounts();
        ShowTitle();
    }
    emit frameShown(frame);
}

void TRaceForm::ShowCounts() {
    for (int racer = 0; racer < RacerCount; ++racer) {
        const auto index = static_cast<std::size_t>(racer);
        const RacerFrame at = m_race->At(racer, m_shownFrame);
        m_names[index]->setText(RacerTitle(*m_race, racer, at.finished));
        m_counts[index]->setText(RacerCounts(racer, at.counts));
    }
}

void TRaceForm::DrawPlots() {
    // Frame 0 has no frame before it, and nothing moved.
    const bool marking = Highlight() && m_shownFrame > 0;
    for (std::size_t index = 0; index < m_plots.size(); ++index)
        m_painters[index].Draw(*m_plots[index], m_replays[index].State(),
                               marking ? m_before[index].State() : std::span<const std::int32_t>());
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
    // The plots' whole scale, so that the picture is never blurred by a fractional one.
    const QImage first = PlotPicture(*PaintBox1);
    const int scale = std::max(1, first.width() / PaintBox1->width());
    // Under the grid, the title's words: the measure, and the winner once the race is over.
    const int margin = PaintBox1->x();
    const int caption = fontMetrics().height() + margin;
    QImage picture((size() + QSize(0, caption)) * scale, QImage::Format_RGB32);
    picture.setDevicePixelRatio(scale);
    picture.fill(palette().color(QPalette::Window));
    render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    QPainter painter(&picture);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(margin, height(), width() - 2 * margin, caption - margin),
                     Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
    painter.scale(1.0 / scale, 1.0 / scale);
    for (TPaintBox* plot : m_plots)
        painter.drawImage(plot->geometry().topLeft() * scale, PlotPicture(*plot));
    painter.end();
    picture.setDevicePixelRatio(1);
    return picture;
}

void TRaceForm::CopyGrid() {
    CopyPicture(Picture());
}

void TRaceForm::SaveGrid() {
    // Taken first: the race may go on while the dialog is open.
    const QImage picture = Picture();
    m_saveDialog.Save(this, picture, QString("race-frame-%1.png").arg(m_shownFrame));
}

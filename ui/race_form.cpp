#include "race_form.h"

#include "application.h"
#include "data_source.h"
#include "options.h"
#include "paintbox.h"
#include "plot.h"
#include "plot_picture.h"
#include "program_window.h"
#include "sleep.h"
#include "values.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <cmath>
#include <utility>

TRaceForm* RaceForm = nullptr;

namespace {

QString Number(std::int64_t n) {
    static const QLocale english(QLocale::English);
    return english.toString(static_cast<qlonglong>(n));
}

QString Count(std::int64_t n, const char* one, const char* many) {
    return Number(n) + ' ' + (n == 1 ? one : many);
}

QString MeasureName(RaceMeasure measure) {
    return measure == RaceMeasure::Comparisons ? "comparisons" : "swaps";
}

} // namespace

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
    m_menu = new QMenu(this);
    m_menu->installEventFilter(this);
    connect(m_menu, &QMenu::aboutToShow, this, &TRaceForm::MenuShown);
    connect(m_menu, &QMenu::aboutToHide, this, &TRaceForm::MenuHidden);
    m_pauseAction = AddWindowAction(this, "Start", Qt::Key_Space, this, &TRaceForm::PauseOrStart);
    m_stepForwardAction =
        AddWindowAction(this, "Step forward", Qt::Key_Period, &m_run, &RunControl::StepForward);
    m_stepBackAction =
        AddWindowAction(this, "Step back", Qt::Key_Comma, &m_run, &RunControl::StepBack);
    m_stopAction = AddWindowAction(this, "Stop", Qt::Key_Escape, &m_run, &RunControl::Stop);
    // A race paused, stepped or stopped from the menu stays so once it closes.
    for (QAction* action : {m_pauseAction, m_stepForwardAction, m_stepBackAction, m_stopAction})
        connect(action, &QAction::triggered, this, [this] { m_resumeAfterMenu = false; });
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
    m_startWhenShown = true;
}

void TRaceForm::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    if (!m_startWhenShown)
        return;
    m_startWhenShown = false;
    // Queued, so that the window is on the screen before the race begins.
    QMetaObject::invokeMethod(this, &TRaceForm::StartRace, Qt::QueuedConnection);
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
        if (!m_menu->isVisible()) {
            m_menu->clear();
            m_menu->addActions(actions());
            m_menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        }
        return true;
    }
    if (watched == m_menu && event->type() == QEvent::KeyPress &&
        TriggerMenuKey(*m_menu, *static_cast<QKeyEvent*>(event)))
        return true;
    return TForm::eventFilter(watched, event);
}

void TRaceForm::MenuShown() {
    // The race waits while the user reads the menu, and the title says so.
    if (m_run.CanPause() && !m_run.Paused()) {
        m_run.TogglePause();
        m_resumeAfterMenu = true;
    }
}

void TRaceForm::MenuHidden() {
    // Queued: a chosen item is triggered only after its menu has closed.
    if (m_resumeAfterMenu)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_menu->isVisible() && std::exchange(m_resumeAfterMenu, false) &&
                    m_run.Paused())
                    m_run.TogglePause();
            },
            Qt::QueuedConnection);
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
        const QString name = AlgorithmItems()[racer];
        m_names[index]->setText(at.finished ? name + ": " + PlaceName(m_race->Place(racer)) : name);
        m_counts[index]->setText(Count(at.counts.comparisons, "comparison", "comparisons") + ", " +
                                 Count(at.counts.swaps, "swap", "swaps"));
    }
}

void TRaceForm::DrawPlots() {
    // Frame 0 has no frame before it, and nothing moved.
    const bool marking = Highlight() && m_shownFrame > 0;
    for (std::size_t index = 0; index < m_plots.size(); ++index) {
        TPaintBox& plot = *m_plots[index];
        const std::span<const std::int32_t> values = m_replays[index].State();
        const std::span<const std::int32_t> before =
            marking ? m_before[index].State() : std::span<const std::int32_t>();
        DrawnPlot& drawn = m_drawn[index];
        QRect changed = plot.rect();
        // A canvas made anew for another scale holds nothing of the last drawing.
        if (drawn.ratio == plot.devicePixelRatioF() && drawn.values.size() == values.size()) {
            changed = ChangedArea(drawn.values, values).Rect();
            // Marks that go or come recolour dots that stay where they are.
            if (!drawn.before.empty())
                changed |= ChangedArea(drawn.before, drawn.values).Rect();
            if (!before.empty())
                changed |= ChangedArea(before, values).Rect();
        }
        if (!changed.isEmpty())
            DrawPlot(plot.Canvas(), changed, values, before);
        drawn.values.assign(values.begin(), values.end());
        drawn.before.assign(before.begin(), before.end());
        drawn.ratio = plot.devicePixelRatioF();
    }
}

void TRaceForm::ShowTitle() {
    QString title = "Race by " + MeasureName(m_measure);
    if (m_race && m_shownFrame > 0) {
        const std::size_t last = m_race->LastFrame();
        title += QString(": frame %1 of %2")
                     .arg(Number(static_cast<std::int64_t>(m_shownFrame)),
                          Number(static_cast<std::int64_t>(last)));
        if (m_run.Paused())
            title += " (paused)";
        else if (!m_run.Running() && m_shownFrame == last)
            title += ", the race is over: " + Winner() + " won";
        else if (!m_run.Running())
            title += ", stopped";
    } else if (!m_run.Running()) {
        title += ": Space starts the race";
    }
    setWindowTitle(title);
}

QString TRaceForm::Winner() const {
    for (int racer = 0; racer < RacerCount; ++racer)
        if (m_race->Place(racer) == 1)
            return AlgorithmItems()[racer];
    return {};
}

void TRaceForm::PauseOrStart() {
    if (m_run.Running())
        m_run.TogglePause();
    else
        StartRace();
}

void TRaceForm::ToggleMeasure() {
    SetMeasure(m_measureAction->isChecked() ? RaceMeasure::Swaps : RaceMeasure::Comparisons);
}

void TRaceForm::RunChanged() {
    const bool running = m_run.Running();
    m_pauseAction->setText(!running ? "Start" : m_run.Paused() ? "Resume" : "Pause");
    m_pauseAction->setEnabled(!running || m_run.CanPause());
    m_stepForwardAction->setEnabled(m_run.CanStepForward());
    m_stepBackAction->setEnabled(m_run.CanStepBack());
    m_stopAction->setEnabled(m_run.CanStop());
    m_measureAction->setEnabled(!running);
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
    const QString name = QString("race-frame-%1.png").arg(m_shownFrame);
    const QString path =
        QFileDialog::getSaveFileName(this, "Save the race", name, "PNG images (*.png)");
    if (path.isEmpty())
        return;
    const QString error = SavePicture(picture, path);
    if (!error.isEmpty())
        QMessageBox::warning(this, "Save the race", error);
}

#include "code_form.h"

#include "code_texts.h"
#include "program_window.h"
#include "run_control.h"
#include "run_log.h"
#include "sort_table.h"
#include "zoom.h"

#include <QAction>
#include <QCloseEvent>
#include <QListWidgetItem>
#include <QPalette>
#include <QStringList>

TCodeForm::TCodeForm(QWidget* parent) : TForm(parent) {
    setupUi(this);
    SetUpProgramWindow(*this);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The marked line follows the run, not the user's clicks.
    CodeList->setSelectionMode(QAbstractItemView::NoSelection);
    CodeList->setFocusPolicy(Qt::NoFocus);
    m_pace.setSingleShot(true);
    m_pace.setInterval(PaceMs);
    connect(&m_pace, &QTimer::timeout, this, &TCodeForm::CatchUp);
    AddZoomActions(*this);
    FollowZoom(*this);
}

void TCodeForm::Follow(const RunControl& run) {
    if (m_run == &run)
        return;
    if (m_run)
        disconnect(m_run, nullptr, this, nullptr);
    m_run = &run;
    m_following = false;
    connect(m_run, &RunControl::changed, this, &TCodeForm::RunChanged);
    connect(m_run, &RunControl::positionChanged, this, &TCodeForm::Moved);
    connect(m_run, &RunControl::shownStateChanged, this, &TCodeForm::Moved);
    connect(m_run, &RunControl::frameReached, this, &TCodeForm::Moved);
    // Its last place, read while its log is still there.
    connect(m_run, &RunControl::ending, this, &TCodeForm::CatchUp);
    connect(m_run, &QObject::destroyed, this, [this] {
        m_run = nullptr;
        m_following = false;
    });
    RunChanged();
}

void TCodeForm::AddRunActions(const QList<QAction*>& actions) {
    QAction* first = this->actions().isEmpty() ? nullptr : this->actions().front();
    insertActions(first, actions);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    insertAction(first, separator);
}

void TCodeForm::RunChanged() {
    if (!m_run)
        return;
    if (!m_run->Running()) {
        m_following = false;
        return;
    }
    if (!m_following)
        Begin();
    CatchUp();
}

void TCodeForm::Begin() {
    m_following = true;
    const auto algorithm = SortNamed(m_run->Algorithm());
    m_sort = algorithm ? SortAt(*algorithm) : nullptr;
    setWindowTitle(QString("The code: ") + m_run->Algorithm());
    CodeList->clear();
    m_line = 0;
    m_place.reset();
    if (!m_sort || !m_sort->code)
        return;
    int number = 0;
    for (const char* line : m_sort->code->lines)
        CodeList->addItem(QString("%1  ").arg(++number, 2) + QString::fromUtf8(line));
}

std::optional<std::size_t> TCodeForm::ShownEvent() const {
    const RunLog& log = m_run->Log();
    if (m_run->ShowsEventFrame()) {
        const std::size_t events = m_run->ShownEvents();
        return events > 0 ? std::optional(events - 1) : std::nullopt;
    }
    // A step's frame: the event that ended it.
    const std::int64_t shown = m_run->Position().shown;
    if (shown <= 0 || shown > log.StepCount())
        return std::nullopt;
    return log.StepEnd(shown) - 1;
}

void TCodeForm::Moved() {
    // A move asked for while paused is shown at once; a run at its pace at the pace of reading.
    if (m_run && m_run->Running() && !m_run->Paused()) {
        if (isVisible() && !m_pace.isActive())
            m_pace.start();
        return;
    }
    CatchUp();
}

void TCodeForm::CatchUp() {
    if (!m_run || !m_following || !isVisible())
        return;
    ShowPlace(ShownEvent());
}

void TCodeForm::ShowPlace(const std::optional<std::size_t>& event) {
    const SortPlace place = event ? m_run->Log().PlaceAt(*event) : SortPlace().Whole();
    const SortCode* code = m_sort ? m_sort->code : nullptr;
    m_place = event ? std::optional(place) : std::nullopt;
    const QString variables = PlaceVariablesText(code, m_place);
    if (place.line != m_line) {
        Mark(m_line, false);
        m_line = place.line;
        Mark(m_line, true);
    }
    if (VariablesText->text() != variables)
        VariablesText->setText(variables);
    const QString spoken = Spoken();
    if (CodeList->accessibleDescription() != spoken)
        CodeList->setAccessibleDescription(spoken);
}

void TCodeForm::Mark(int line, bool marked) {
    QListWidgetItem* item = line > 0 ? CodeList->item(line - 1) : nullptr;
    if (!item)
        return;
    // In the selection's colours; the list itself takes no selection, which would follow a click
    // rather than the run.
    const QPalette& palette = CodeList->palette();
    item->setBackground(marked ? palette.highlight() : QBrush());
    item->setForeground(marked ? palette.highlightedText() : QBrush());
    if (marked)
        CodeList->scrollToItem(item);
}

QString TCodeForm::Spoken() const {
    if (!m_following && !m_place)
        return VariablesText->text();
    return SpokenPlace(m_sort ? m_sort->code : nullptr, m_place);
}

QString TCodeForm::SpokenNow() const {
    if (!m_run || !m_following || !m_run->Running())
        return Spoken();
    const std::optional<std::size_t> event = ShownEvent();
    return SpokenPlace(m_sort ? m_sort->code : nullptr,
                       event ? std::optional(m_run->Log().PlaceAt(*event)) : std::nullopt);
}

void TCodeForm::closeEvent(QCloseEvent* event) {
    // Only the main window ends the program.
    event->accept();
}

void TCodeForm::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    CatchUp();
    emit shownChanged();
}

void TCodeForm::hideEvent(QHideEvent* event) {
    TForm::hideEvent(event);
    emit shownChanged();
}

TCodeForm& ShowCodeWindow(TForm& owner, const RunControl& run, const QList<QAction*>& runActions,
                          const QRect& keep) {
    auto* code = owner.findChild<TCodeForm*>(QString(), Qt::FindDirectChildrenOnly);
    if (!code) {
        // A child, so that it goes with the window.
        code = new TCodeForm(&owner);
        code->AddRunActions(runActions);
        code->Follow(run);
    }
    ShowBeside(*code, owner, keep);
    return *code;
}

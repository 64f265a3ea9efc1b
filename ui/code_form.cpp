/*
 * Fills a list with the listing of the run's sort and keeps the row of the frame on screen marked.
 * The follower is handed two callbacks: Begin rebuilds the list for the run's algorithm, and
 * CatchUp turns the run's position into an event of its log and shows that event's place. m_line
 * and m_place hold what is shown, so they are cleared together with the list.
 */
#include "code_form.h"

#include "code_texts.h"
#include "program_window.h"
#include "run_control.h"
#include "run_log.h"
#include "sort_table.h"
#include "zoom.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QListWidgetItem>
#include <QPalette>
#include <QStringList>

namespace {

// Empty until SetOwnListing is called; an empty function tests false, so Begin then asks for no
// lines.
OwnListing& OwnListingOf() {
    static OwnListing listing;
    return listing;
}

} // namespace

void SetOwnListing(OwnListing listing) {
    OwnListingOf() = std::move(listing);
}

TCodeForm::TCodeForm(QWidget* parent)
    : TForm(parent), m_follower(
                         *this, PaceMs, [this] { Begin(); }, [this] { CatchUp(); }) {
    setupUi(this);
    SetUpProgramWindow(*this);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The marked line follows the run, not the user's clicks.
    CodeList->setSelectionMode(QAbstractItemView::NoSelection);
    CodeList->setFocusPolicy(Qt::NoFocus);
    // The variables change at every place shown: in a box of their own that the window's
    // layout holds at a fixed height, a new text repaints them alone, with no new layout of the
    // window.
    VariablesBox->installEventFilter(this);
    VariablesText->installEventFilter(this);
    AddZoomActions(*this);
    FollowZoom(*this);
    FitVariables();
}

void TCodeForm::FitVariables() {
    const int height = 2 * QFontMetrics(VariablesText->font()).lineSpacing() + 4;
    // Setting the height can resize the box, which leads back here through eventFilter; the test
    // ends that loop. The minimum is tested too, since a box may have the right height without
    // being fixed at it.
    if (VariablesBox->height() != height || VariablesBox->minimumHeight() != height)
        VariablesBox->setFixedHeight(height);
    VariablesText->setGeometry(VariablesBox->rect());
}

bool TCodeForm::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == VariablesBox && event->type() == QEvent::Resize) ||
        (watched == VariablesText && event->type() == QEvent::FontChange))
        FitVariables();
    return TForm::eventFilter(watched, event);
}

void TCodeForm::Follow(const RunControl& run) {
    m_follower.Follow(run, true);
}

void TCodeForm::AddRunActions(const QList<QAction*>& actions) {
    // Taken before anything is inserted, so that both insertions go ahead of the same old item: P
    // and Q put before A and B give P, Q, separator, A, B. With no items yet it is null, which
    // appends.
    QAction* first = this->actions().isEmpty() ? nullptr : this->actions().front();
    insertActions(first, actions);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    insertAction(first, separator);
}

void TCodeForm::Begin() {
    const RunControl& run = *m_follower.Run();
    const auto algorithm = SortNamed(run.Algorithm());
    m_sort = algorithm ? SortAt(*algorithm) : nullptr;
    setWindowTitle(QString("The code: ") + run.Algorithm());
    CodeList->clear();
    // The marked row went with the list. Were the old number kept, a first place on that same line
    // would seem already marked, and ShowPlace would skip it.
    m_line = 0;
    m_place.reset();
    m_ownListing = false;
    if (!m_sort && OwnListingOf()) {
        int number = 0;
        // The number is filled in before the line is joined on, so a "%1" within the script's own
        // text stays as written.
        for (const QString& line : OwnListingOf()(m_follower.Run()->Algorithm()))
            CodeList->addItem(QString("%1  ").arg(++number, 2) + line);
        m_ownListing = CodeList->count() > 0;
    }
    if (!m_sort || !m_sort->code)
        return;
    int number = 0;
    for (const char* line : m_sort->code->lines)
        CodeList->addItem(QString("%1  ").arg(++number, 2) + QString::fromUtf8(line));
}

std::optional<std::size_t> TCodeForm::ShownEvent() const {
    const RunControl& run = *m_follower.Run();
    const RunLog& log = run.Log();
    if (run.ShowsEventFrame()) {
        // A count of events, so the last one shown has the index one below it: 5 events give index
        // 4. At 0 the subtraction would wrap around.
        const std::size_t events = run.ShownEvents();
        return events > 0 ? std::optional(events - 1) : std::nullopt;
    }
    // A step's frame: the event that ended it.
    const std::int64_t shown = run.Position().shown;
    if (shown <= 0 || shown > log.StepCount())
        return std::nullopt;
    // Steps count from 1, and StepEnd gives the number of events up to the step's end: a step
    // ending after 12 events gives index 11.
    return log.StepEnd(shown) - 1;
}

void TCodeForm::CatchUp() {
    // Hidden, the window shows its place once it is shown again.
    if (!m_follower.Following() || !isVisible())
        return;
    ShowPlace(ShownEvent());
}

void TCodeForm::ShowPlace(const std::optional<std::size_t>& event) {
    const SortPlace place = event ? m_follower.Run()->Log().PlaceAt(*event) : SortPlace().Whole();
    const SortCode* code = m_sort ? m_sort->code : nullptr;
    m_place = event ? std::optional(place) : std::nullopt;
    const QString variables = event && place.line > 0 && m_ownListing
                                  ? QString("Its variables are the script's own")
                                  : PlaceVariablesText(code, m_place);
    if (place.line != m_line) {
        Mark(m_line, false);
        m_line = place.line;
        Mark(m_line, true);
    }
    if (VariablesText->text() != variables)
        VariablesText->setText(variables);
    // Comes after the new text is set, because Spoken can read it back from VariablesText.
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
    if (!m_follower.Following() && !m_place)
        return VariablesText->text();
    return SpokenPlace(m_sort ? m_sort->code : nullptr, m_place);
}

QString TCodeForm::SpokenNow() const {
    if (!m_follower.Following())
        return Spoken();
    const std::optional<std::size_t> event = ShownEvent();
    return SpokenPlace(m_sort ? m_sort->code : nullptr,
                       event ? std::optional(m_follower.Run()->Log().PlaceAt(*event))
                             : std::nullopt);
}

void TCodeForm::closeEvent(QCloseEvent* event) {
    // Only the main window ends the program.
    event->accept();
}

void TCodeForm::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    // Qt already counts the window as visible here, so CatchUp passes its own test and places
    // missed while hidden are made up for.
    CatchUp();
    emit shownChanged();
}

void TCodeForm::hideEvent(QHideEvent* event) {
    TForm::hideEvent(event);
    emit shownChanged();
}

TCodeForm& ShowCodeWindow(TForm& owner, const RunControl& run, const QList<QAction*>& runActions,
                          const QRect& keep) {
    // Found by its type among the direct children, so one window serves every call; once it
    // exists, `run` and `runActions` are not used.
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

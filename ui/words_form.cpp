/*
 * Turns a run's log into two text boxes, one for steps and one for the events of the current step.
 * The follower calls Begin to reset the boxes and the counters, and CatchUp to bring them to the
 * frame on screen. CatchUp picks the step count and the event range, which ListSteps applies as a
 * change to the text already there, while ListEvents rewrites its box only when the step or the
 * end of the range differs.
 */
#include "words_form.h"

#include "program_window.h"
#include "run_control.h"
#include "run_log.h"
#include "run_words.h"
#include "sort_table.h"
#include "zoom.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>

namespace {

QString Words(const std::string& words) {
    return QString::fromStdString(words);
}

OwnNotes& OwnNotesOf() {
    static OwnNotes notes;
    return notes;
}

} // namespace

void SetOwnNotes(OwnNotes notes) {
    OwnNotesOf() = std::move(notes);
}

TWordsForm::TWordsForm(QWidget* parent)
    : TForm(parent), m_follower(
                         *this, PaceMs, [this] { Begin(); }, [this] { CatchUp(); }) {
    setupUi(this);
    SetUpProgramWindow(*this);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QPlainTextEdit* text : {StepsText, EventsText})
        text->installEventFilter(this);
    AddWindowAction(this, "Copy", QKeySequence("Ctrl+C"), this, &TWordsForm::Copy);
    AddZoomActions(*this);
    FollowZoom(*this);
}

void TWordsForm::Follow(const RunControl& run) {
    m_follower.Follow(run, false);
}

// The context menu lists the window's actions in order, so these go before the present first one,
// with the separator between. With no actions yet, first is null and both inserts append.
void TWordsForm::AddRunActions(const QList<QAction*>& actions) {
    QAction* first = this->actions().isEmpty() ? nullptr : this->actions().front();
    insertActions(first, actions);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    insertAction(first, separator);
}

void TWordsForm::Begin() {
    const RunControl& run = *m_follower.Run();
    const auto algorithm = SortNamed(run.Algorithm());
    // Null for a sort outside the table: its steps are then told by number only, and its own notes
    // are looked up.
    m_sort = algorithm ? SortAt(*algorithm) : nullptr;
    m_size = static_cast<int>(run.Log().StartState().size());
    setWindowTitle(QString("The run in words: ") + run.Algorithm());
    StepsText->clear();
    EventsText->clear();
    m_listed = 0;
    // No step has this number, so the next ListEvents cannot take its early return and fills the
    // box.
    m_eventsStep = -1;
    m_eventsEnd = 0;
}

void TWordsForm::CatchUp() {
    if (!m_follower.Following())
        return;
    const RunControl& run = *m_follower.Run();
    const RunLog& log = run.Log();
    if (run.ShowsEventFrame()) {
        // One event's frame: the steps ended before it, and its step's events up to it.
        const std::size_t events = run.ShownEvents();
        ListSteps(log.CountsAfter(events).steps);
        if (events == 0) {
            ListEvents(0, 0, 0);
            return;
        }
        // Counted before the last shown event, so that an event which ends a step still belongs to
        // that step. If step 1 ends after 4 events, 4 shown events give step 1 with events 0 to 3,
        // and 5 give step 2 with event 4 alone.
        const std::int64_t step = log.CountsAfter(events - 1).steps + 1;
        ListEvents(step, log.StepEnd(step - 1), events);
        return;
    }
    const std::int64_t shown = run.Position().shown;
    ListSteps(shown);
    ListEvents(shown, log);
}

void TWordsForm::ListSteps(std::int64_t shown) {
    if (shown < m_listed) {
        // Back: the lines after the step on screen go, their line breaks included.
        QTextCursor cursor(StepsText->document());
        if (shown > 0) {
            const QTextBlock last =
                StepsText->document()->findBlockByNumber(static_cast<int>(shown) - 1);
            // Step n stands in block n - 1. Going back from 5 to 3 finds block 2 and puts the
            // cursor at its end, before the line break, so no empty line is left. A line from
            // AddEndLine lies after the steps and goes too.
            cursor.setPosition(last.position() + last.length() - 1);
        }
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else if (shown > m_listed) {
        QStringList lines;
        for (std::int64_t step = m_listed + 1; step <= shown; ++step)
            lines << (m_sort ? Words(StepWords(*m_sort, step, m_size))
                             : "step " + Words(CountWords(step)));
        StepsText->appendPlainText(lines.join('\n'));
    }
    m_listed = shown;
    StepsText->verticalScrollBar()->setValue(StepsText->verticalScrollBar()->maximum());
}

void TWordsForm::ListEvents(std::int64_t shown, const RunLog& log) {
    // A run that logs no events has its steps alone.
    if (shown > 0 && shown > log.StepCount()) {
        ListEvents(shown, 0, 0);
        return;
    }
    ListEvents(shown, shown > 0 ? log.StepEnd(shown - 1) : 0, shown > 0 ? log.StepEnd(shown) : 0);
}

void TWordsForm::ListEvents(std::int64_t shown, std::size_t first, std::size_t end) {
    // The start of the range need not be compared, since it follows from the step and the end.
    if (shown == m_eventsStep && end == m_eventsEnd)
        return;
    m_eventsStep = shown;
    m_eventsEnd = end;
    if (shown == 0) {
        EventsLabel->setText("The start, before the first step");
        EventsText->clear();
        return;
    }
    EventsLabel->setText("The events of step " + Words(CountWords(shown)));
    if (end == first) {
        EventsText->clear();
        return;
    }
    const RunLog& log = m_follower.Run()->Log();
    QStringList lines;
    if (end - first > MaxEvents) {
        lines << "… " + Words(CountWords(static_cast<std::int64_t>(end - first - MaxEvents))) +
                     " earlier events of this step";
        // With first 200 and end 1200, the line above tells of 400 earlier events and the list
        // starts at event 600.
        first = end - MaxEvents;
    }
    const auto notes = !m_sort && OwnNotesOf() ? OwnNotesOf()(m_follower.Run()->Algorithm())
                                               : std::vector<std::pair<std::size_t, QString>>();
    auto note = notes.begin();
    for (std::size_t k = first; k < end; ++k) {
        // This walk needs the notes in ascending order of their event counts. A note with count k
        // goes before event k, which is after the event before it. Notes counted below first
        // belong to earlier steps or to the events cut off, and are passed over.
        for (; note != notes.end() && note->first <= k; ++note) {
            if (note->first >= first)
                lines << note->second;
        }
        lines << Words(EventWords(log.Event(k), shown));
    }
    // What the run wrote after its last event ends its last step.
    for (; end == log.EventCount() && note != notes.end(); ++note)
        lines << note->second;
    EventsText->setPlainText(lines.join('\n'));
    EventsText->verticalScrollBar()->setValue(EventsText->verticalScrollBar()->maximum());
}

QString TWordsForm::Text() const {
    return StepsLabel->text() + '\n' + StepsText->toPlainText() + "\n\n" + EventsLabel->text() +
           '\n' + EventsText->toPlainText() + '\n';
}

void TWordsForm::AddEndLine(const QString& line) {
    StepsText->appendPlainText(line);
}

void TWordsForm::Copy() {
    QApplication::clipboard()->setText(Text());
}

void TWordsForm::closeEvent(QCloseEvent* event) {
    // Only the main window ends the program.
    event->accept();
}

void TWordsForm::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    CatchUp();
}

// A text box accepts ShortcutOverride for the keys it uses itself, and the key then reaches it as
// a plain press. Stopping the event here leaves it unaccepted, so the window's item gets the key.
// Keys of disabled items still go to the box.
bool TWordsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        (watched == StepsText || watched == EventsText)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* action : actions()) {
            if (action->isEnabled() && !action->shortcut().isEmpty() &&
                action->shortcut() == pressed)
                return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

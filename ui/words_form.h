#pragma once

#include "form.h"
#include "run_follower.h"
#include "ui_words_form.h"

#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class RunControl;
class RunLog;
struct SortEntry;

// The run on screen told in words, large enough to be read across a classroom: a line for each
// step up to the one on screen, and the events of that step; on a frame of one event, the
// events of its step up to that one. It follows a run as it goes,
// pauses, steps back and forward and stops, and keeps the last run's words until the next run
// begins. Closing it only hides it.
class TWordsForm : public TForm, public Ui::TWordsForm {
    Q_OBJECT

public:
    // A step is told by at most this many events, its last ones: one partition or merge of a
    // long run may hold thousands.
    static constexpr int MaxEvents = 600;
    // While a run goes at its pace, the words change at most this often.
    static constexpr int PaceMs = 50;

    explicit TWordsForm(QWidget* parent = nullptr);

    // The run whose words are shown from now on, which may be under way.
    void Follow(const RunControl& run);
    // Items listed first in the window's menu, with keys that work here too: those of the run.
    void AddRunActions(const QList<QAction*>& actions);
    // The step whose events are listed; 0 at a run's start, -1 before any run.
    std::int64_t EventsStep() const { return m_eventsStep; }
    // Everything the window says, as Copy takes it: the steps, then the step's events.
    QString Text() const;
    // A line after the steps of the run last told, such as what its end left; the next run
    // begins without it.
    void AddEndLine(const QString& line);

public slots:
    void Copy();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The text boxes leave every key of the window's items to the window, Ctrl+C included.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Begin();
    // Shows the words of the frame on screen, told so far only up to an earlier one.
    void CatchUp();
    void ListSteps(std::int64_t shown);
    void ListEvents(std::int64_t shown, const RunLog& log);
    // The events first .. end - 1 of step `shown`, up to the frame on screen.
    void ListEvents(std::int64_t shown, std::size_t first, std::size_t end);

    const SortEntry* m_sort = nullptr;
    int m_size = 0;
    // The steps listed.
    std::int64_t m_listed = 0;
    std::int64_t m_eventsStep = -1;
    std::size_t m_eventsEnd = 0;
    RunFollower m_follower;
};

// Lines a run outside the table wrote as it went, such as one's own sort's console.log lines,
// by the run's name: each with the number of events before it. The run in words tells each
// among the events, after the event before it.
using OwnNotes =
    std::function<std::vector<std::pair<std::size_t, QString>>(const QString& algorithm)>;
void SetOwnNotes(OwnNotes notes);

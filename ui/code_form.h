#pragma once

#include "form.h"
#include "run_follower.h"
#include "sort_meter.h"
#include "ui_code_form.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <optional>

class QAction;
class RunControl;
struct SortEntry;

// The running sort's listing, in the large print of "The run in words", with the line of the
// event on screen marked (at a step, the line where the step ends) and the listing's variables
// there under it. It follows a run as it goes, pauses, steps back and forward and stops, and
// keeps the last run's place until the next run begins. Closing it only hides it.
class TCodeForm : public TForm, public Ui::TCodeForm {
    Q_OBJECT

public:
    // While a run goes at its pace, the place shown changes at most this often: as often as a
    // reader follows, and seldom enough to add little to a frame.
    static constexpr int PaceMs = 100;

    explicit TCodeForm(QWidget* parent = nullptr);

    // The run whose place is shown from now on, which may be under way.
    void Follow(const RunControl& run);
    // Items listed first in the window's menu, with keys that work here too: those of the run.
    void AddRunActions(const QList<QAction*>& actions);
    // The line marked, counted from 1; 0 for none.
    int MarkedLine() const { return m_line; }
    // What a screen reader is told of the place shown: the line and the variables.
    QString Spoken() const;
    // The same of the place the run has on screen now, which the window shows only at its pace
    // while the run goes; the place shown once the run is over.
    QString SpokenNow() const;

signals:
    // The window was shown or hidden.
    void shownChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Lays the variables out in their box, which the window's layout keeps at two lines' height.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Begin();
    void CatchUp();
    // The event whose place the run has on screen; none at the start.
    std::optional<std::size_t> ShownEvent() const;
    void ShowPlace(const std::optional<std::size_t>& event);
    void Mark(int line, bool marked);
    void FitVariables();

    const SortEntry* m_sort = nullptr;
    // The run's listing comes from outside the table: its lines name no variables.
    bool m_ownListing = false;
    int m_line = 0;
    std::optional<SortPlace> m_place;
    RunFollower m_follower;
};

// Opens `owner`'s code window beside it, keeping `keep` of it in view, made the first time to
// follow `run`, with the run's keys in its menu; returns it.
TCodeForm& ShowCodeWindow(TForm& owner, const RunControl& run, const QList<QAction*>& runActions,
                          const QRect& keep = {});

// The listing of a run outside the table, such as one's own sort's, by the run's name: its
// lines, or none where it has no listing. The code window shows it as a table sort's listing.
using OwnListing = std::function<QStringList(const QString& algorithm)>;
void SetOwnListing(OwnListing listing);

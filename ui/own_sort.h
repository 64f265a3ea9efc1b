#pragma once

#include "script_choice.h"
#include "script_run.h"
#include "sort_meter.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TForm1;
class TScriptForm;

// One's own sort in the main window: the selector's last item, after the table's, which opens
// its editor; the run the editor computed, logged and played as a built-in sort's run is; and,
// once the run has ended, the start data put back where the run left values that are not its
// own, and the words of a run that did not sort.
class OwnSort : public QObject {
    Q_OBJECT

public:
    static constexpr const char* Item = "Your own sort\u2026";

    // Adds the item to the window's selector; the window's Start plays the run.
    explicit OwnSort(TForm1& form);
    ~OwnSort() override;

    bool Chosen() const;
    void ShowEditor();
    TScriptForm* Editor() const { return m_editor; }
    // The script of --script, chosen in the selector; a file that cannot be read gets a line
    // on stderr and leaves the selector as it was.
    bool Choose(const ScriptChoice& script);

    // Whether a run computed from `values` waits to be played.
    bool Ready(std::span<const std::int32_t> values) const;
    // Computes the run on `values`, then presses Start to play it.
    void Compute(std::span<const std::int32_t> values);
    const char* Name() const { return m_name.c_str(); }
    // Makes the computed run's events through `meter` on `a`, which holds its start data. The
    // run is then the one played.
    void Replay(std::span<std::int32_t> a, SortMeter& meter);
    // Whether the run being played, or just ended, is the script's; its end puts back the start
    // data where the run left values that are not its own.
    bool Playing() const { return m_playing; }
    // The run being played or last played, with its script's lines; none before the first.
    const ScriptRun* Played() const { return m_played.get(); }
    // What the end of the last run said, empty where it sorted: "not sorted: 3 values out of
    // place", or that the start data is shown again.
    const std::string& EndWords() const { return m_endWords; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeEditor();
    void Computed(std::shared_ptr<const ScriptRun> run);
    // The window's run has ended, by its end or a stop.
    void RunEnded();

    TForm1& m_form;
    TScriptForm* m_editor = nullptr;
    // Whether the selector's list has just closed, its item picked by the user.
    bool m_pickedFromList = false;
    std::shared_ptr<const ScriptRun> m_run;
    std::shared_ptr<const ScriptRun> m_played;
    bool m_playing = false;
    std::string m_name;
    // The script's text as it was computed, and as the run played was.
    QString m_source;
    QString m_playedSource;
    std::string m_endWords;
};

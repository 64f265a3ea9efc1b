#pragma once

#include "script_options.h"
#include "script_run.h"
#include "sort_meter.h"

#include <QObject>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class TScriptForm;

// One's own sort in the main window: the selector's last item, after the table's, which opens
// its editor; the run the editor computed, played through the window's meter as a built-in
// sort's run is; and the start data put back where the run left values that are not its own.
class OwnSort : public QObject {
    Q_OBJECT

public:
    static constexpr const char* Item = "Your own sort\u2026";

    // Adds the item to the selector; `start` is the window's Start, which plays the run.
    OwnSort(QComboBox* selector, QPushButton* start, QWidget* window);
    ~OwnSort() override;

    bool Chosen() const;
    void ShowEditor();
    TScriptForm* Editor() const { return m_editor; }
    // The script of --script, chosen in the selector.
    bool Choose(const ScriptChoice& script, QString* error);

    // Whether a run computed from `values` waits to be played.
    bool Ready(std::span<const std::int32_t> values) const;
    // Computes the run on `values`, then presses Start to play it.
    void Compute(std::span<const std::int32_t> values);
    const char* Name() const { return m_name.c_str(); }
    void Replay(std::span<std::int32_t> a, SortMeter& meter) const;
    // Once played to its end or stopped: the words of its end, empty for a sorted run; values
    // that are not the start data's are put back to it. The run is then used.
    std::string Played(std::vector<std::int32_t>& values, bool stopped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeEditor();
    void Computed(std::shared_ptr<const ScriptRun> run);

    QComboBox* m_selector;
    QPushButton* m_start;
    QWidget* m_window;
    TScriptForm* m_editor = nullptr;
    // Whether the selector's list has just closed, its item picked by the user.
    bool m_pickedFromList = false;
    std::shared_ptr<const ScriptRun> m_run;
    std::string m_name;
};

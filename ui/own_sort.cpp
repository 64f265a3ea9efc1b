#include "own_sort.h"

#include "program_window.h"
#include "script_form.h"
#include "sort_table.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <utility>

OwnSort::OwnSort(QComboBox* selector, QPushButton* start, QWidget* window)
    : QObject(window), m_selector(selector), m_start(start), m_window(window) {
    m_selector->addItem(Item);
    m_selector->setMaxVisibleItems(SortCount + 1);
    // Picked from the open list, the item opens the editor; reached by a key in the closed
    // selector it only chooses the script, which Start runs.
    m_selector->view()->window()->installEventFilter(this);
    connect(m_selector, &QComboBox::activated, this, [this](int index) {
        if (index == SortCount && std::exchange(m_pickedFromList, false))
            ShowEditor();
    });
}

bool OwnSort::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show)
        m_pickedFromList = false;
    else if (event->type() == QEvent::Hide)
        m_pickedFromList = true;
    return QObject::eventFilter(watched, event);
}

OwnSort::~OwnSort() = default;

bool OwnSort::Chosen() const {
    return m_selector->currentIndex() == SortCount;
}

void OwnSort::ShowEditor() {
    MakeEditor();
    // Beside the window, so that the plot stays in sight.
    ShowBeside(*m_editor, *m_window);
}

void OwnSort::MakeEditor() {
    if (!m_editor) {
        // A child, so that it goes with the window.
        m_editor = new TScriptForm(m_window);
        connect(m_editor, &TScriptForm::RunAsked, this, [this] {
            m_selector->setCurrentIndex(SortCount);
            if (m_start->isEnabled())
                m_start->click();
        });
        connect(m_editor, &TScriptForm::Computed, this, &OwnSort::Computed);
        // An error is shown where it can be read.
        connect(m_editor, &TScriptForm::Faulted, this, &OwnSort::ShowEditor);
    }
}

bool OwnSort::Choose(const ScriptChoice& script, QString* error) {
    ShowEditor();
    m_editor->SetTimeLimit(script.seconds);
    if (!m_editor->Load(script.file, error))
        return false;
    m_selector->setCurrentIndex(SortCount);
    return true;
}

bool OwnSort::Ready(std::span<const std::int32_t> values) const {
    return m_run && std::ranges::equal(m_run->log.StartState(), values);
}

void OwnSort::Compute(std::span<const std::int32_t> values) {
    MakeEditor();
    m_run.reset();
    m_editor->RunOn({values.begin(), values.end()});
}

void OwnSort::Computed(std::shared_ptr<const ScriptRun> run) {
    m_run = std::move(run);
    m_name = m_editor->ScriptName();
    for (const ScriptConsoleLine& line : m_run->console)
        std::fprintf(stderr, "%s\n", line.text.c_str());
    if (Chosen() && m_start->isEnabled())
        m_start->click();
}

void OwnSort::Replay(std::span<std::int32_t> a, SortMeter& meter) const {
    if (m_run)
        ReplayRun(m_run->log, a, meter);
}

std::string OwnSort::Played(std::vector<std::int32_t>& values, bool stopped) {
    if (!m_run)
        return {};
    const std::shared_ptr<const ScriptRun> run = std::move(m_run);
    // Stopped part way, the values shown are those of the step on screen.
    std::vector<std::int32_t> start(run->log.StartState().begin(), run->log.StartState().end());
    std::vector<std::int32_t> sortedStart = start, sortedNow = values;
    std::ranges::sort(sortedStart);
    std::ranges::sort(sortedNow);
    if (sortedStart != sortedNow) {
        values = start;
        std::fprintf(stderr, "sortvis: %s: the values were no longer the start data's\n",
                     m_name.c_str());
        return "the values were no longer the start data's, so the start data is shown again";
    }
    std::string words = stopped ? std::string() : UnsortedWords(run->log);
    if (!words.empty())
        std::fprintf(stderr, "sortvis: %s: %s\n", m_name.c_str(), words.c_str());
    return words;
}

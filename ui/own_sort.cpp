#include "own_sort.h"

#include "Unit1.h"
#include "code_form.h"
#include "program_window.h"
#include "script_form.h"
#include "sort_table.h"
#include "values.h"
#include "words_form.h"

#include <QAbstractItemView>
#include <QEvent>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Whether `values` are the state the whole run leaves.
bool EndsOn(const RunLog& log, std::span<const std::int32_t> values) {
    RunCursor end(log);
    end.MoveTo(log.EventCount());
    return std::ranges::equal(end.State(), values);
}

} // namespace

OwnSort::OwnSort(TForm1& form) : QObject(&form), m_form(form) {
    QComboBox* selector = m_form.ComboBox1;
    selector->addItem(Item);
    selector->setMaxVisibleItems(SortCount + 1);
    // Picked from the open list, the item opens the editor; reached by a key in the closed
    // selector it only chooses the script, which Start runs.
    selector->view()->window()->installEventFilter(this);
    connect(selector, &QComboBox::activated, this, [this](int index) {
        if (index == SortCount && std::exchange(m_pickedFromList, false))
            ShowEditor();
    });
    connect(&m_form, &TForm1::runEnded, this, &OwnSort::RunEnded);
    // The code window shows the script played as its listing.
    SetOwnListing([this](const QString& algorithm) {
        if (!m_played || algorithm != QString::fromStdString(m_name))
            return QStringList();
        QStringList lines = m_playedSource.split('\n');
        // A last line break ends the last line; it begins none.
        if (lines.size() > 1 && lines.back().isEmpty())
            lines.pop_back();
        return lines;
    });
    // The run in words tells the script's console.log lines where it wrote them.
    SetOwnNotes([this](const QString& algorithm) {
        std::vector<std::pair<std::size_t, QString>> notes;
        if (!m_played || algorithm != QString::fromStdString(m_name))
            return notes;
        for (const ScriptConsoleLine& line : m_played->console)
            notes.emplace_back(line.events, "console: " + QString::fromStdString(line.text));
        return notes;
    });
}

bool OwnSort::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show)
        m_pickedFromList = false;
    else if (event->type() == QEvent::Hide)
        m_pickedFromList = true;
    return QObject::eventFilter(watched, event);
}

OwnSort::~OwnSort() {
    SetOwnListing(nullptr);
    SetOwnNotes(nullptr);
}

bool OwnSort::Chosen() const {
    return m_form.ComboBox1->currentIndex() == SortCount;
}

void OwnSort::ShowEditor() {
    MakeEditor();
    // Beside the window, so that the plot, the buttons and the selector stay in sight.
    ShowBeside(*m_editor, m_form,
               m_form.Bevel1->geometry() | m_form.BitBtn1->geometry() | m_form.BitBtn2->geometry() |
                   m_form.ComboBox1->geometry());
}

void OwnSort::MakeEditor() {
    if (m_editor)
        return;
    // A child, so that it goes with the window.
    m_editor = new TScriptForm(&m_form);
    connect(m_editor, &TScriptForm::RunAsked, this, [this] {
        m_form.ComboBox1->setCurrentIndex(SortCount);
        if (m_form.BitBtn2->isEnabled())
            m_form.BitBtn2->click();
    });
    connect(m_editor, &TScriptForm::Computed, this, &OwnSort::Computed);
    // An error is shown where it can be read.
    connect(m_editor, &TScriptForm::Faulted, this, &OwnSort::ShowEditor);
}

bool OwnSort::Choose(const ScriptChoice& script) {
    ShowEditor();
    m_editor->SetTimeLimit(script.seconds);
    if (QString error; !m_editor->Load(script.file, &error)) {
        std::fprintf(stderr, "sortvis: cannot open %s: %s\n", qPrintable(script.file),
                     qPrintable(error));
        return false;
    }
    m_form.ComboBox1->setCurrentIndex(SortCount);
    return true;
}

bool OwnSort::Ready(std::span<const std::int32_t> values) const {
    return m_run && std::ranges::equal(m_run->log.StartState(), values);
}

void OwnSort::Compute(std::span<const std::int32_t> values) {
    MakeEditor();
    m_run.reset();
    m_source = m_editor->Editor->toPlainText();
    m_editor->RunOn({values.begin(), values.end()});
}

void OwnSort::Computed(std::shared_ptr<const ScriptRun> run) {
    m_run = std::move(run);
    m_name = m_editor->ScriptName();
    for (const ScriptConsoleLine& line : m_run->console)
        std::fprintf(stderr, "%s\n", line.text.c_str());
    if (Chosen() && m_form.BitBtn2->isEnabled())
        m_form.BitBtn2->click();
}

void OwnSort::Replay(std::span<std::int32_t> a, SortMeter& meter) {
    if (!m_run)
        return;
    // Played once: the next Start computes the script again, as it may have changed.
    m_played = std::exchange(m_run, nullptr);
    m_playedSource = m_source;
    m_playing = true;
    m_endWords.clear();
    ReplayRun(m_played->log, a, meter);
}

void OwnSort::RunEnded() {
    if (!std::exchange(m_playing, false))
        return;
    const RunLog& log = m_played->log;
    // The values the run ended on, at its end or at the frame a stop left on screen.
    std::vector<std::int32_t> start(log.StartState().begin(), log.StartState().end());
    std::vector<std::int32_t> sortedStart = start, sortedNow = Values;
    std::ranges::sort(sortedStart);
    std::ranges::sort(sortedNow);
    if (sortedStart != sortedNow) {
        m_form.ShowStartAgain();
        m_endWords = "the values were no longer the start data's, so the start data is shown again";
    } else if (EndsOn(log, Values)) {
        // Only a run played to its end says whether it sorted; a stopped one has not ended.
        m_endWords = UnsortedWords(log);
    }
    if (m_endWords.empty())
        return;
    std::fprintf(stderr, "sortvis: %s: %s\n", m_name.c_str(), m_endWords.c_str());
    const QString words = QString::fromStdString(m_endWords);
    m_form.setWindowTitle(m_form.windowTitle() + " \u2014 " + words);
    // The run in words, where it was told, ends with the same words.
    if (auto* told = m_form.findChild<TWordsForm*>(QString(), Qt::FindDirectChildrenOnly))
        told->AddEndLine("The end: " + words);
}

/*
 * Edits a script and has it run on a thread of its own. The Run button only emits RunAsked; RunOn
 * then copies the text into a job, the thread leaves its outcome in m_result and queues Finished,
 * and Finished, back on the window's thread, joins it and emits Computed or Faulted. A joinable
 * m_thread is what marks a run as being computed, so each one must be joined before the next
 * starts.
 */
#include "script_form.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextBlock>

namespace {

// In bytes, 1,048,576; a file of just this size is still loaded.
constexpr qint64 LargestScript = 1 << 20;
const QColor MarkColour(255, 220, 220);

// The example shipped with the program, compiled in from its file.
QString Starter() {
    QFile example(":/examples/gnome-sort.js");
    return example.open(QIODevice::ReadOnly) ? QString::fromUtf8(example.readAll()) : QString();
}

} // namespace

TScriptForm::TScriptForm(QWidget* parent) : TForm(parent) {
    setupUi(this);
    setWindowFlag(Qt::Window);
    Editor->setPlainText(Starter());
    QFont fixed("monospace");
    fixed.setStyleHint(QFont::TypeWriter);
    Editor->setFont(fixed);
    connect(OpenButton, &QPushButton::clicked, this, &TScriptForm::OpenClick);
    connect(SaveButton, &QPushButton::clicked, this, &TScriptForm::SaveClick);
    connect(RunButton, &QPushButton::clicked, this, &TScriptForm::RunAsked);
    connect(Editor, &QPlainTextEdit::textChanged, this, &TScriptForm::ClearMark);
    // The worker's engine starts while the script is written, not when it is run.
    StartScriptWorkerAhead();
}

TScriptForm::~TScriptForm() {
    // The thread uses this object's members, and destroying a std::thread that is still joinable
    // ends the program.
    Cancel();
}

void TScriptForm::Cancel() {
    m_cancel = true;
    // Blocks the window's thread until RunScript returns, which the flag asks it to do early.
    if (m_thread.joinable())
        m_thread.join();
    // Each job points to this same flag; left set, it would cancel the next run too.
    m_cancel = false;
}

void TScriptForm::RunOn(std::vector<std::int32_t> start) {
    // Still true after the script is done, until Finished has joined the thread. Assigning a new
    // thread to m_thread before that would end the program.
    if (Computing())
        return;
    ClearMark();
    StatusLabel->setText("Running " + QString::fromStdString(ScriptName()) + "\u2026");
    RunButton->setEnabled(false);
    ScriptJob job;
    job.file = ScriptName();
    // Copied here because widgets may be used only on the window's thread; typing during the run
    // does not change the job.
    job.source = Editor->toPlainText().toStdString();
    job.start = std::move(start);
    job.limits.seconds = m_seconds;
    job.cancel = &m_cancel;
    m_thread = std::thread([this, job = std::move(job)] {
        auto run = std::make_shared<ScriptRun>(RunScript(job));
        // Needs no lock: Finished reads it only after the join.
        m_result = std::move(run);
        QMetaObject::invokeMethod(this, &TScriptForm::Finished, Qt::QueuedConnection);
    });
}

void TScriptForm::Finished() {
    if (m_thread.joinable())
        m_thread.join();
    RunButton->setEnabled(true);
    StartScriptWorkerAhead();
    // The move empties m_result, so one outcome is not handed on twice.
    const std::shared_ptr<ScriptRun> run = std::move(m_result);
    if (!run)
        return;
    if (run->fault) {
        ShowFault(*run->fault);
        emit Faulted();
        return;
    }
    const std::string words = UnsortedWords(run->log);
    StatusLabel->setText(QString::fromStdString(ScriptName() + ": " +
                                                std::to_string(run->log.EventCount()) + " events" +
                                                (words.empty() ? "" : "; " + words)));
    emit Computed(run);
}

std::string TScriptForm::ScriptName() const {
    return m_file.isEmpty() ? "untitled.js" : QFileInfo(m_file).fileName().toStdString();
}

// On failure the reason goes into error, which must not be null, and the text, file name and title
// stay as they were.
bool TScriptForm::Load(const QString& file, QString* error) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    if (in.size() > LargestScript) {
        *error = "larger than 1 MB";
        return false;
    }
    // Replacing the text emits textChanged, which also clears a mark left from the script before.
    Editor->setPlainText(QString::fromUtf8(in.readAll()));
    m_file = file;
    setWindowTitle("Your own sort: " + QFileInfo(file).fileName());
    return true;
}

void TScriptForm::OpenClick() {
    const QString file =
        QFileDialog::getOpenFileName(this, "Open a sort", {}, "JavaScript (*.js);;All files (*)");
    if (file.isEmpty())
        return;
    if (QString error; !Load(file, &error))
        QMessageBox::warning(this, "Open a sort", "Cannot open " + file + ": " + error);
}

void TScriptForm::SaveClick() {
    QString file = QFileDialog::getSaveFileName(this, "Save the sort", m_file,
                                                "JavaScript (*.js);;All files (*)");
    if (file.isEmpty())
        return;
    // "mysort" becomes "mysort.js", while "mysort.txt" keeps its name.
    if (QFileInfo(file).suffix().isEmpty())
        file += ".js";
    // Written whole or not at all.
    QSaveFile out(file);
    const QByteArray text = Editor->toPlainText().toUtf8();
    // The order matters: commit() is reached only after every byte was written, and without it
    // QSaveFile leaves an existing file untouched.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        QMessageBox::warning(this, "Save the sort",
                             "Cannot save " + file + ": " + out.errorString());
        return;
    }
    m_file = file;
    setWindowTitle("Your own sort: " + QFileInfo(file).fileName());
}

void TScriptForm::ShowFault(const ScriptFault& fault) {
    StatusLabel->setText(QString::fromStdString(fault.Text()));
    const QTextBlock block = Editor->document()->findBlockByNumber(fault.line - 1);
    if (fault.line <= 0 || !block.isValid())
        return;
    QTextEdit::ExtraSelection mark;
    mark.format.setBackground(MarkColour);
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    // The cursor starts at the line's first character, so column 5 moves it 4 to the right. A
    // block's length includes its line end: a line of 3 characters has length 4, and the cursor
    // moves 3 at most, never into the next line.
    mark.cursor = QTextCursor(block);
    if (fault.column > 0)
        mark.cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                                 std::min(fault.column - 1, block.length() - 1));
    // The text changing below would clear the mark at once.
    const QSignalBlocker quiet(Editor);
    Editor->setExtraSelections({mark});
    Editor->setTextCursor(mark.cursor);
    m_marked = fault.line;
}

void TScriptForm::ClearMark() {
    // Called at each change of the text, so it leaves early when no line is marked.
    if (m_marked == 0)
        return;
    m_marked = 0;
    Editor->setExtraSelections({});
}

// Cancels nothing: a run being computed goes on behind the hidden window and is still handed on by
// Finished.
void TScriptForm::closeEvent(QCloseEvent* event) {
    // Only the main window ends the program.
    event->accept();
}

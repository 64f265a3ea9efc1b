#pragma once

#include "form.h"
#include "script_run.h"
#include "ui_script_form.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

// The editor of one's own sort: a window of its own that opens and saves .js files and runs the
// script in it. A run is computed whole by the script worker, off the window's thread, and
// handed on once done; an error marks its line. Closing it only hides it.
class TScriptForm : public TForm, public Ui::TScriptForm {
    Q_OBJECT

public:
    explicit TScriptForm(QWidget* parent = nullptr);
    ~TScriptForm() override;

    // Computes the script's run on `start`; Computed follows once it is done, unless it stops
    // on an error, which is shown instead.
    void RunOn(std::vector<std::int32_t> start);
    bool Computing() const { return m_thread.joinable(); }
    // Stops a run being computed; nothing follows.
    void Cancel();

    bool Load(const QString& file, QString* error);
    // The script's file name alone, or "untitled.js" before it has one.
    std::string ScriptName() const;
    // Marks the fault's line, puts the cursor there and says what went wrong.
    void ShowFault(const ScriptFault& fault);
    // The line the last fault marked, from 1; 0 for none.
    int MarkedLine() const { return m_marked; }
    void SetTimeLimit(double seconds) { m_seconds = seconds; }

signals:
    // Run was pressed: the window answers with RunOn and the data it shows.
    void RunAsked();
    void Computed(std::shared_ptr<const ScriptRun> run);
    // A run stopped on an error, now marked.
    void Faulted();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OpenClick();
    void SaveClick();
    void Finished();
    void ClearMark();

    QString m_file;
    double m_seconds = 10;
    int m_marked = 0;
    std::atomic<bool> m_cancel = false;
    std::shared_ptr<ScriptRun> m_result;
    std::thread m_thread;
};

#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class QApplication;

// The program's application object: it owns the windows, runs the event loop until asked to
// end, and lets a long-running handler catch up with pending events.
class TApplication {
public:
    TApplication();
    ~TApplication();

    // Starts Qt in the classic look. Without a display, or when the connection to it is lost
    // later, it prints one line and exits with status 1. An existing QApplication (as in
    // tests) is adopted, not replaced.
    void Initialize(int& argc, char** argv);

    // Creates a window owned by the application; the first one is the main window.
    template <class Form> void CreateForm(Form*& form) {
        auto created = std::make_unique<Form>();
        form = created.get();
        m_forms.push_back(std::move(created));
    }

    // Shows the main window and handles events until Terminate(), then closes every window.
    void Run();

    // Handles every pending event, repaints included, and returns when none is left.
    void ProcessMessages();

    // While something keeps the program open, such as a run that plays on to its end after a
    // close request, Run() goes on handling events after Terminate().
    void KeepOpen(bool open);

    // Ends Run() as soon as the event being handled now is done.
    void Terminate();
    bool Terminated() const { return m_terminated; }

private:
    std::unique_ptr<QApplication> m_qtApplication;
    std::vector<std::unique_ptr<QWidget>> m_forms;
    bool m_terminated = false;
    int m_keptOpen = 0;
};

extern TApplication* const Application;

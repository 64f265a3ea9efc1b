/*
 * Plays a race inside the program's real event loop, closes a window at frame 10, and checks that
 * the loop ended with no frame after it. The first argument picks the setup, and either way
 * firstRandom ends up with the data the race must start on. Run blocks until the close, so the
 * clicks, the connection to frameShown and the close itself are driven by timers and signals set
 * up before it, and the verdicts come after it.
 */
#include "Unit1.h"
#include "application.h"
#include "check_lines.h"
#include "data_source.h"
#include "menu_items.h"
#include "options.h"
#include "private_settings.h"
#include "race_form.h"
#include "values.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>

// The program's life around a race, one way of closing per process, since a close ends the
// event loop for good: "race" closes the window of `sortvis --race`, "main" closes the main
// window during a race it started.
int main(int argc, char** argv) {
    const PrivateSettings settings;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const bool alone = argc > 1 && std::strcmp(argv[1], "race") == 0;
    QApplication app(argc, argv);
    Application->Initialize(argc, argv);
    CheckLines check;

    std::vector<std::size_t> frames;
    ValueArray firstRandom = ValueArray(ValueCount, 0);
    if (alone) {
        const CommandLine line = ParseCommandLine(
            {"sortvis", "--race", "--seed", "7", "--speed", "10", "--race-by", "swaps"});
        // A separate source with the same shape and seed, so its first data is what the race has
        // to show at frame 0.
        DataSource data(line.options->shape, line.options->seed);
        firstRandom = data.Generate(data.RandomShape()).values;
        std::ranges::fill(Values, 0);
        Application->CreateForm(RaceForm);
        RaceForm->ApplyOptions(*line.options);
    } else {
        Application->CreateForm(Form1);
        // Queued before the timer that connects to RaceForm, because the menu item triggered here
        // is what opens that window.
        QTimer::singleShot(0, [&] {
            QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
            firstRandom = Values;
            if (QAction* race = MenuItem(*Form1->PaintBox1, "Race the four on this data"))
                race->trigger();
            check(QTest::qWaitForWindowExposed(RaceForm), "the race window is shown");
            QTest::keyClick(RaceForm, Qt::Key_Space);
        });
    }
    bool startShown = false;
    QTimer::singleShot(0, [&] {
        QObject::connect(RaceForm, &TRaceForm::frameShown, RaceForm, [&](std::size_t frame) {
            frames.push_back(frame);
            if (frame == 0) {
                const QImage plot = RaceForm->PaintBox1->grab().toImage();
                startShown = RaceForm->isVisible();
                // One column whose dot is not black clears startShown for good.
                for (int x = 0; x < ValueCount; ++x)
                    startShown &=
                        plot.pixel(x, firstRandom[static_cast<std::size_t>(x)]) == qRgb(0, 0, 0);
            }
            if (frame == 10) {
                if (alone)
                    RaceForm->close();
                else {
                    // Checked right after the close, while still inside the frame's signal: the
                    // race window must be gone before the race has unwound.
                    Form1->close();
                    check(!RaceForm->isVisible(), "the race window closed with the main one");
                }
            }
        });
    });
    Application->Run();

    check(startShown, alone ? "the race starts on the data the first \"Random\" makes"
                            : "the race starts on the data the main window shows");
    check(Application->Terminated(), "the close ended the event loop");
    // A frame drawn after the close would stand behind the 10 in the list.
    check(!frames.empty() && frames.back() == 10, "the race ended at once, at the frame shown");
    return check.Finish(alone ? "sortvis --race" : "the main window");
}

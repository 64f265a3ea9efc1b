#pragma once

#include "xsession.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The program as seen on the screen: where its controls are, how to read its plot and the
// enabled state of its controls, and what each sort's steps must show.

inline constexpr int N = 300;

// Client coordinates of the controls.
inline constexpr Rect PlotArea{24, 160, N, N};
inline constexpr Rect RandomButton{24, 104, 137, 25};
inline constexpr Rect StartButton{187, 104, 137, 25};
inline constexpr Rect Slider{180, 56, 150, 25};
inline constexpr Rect Selector{187, 16, 137, 21};
inline constexpr int SliderMin = 10;
inline constexpr int SliderMax = 50;
inline constexpr std::uint32_t Black = 0x000000;
// Inside each control, clear of the focus frame: the captions of the buttons, the selector's
// arrow. Their pictures tell enabled from disabled.
inline constexpr Rect RandomCaption{RandomButton.x + 30, RandomButton.y + 7, 77, 12};
inline constexpr Rect StartCaption{StartButton.x + 30, StartButton.y + 7, 77, 12};
inline constexpr Rect SelectorArrow{Selector.x + 120, Selector.y + 4, 14, 13};

using Perm = std::vector<std::int32_t>;

// By their place in the selector.
enum class Algorithm { Bubble, Shaker, Selection, Quick, Heap = 6 };
inline constexpr std::array<Algorithm, 4> Algorithms{Algorithm::Bubble, Algorithm::Shaker,
                                                     Algorithm::Selection, Algorithm::Quick};
const char* Name(Algorithm algorithm);

// The array after each step of the sort of `start`; element 0 is `start` itself.
std::vector<Perm> StepStates(Algorithm algorithm, const Perm& start);

// What the plot shows: nothing yet, one dot per column and row (a permutation), or anything
// else (a torn, blank or half-drawn box).
struct PlotReading {
    // HeldAside: one value in every place, but some value twice and another missing, as a
    // library sort leaves its array between steps while it holds a value aside.
    enum Kind { Empty, Complete, HeldAside, Broken } kind = Broken;
    Perm values; // for Complete and HeldAside
    int dots = 0;
    std::string why; // for HeldAside and Broken
    int strayX = -1; // where the first colour that is not the plot's is, when there is one
};
PlotReading ReadPlot(const Image& plot, std::uint32_t background);
bool IsDiagonal(const Perm& values);

// What a plot of fewer values shows: `count` square blocks, each 300 / count pixels wide, the
// blocks together centred across the plot; from 4 pixels wide each is a pixel narrower and
// lower, the background between neighbours. Read block by block: each column of a block holds
// one black run exactly as long as the block is wide, at the same height; nothing else is
// black, and no colour but black and the background shows.
struct BlockReading {
    bool whole = false;
    std::vector<int> tops; // each block's top row, in the plot
    std::string why;       // when not whole
};
BlockReading ReadBlocks(const Image& plot, std::uint32_t background, int count);

// Enabled state of "Random", "Start" and the selector. The table allows only Fresh/Done
// (on, off, on), Ready (on, on, on) and Running (off, off, off).
struct Controls {
    bool random, start, selector;
    friend bool operator==(const Controls&, const Controls&) = default;
};
inline constexpr Controls FreshOrDone{true, false, true};
inline constexpr Controls Ready{true, true, true};
inline constexpr Controls Running{false, false, false};
bool InStateTable(Controls controls);
std::string ToString(Controls controls);

// The real program in its own process, driven from outside.
class App {
public:
    // Starts the program and waits until its window shows its first frame; fails the test (by
    // throwing) when it does not come within a generous time. `args` go on its command line;
    // `env`, `dir` and `stderrFile` are as for Process::Start.
    App(XSession& x, const std::string& binary, const std::vector<std::string>& args = {},
        const std::vector<std::string>& env = {}, const std::string& dir = {},
        const std::string& stderrFile = {});

    XSession& x;
    Process process;
    WindowId window = 0;
    Rect client{};          // on the screen
    std::uint32_t face = 0; // the window background, the button face
    double startupMs = 0;   // from the start of the process to the first frame

    Rect Screen(Rect clientRect) const {
        return {client.x + clientRect.x, client.y + clientRect.y, clientRect.w, clientRect.h};
    }
    void ClickAt(int cx, int cy, unsigned button = 1) {
        x.Click(client.x + cx, client.y + cy, button);
    }
    void ClickCentre(Rect r) { ClickAt(r.x + r.w / 2, r.y + r.h / 2); }

    Image CapturePlot() { return x.Capture(Screen(PlotArea)); }
    PlotReading Plot() { return ReadPlot(CapturePlot(), face); }
    // Waits for a complete plot that satisfies `accept`; returns the last reading.
    template <class Accept>
    PlotReading WaitForPlot(Accept accept, std::chrono::milliseconds timeout);

    // Reference pictures of each control region, enabled and disabled, taken in the state
    // that shows them: Fresh, Ready ("Start" on) and Running (the rest off).
    void TakeFreshReferences();
    void TakeReadyReference();
    void TakeRunningReferences();
    void CopyReferences(const App& other) {
        m_random = other.m_random;
        m_start = other.m_start;
        m_selector = other.m_selector;
        m_haveRunning = other.m_haveRunning;
    }
    bool HasReferences() const { return m_haveRunning; }
    // Reads the controls; false when a region matches neither reference (say, a pressed
    // button in mid-click).
    bool ReadControls(Controls& out);
    std::string DescribeControls();
    // "Random" alone: on, off, or unknown.
    std::optional<bool> ReadRandom() {
        return Classify(m_random, x.Capture(Screen(m_random.region)));
    }
    // Waits until the controls read as `wanted`.
    bool WaitForControls(Controls wanted, std::chrono::milliseconds timeout);
    // Waits until "Start" shows enabled after "Random", then keeps that picture as its Ready
    // reference; false when it does not within the timeout.
    bool WaitForStartAndTakeReadyReference(std::chrono::milliseconds timeout);

    // The slider's value as its thumb shows it, from the thumb's place in the channel.
    std::optional<int> ReadSlider();
    // Waits until the thumb shows `value`.
    bool WaitForSlider(int value, std::chrono::milliseconds timeout);

    // Picks the algorithm with the keyboard: the click opens the list, Escape closes it with
    // the selector focused, Home and Down choose the item. For a fresh window, which shows the
    // first item. False when the list or the chosen item does not show on the screen.
    bool Choose(Algorithm algorithm);

private:
    struct Ref {
        Rect region; // inside the control, away from the focus frame
        Image on, off;
    };
    std::optional<bool> Classify(const Ref& ref, const Image& image) const;
    Ref m_random, m_start, m_selector;
    bool m_haveRunning = false;
};

template <class Accept>
PlotReading App::WaitForPlot(Accept accept, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    PlotReading reading;
    do {
        reading = Plot();
        if (reading.kind == PlotReading::Complete && accept(reading.values))
            return reading;
        Pause(std::chrono::milliseconds(2));
    } while (Clock::now() < deadline);
    return reading;
}

// The path of the program under test, from $SORTVIS_BIN.
std::string ProgramPath();

// One frame seen on the screen during a run, matched to the step it shows.
struct SeenFrame {
    Clock::time_point t;
    int step;
};

// Samples the plot until the run is over (the controls leave Running) and matches every frame
// against the expected step states, in order. `during` runs between samples with the time
// since the start and the last matched step, to move the slider mid-run.
struct RunRecord {
    std::vector<SeenFrame> frames; // first sighting of each newly matched step
    std::vector<std::string> faults;
    Perm last;
    Clock::time_point clicked, done;
    int samples = 0;
};
using During = std::function<void(double msSinceClick, int step)>;
// Clicks "Start" first.
RunRecord RecordRun(App& app, const std::vector<Perm>& states, std::chrono::milliseconds timeout,
                    const During& during = {});

// How long each step in [from, to] took, in ms, from the first sightings of the steps that
// changed the plot: the mean over the whole stretch, a lower bound that a late sighting hardly
// moves; and the quick end (the 10th percentile) of the stretches of two steps or more. A
// busy machine only ever lengthens a step, so that end keeps to the pause where the mean and
// the median drift with the load.
struct StepTiming {
    double mean = 0;
    double quick = 0;
    int stretches = 0;
};
StepTiming TimeSteps(const RunRecord& run, const std::vector<Perm>& states, int from, int to);
double Median(std::vector<double> values);
double Percentile(std::vector<double> values, double p);

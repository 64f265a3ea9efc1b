/*
 * Starts a graphical program in its own process and judges it by the pixels of its X window. The
 * App constructor polls captures until the window looks painted; after that, reference pictures of
 * three control regions have to be taken in matching states before the controls can be read as on
 * or off. Plot captures become permutations or block heights, and a recorded run matches them, in
 * order, against the states that the sort is expected to pass through. Step timings are then
 * worked out from the first sightings kept in that record.
 */
#include "app.h"

#include "run_states.h"
#include "sort_table.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <span>
#include <sstream>
#include <stdexcept>

using namespace std::chrono_literals;

// The enumerator's number is used as a position in the sort table, so the two must stay in step; a
// position without an entry gives "?".
const char* Name(Algorithm algorithm) {
    const SortEntry* sort = SortAt(static_cast<int>(algorithm));
    return sort ? sort->item : "?";
}

std::vector<Perm> StepStates(Algorithm algorithm, const Perm& start) {
    // The enumeration follows the table's order.
    return StatesOfRun(static_cast<int>(algorithm), start).states;
}

// Turns dots into values: a black pixel at column 3, row 7, gives values[3] = 7, with rows counted
// from the top. The picture must be no larger than N by N, because x and y index arrays of that
// size.
PlotReading ReadPlot(const Image& plot, std::uint32_t background) {
    PlotReading reading;
    std::vector<int> perColumn(N, 0), perRow(N, 0);
    Perm values(N, -1);
    for (int y = 0; y < plot.h; ++y) {
        for (int x = 0; x < plot.w; ++x) {
            const std::uint32_t p = plot.at(x, y);
            // Black is tested before the background, so a black background would be counted as
            // dots. The App constructor does not accept black as the face colour, which keeps the
            // two apart for its own plots.
            if (p == Black) {
                ++reading.dots;
                ++perColumn[static_cast<std::size_t>(x)];
                ++perRow[static_cast<std::size_t>(y)];
                values[static_cast<std::size_t>(x)] = y;
            } else if (p != background) {
                // The first foreign colour ends the reading with kind still Broken, and dots holds
                // just what was counted up to that pixel.
                std::ostringstream why;
                why << "colour " << std::hex << p << " at (" << std::dec << x << "," << y << ")";
                reading.why = why.str();
                reading.strayX = x;
                return reading;
            }
        }
    }
    if (reading.dots == 0) {
        reading.kind = PlotReading::Empty;
        return reading;
    }
    // Tells a duplicated value from a damaged picture. If columns 2 and 5 both have their dot in
    // row 7 and row 9 has none, each column still counts one, so the loop below stops at i = 7 and
    // reports HeldAside. With a column count other than one, the kind stays Broken.
    const bool onePerColumn = std::ranges::all_of(perColumn, [](int dots) { return dots == 1; });
    for (int i = 0; i < N; ++i) {
        if (perColumn[static_cast<std::size_t>(i)] != 1 ||
            perRow[static_cast<std::size_t>(i)] != 1) {
            std::ostringstream why;
            why << reading.dots << " dots; column " << i << " has "
                << perColumn[static_cast<std::size_t>(i)] << ", row " << i << " has "
                << perRow[static_cast<std::size_t>(i)];
            reading.why = why.str();
            if (onePerColumn) {
                reading.kind = PlotReading::HeldAside;
                reading.values = std::move(values);
            }
            return reading;
        }
    }
    reading.kind = PlotReading::Complete;
    reading.values = std::move(values);
    return reading;
}

// Needs count between 1 and N, since block is a divisor below. For count = 7, block is 42, the
// blocks cover 294 pixels, margin is 3 and dot is 41.
BlockReading ReadBlocks(const Image& plot, std::uint32_t background, int count) {
    BlockReading reading;
    const int block = N / count;
    const int margin = (N - count * block) / 2;
    // From 4 pixels wide a block is a square a pixel smaller, the background's column and row
    // after it.
    const int dot = block >= 4 ? block - 1 : block;
    // Returns a copy of the reading with whole still false; tops keeps the blocks found before the
    // failure.
    auto fail = [&](int x, const std::string& what) {
        reading.why = "column " + std::to_string(x) + ": " + what;
        return reading;
    };
    for (int x = 0; x < plot.w; ++x) {
        // The margin needs its own test because integer division rounds toward zero: with margin 3
        // and block 42, column 2 would give (2 - 3) / 42 = 0 and pass for part of the first block.
        const int index = x < margin ? -1 : (x - margin) / block;
        int top = -1;
        int black = 0;
        for (int y = 0; y < plot.h; ++y) {
            const std::uint32_t p = plot.at(x, y);
            if (p == Black) {
                // The first black pixel fixes top; each later one must sit directly below the run
                // so far, at top + black.
                if (top < 0)
                    top = y;
                else if (y != top + black)
                    return fail(x, "two black runs");
                ++black;
            } else if (p != background) {
                return fail(x, "a colour of neither the blocks nor the background");
            }
        }
        // The gap is the last column of a block's share. With margin 3, block 42 and dot 41,
        // column 44 has remainder 41 and must hold no black.
        const bool gap = dot < block && index >= 0 && (x - margin) % block == dot;
        const bool inBlocks = index >= 0 && index < count && !gap;
        if (!inBlocks) {
            if (black > 0)
                return fail(x, "black outside the blocks");
            continue;
        }
        // As dot is at least 1, this also turns away a column without black, so top is a real row
        // from here on.
        if (black != dot)
            return fail(x, std::to_string(black) + " black pixels, not " + std::to_string(dot));
        // Columns are visited left to right, so a block's first column stores its top before the
        // others compare with back().
        if (x == margin + index * block)
            reading.tops.push_back(top);
        else if (top != reading.tops.back())
            return fail(x, "a block's columns at different heights");
    }
    // Mismatches have already returned, so the number falls short when the picture ends before the
    // last block begins.
    reading.whole = static_cast<int>(reading.tops.size()) == count;
    if (!reading.whole)
        reading.why = std::to_string(reading.tops.size()) + " blocks";
    return reading;
}

// The size test at the end keeps an empty or shorter array, which passes the loop, from counting
// as sorted.
bool IsDiagonal(const Perm& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != static_cast<std::int32_t>(i))
            return false;
    return values.size() == N;
}

bool InStateTable(Controls c) {
    return c == FreshOrDone || c == Ready || c == Running;
}

std::string ToString(Controls c) {
    auto onOff = [](bool on) { return on ? "on" : "off"; };
    return std::string("Random ") + onOff(c.random) + ", Start " + onOff(c.start) + ", selector " +
           onOff(c.selector);
}

std::string ProgramPath() {
    // An empty variable is treated like an unset one.
    const char* path = std::getenv("SORTVIS_BIN");
    if (!path || !*path)
        throw std::runtime_error("set SORTVIS_BIN to the program under test");
    return path;
}

// The session is held by reference and must outlive the App.
App::App(XSession& session, const std::string& binary, const std::vector<std::string>& args,
         const std::vector<std::string>& env, const std::string& dir, const std::string& stderrFile)
    : x(session) {
    // Both variables influence which display system a Qt program uses, and the tests need an X
    // window. The caller's entries follow these two.
    std::vector<std::string> changes{"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"};
    changes.insert(changes.end(), env.begin(), env.end());
    process = Process::Start(binary, changes, dir, stderrFile, args);
    // Generous: a sanitized build on a loaded machine starts slowly.
    const auto deadline = Clock::now() + 30s;
    for (;;) {
        // Checking the process on each pass ends the wait as soon as the program exits, not after
        // the full 30 seconds.
        if (Clock::now() > deadline || !process.Running())
            throw std::runtime_error("the window did not come up");
        if (auto found = x.FindWindow(process.pid())) {
            window = *found;
            client = x.ClientRect(window);
            if (client.w > 0) {
                const Image shot = x.Capture(client);
                // This point lies outside the control rectangles, so its colour stands for the
                // window background.
                const std::uint32_t corner = shot.at(5, 5);
                const Image random = shot.crop(RandomCaption);
                // The caption is drawn: it is not all one colour.
                const auto text = std::count_if(random.px.begin(), random.px.end(),
                                                [&](std::uint32_t p) { return p != corner; });
                // A column of the plot holds one dot at most: of two pixels one at least is
                // the background, also when a run already draws.
                const bool plotPainted = corner == shot.at(PlotArea.x + 150, PlotArea.y + 150) ||
                                         corner == shot.at(PlotArea.x + 150, PlotArea.y + 151);
                // The three tests look at one capture, so they describe the same moment. A black
                // corner is refused because dots are black too and ReadPlot could not tell them
                // from the face.
                if (corner != Black && plotPainted && text > 20) {
                    face = corner;
                    startupMs =
                        std::chrono::duration<double, std::milli>(Clock::now() - process.started())
                            .count();
                    break;
                }
            }
        }
        Pause(1ms);
    }
    // The regions are set here but their pictures stay empty until the Take functions or
    // CopyReferences fill them; until then Classify answers unknown.
    m_random.region = RandomCaption;
    m_start.region = StartCaption;
    m_selector.region = SelectorArrow;
}

// Nothing here checks the state: call it while "Random" and the selector are enabled and "Start"
// is disabled, or the pictures are filed under the wrong state.
void App::TakeFreshReferences() {
    m_random.on = x.Capture(Screen(m_random.region));
    m_start.off = x.Capture(Screen(m_start.region));
    m_selector.on = x.Capture(Screen(m_selector.region));
}

void App::TakeReadyReference() {
    m_start.on = x.Capture(Screen(m_start.region));
}

// Needs a run in progress. The disabled "Start" comes from the fresh window, so just the other two
// are taken; the flag lets RecordRun do this once.
void App::TakeRunningReferences() {
    m_random.off = x.Capture(Screen(m_random.region));
    m_selector.off = x.Capture(Screen(m_selector.region));
    m_haveRunning = true;
}

// Compares pixel for pixel. An empty reference is skipped, so a picture not yet taken reads as
// unknown and not as a match.
std::optional<bool> App::Classify(const Ref& ref, const Image& image) const {
    if (!ref.on.px.empty() && image == ref.on)
        return true;
    if (!ref.off.px.empty() && image == ref.off)
        return false;
    return std::nullopt;
}

// The regions are captured one after another, so a repaint in between can give a mixed reading. On
// false, out is left as it was.
bool App::ReadControls(Controls& out) {
    const auto random = Classify(m_random, x.Capture(Screen(m_random.region)));
    const auto start = Classify(m_start, x.Capture(Screen(m_start.region)));
    const auto selector = Classify(m_selector, x.Capture(Screen(m_selector.region)));
    if (!random || !start || !selector)
        return false;
    out = {*random, *start, *selector};
    return true;
}

bool App::WaitForControls(Controls wanted, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // The test comes after the body, so even a zero timeout gets one reading.
    do {
        Controls seen{};
        if (ReadControls(seen) && seen == wanted)
            return true;
        Pause(1ms);
    } while (Clock::now() < deadline);
    return false;
}

bool App::WaitForStartAndTakeReadyReference(std::chrono::milliseconds timeout) {
    // "Start" is enabled after the plot is drawn, in a later repaint: wait for a picture that
    // differs from the disabled one and holds still.
    const auto deadline = Clock::now() + timeout;
    Image last;
    do {
        const Image now = x.Capture(Screen(m_start.region));
        // Two equal captures 20 ms apart are required, so the first pass cannot succeed. The
        // disabled picture must have been taken before: against an empty one, a button still
        // disabled would pass as ready.
        if (now != m_start.off && now == last) {
            m_start.on = now;
            return true;
        }
        last = now;
        Pause(20ms);
    } while (Clock::now() < deadline);
    return false;
}

std::optional<int> App::ReadSlider() {
    // Across the middle of the slider only the thumb differs from the face: a white left edge
    // and a black right edge.
    const Image row = x.Capture(Screen({Slider.x, Slider.y + Slider.h / 2, Slider.w, 1}));
    for (int left = 0; left < row.w; ++left) {
        if (row.at(left, 0) != 0xffffffu)
            continue;
        int right = left + 1;
        // Stops at the next white or black pixel. White means that left was not the thumb's edge,
        // and the search moves on to a later candidate, as it does for a pair less than 4 pixels
        // apart.
        while (right < row.w && row.at(right, 0) != Black && row.at(right, 0) != 0xffffffu)
            ++right;
        if (right >= row.w || row.at(right, 0) != Black || right - left < 4)
            continue;
        // The thumb's left edge runs over the channel less the thumb's own width.
        const int span = row.w - (right - left + 1);
        // Adding span / 2 rounds to the nearest value. For a thumb 11 pixels wide in the 150 pixel
        // row, span is 139; left = 70 gives 10 + (2800 + 69) / 139 = 30, and left = 139 gives 50.
        return SliderMin + (left * (SliderMax - SliderMin) + span / 2) / span;
    }
    return std::nullopt;
}

bool App::WaitForSlider(int value, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    do {
        // An unreadable thumb gives an empty optional, which equals no number, so the wait goes
        // on.
        if (ReadSlider() == value)
            return true;
        Pause(2ms);
    } while (Clock::now() < deadline);
    return false;
}

// Classifies each region by itself, so the text names the one that is unknown where ReadControls
// would just return false.
std::string App::DescribeControls() {
    auto describe = [&](const char* name, const Ref& ref) {
        const auto state = Classify(ref, x.Capture(Screen(ref.region)));
        return std::string(name) + (state ? (*state ? " on" : " off") : " unknown");
    };
    return describe("Random", m_random) + ", " + describe("Start", m_start) + ", " +
           describe("selector", m_selector);
}

bool App::Choose(Algorithm algorithm) {
    // Just below the selector, where its list opens; and its text.
    const Rect under{Selector.x, Selector.y + Selector.h + 2, Selector.w, 12};
    const Rect text{Selector.x + 4, Selector.y + 4, 100, 13};
    // Succeeds when the condition holds and two captures in a row are equal, so a list or text
    // still being painted is not accepted.
    const auto waitFor = [&](Rect r, auto done) {
        const auto deadline = Clock::now() + 10s;
        Image last;
        for (;;) {
            const Image now = x.Capture(Screen(r));
            if (done(now) && now == last)
                return true;
            if (Clock::now() > deadline)
                return false;
            last = now;
            Pause(20ms);
        }
    };
    // Taken before the click, this picture serves both waits: differing from it means the list is
    // open, equalling it means closed again.
    const Image closed = x.Capture(Screen(under));
    ClickCentre(Selector);
    // Escape only once the list shows, and the keys only once it is gone: keys sent while it
    // opens or closes get lost.
    if (!waitFor(under, [&](const Image& now) { return now != closed; }))
        return false;
    x.Key(XK_Escape);
    if (!waitFor(under, [&](const Image& now) { return now == closed; }))
        return false;
    // The item shown before (the first one, in a fresh window), with the focus on it.
    const Image first = x.Capture(Screen(text));
    x.Key(XK_Home);
    // Home goes to item 0 and each Down moves one further, so the enumerator's number must be the
    // place in the selector: Quick, 3, takes three presses.
    for (int i = 0; i < static_cast<int>(algorithm); ++i) {
        x.Key(XK_Down);
        Pause(50ms);
    }
    x.Sync();
    // For Bubble the text must equal the first picture, for the others it must differ. This relies
    // on the selector having shown the first item before the keys were sent.
    return waitFor(
        text, [&](const Image& now) { return (now == first) == (algorithm == Algorithm::Bubble); });
}

// Follows one run from click to idle. The step counter never goes back, and states must hold the
// start array at index 0. The done time is set just when the controls show the end, not when the
// deadline or too many faults stop the loop.
RunRecord RecordRun(App& app, const std::vector<Perm>& states, std::chrono::milliseconds timeout,
                    const During& during) {
    RunRecord run;
    int step = 0;
    run.clicked = Clock::now();
    app.ClickCentre(StartButton);
    const auto deadline = run.clicked + timeout;
    bool started = false;
    int idleSamples = 0;
    // Matches one reading of the plot to the earliest step at or after the last one seen.
    const auto see = [&](const PlotReading& plot, Clock::time_point now) {
        ++run.samples;
        if (plot.kind != PlotReading::Complete) {
            run.faults.push_back("incomplete frame: " + plot.why);
            return;
        }
        run.last = plot.values;
        // The search includes the current step, so seeing the same frame again matches k == step
        // and records nothing. If states 4 and 5 are equal, the frame is credited to step 4.
        auto match = std::find(states.begin() + step, states.end(), plot.values);
        if (match == states.end()) {
            const bool earlier = std::find(states.begin(), states.begin() + step, plot.values) !=
                                 states.begin() + step;
            run.faults.push_back(earlier ? "a frame went back to an earlier step"
                                         : "a frame matches no step of the sort");
        } else if (const int k = static_cast<int>(match - states.begin()); k > step) {
            step = k;
            run.frames.push_back({now, k});
            // Two steps in, the run has certainly repainted its disabled controls.
            if (k >= 2 && !app.HasReferences())
                app.TakeRunningReferences();
        }
    };
    for (;;) {
        // Read before the capture, so a sighting is stamped no later than its picture.
        const auto now = Clock::now();
        if (now > deadline) {
            run.faults.push_back("the run did not end in time; controls read: " +
                                 app.DescribeControls());
            break;
        }
        see(app.Plot(), now);
        if (step == 0 && now > run.clicked + 20s)
            run.faults.push_back("no step within 20 s of clicking Start; controls read: " +
                                 app.DescribeControls());
        // The sixth fault ends the recording. The "no step" fault repeats on each pass, so a run
        // that never starts stops here soon after 20 seconds.
        if (run.faults.size() > 5)
            break;
        if (during)
            during(std::chrono::duration<double, std::milli>(now - run.clicked).count(), step);
        // A breath between samples leaves the cores to the program and the X server.
        Pause(1ms);
        // The run is over when the controls leave Running; every 16th sample is enough.
        if ((run.samples & 15) == 0) {
            Controls c{};
            if (app.ReadControls(c)) {
                // An idle reading counts only after an earlier one has set started. A run finished
                // within 16 samples sets it at sample 16, through step > 0, and ends at sample 32.
                // The step test also covers the time before the running pictures exist, when
                // Running reads as unknown.
                if (started && c == FreshOrDone)
                    ++idleSamples;
                if (c == Running || step > 0)
                    started = true;
            }
            if (idleSamples > 0) {
                // The last frame may have come between the sample and the controls' reading:
                // this reading sees it.
                run.done = Clock::now();
                see(app.Plot(), run.done);
                break;
            }
        }
    }
    return run;
}

StepTiming TimeSteps(const RunRecord& run, const std::vector<Perm>& states, int from, int to) {
    // Only steps that changed the plot, so that a first sighting is the moment of the change.
    std::vector<SeenFrame> seen;
    for (const SeenFrame& frame : run.frames) {
        const auto step = static_cast<std::size_t>(frame.step);
        // Raising from to 1 keeps states[step - 1] in range, and the bounds are tested before the
        // lookup. The states must be those the run was recorded with.
        if (frame.step >= std::max(from, 1) && frame.step <= to && states[step] != states[step - 1])
            seen.push_back(frame);
    }
    StepTiming timing;
    if (seen.size() < 2)
        return timing;
    // Recorded steps strictly increase, so the divisor is positive: step 4 at 100 ms and step 10
    // at 160 ms give 10 ms a step.
    const auto perStep = [](const SeenFrame& a, const SeenFrame& b) {
        return std::chrono::duration<double, std::milli>(b.t - a.t).count() / (b.step - a.step);
    };
    timing.mean = perStep(seen.front(), seen.back());
    std::vector<double> stretches;
    // Pairs each sighting with the nearest one at least two steps later. Steps 1, 2, 4, 5 give the
    // stretches 1 to 4 and 2 to 4; from 4 there is no partner, and later sightings cannot have one
    // either, so the loop ends. As steps ascend, j never has to move back.
    for (std::size_t i = 0, j = 1; i < seen.size(); ++i) {
        j = std::max(j, i + 1);
        while (j < seen.size() && seen[j].step - seen[i].step < 2)
            ++j;
        if (j == seen.size())
            break;
        stretches.push_back(perStep(seen[i], seen[j]));
    }
    timing.quick = Percentile(stretches, 10);
    timing.stretches = static_cast<int>(stretches.size());
    return timing;
}

// With an even number of values this picks the upper middle one, not an average: 1, 2, 3, 4 gives
// 3.
double Median(std::vector<double> values) {
    return Percentile(std::move(values), 50);
}

// Picks an existing value by rounded rank. For ten values and p = 10, 0.9 + 0.5 is cut to index 1,
// the second smallest. No values give 0; p must not be negative. The parameter is a copy, so
// sorting leaves the caller's order alone.
double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index =
        static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

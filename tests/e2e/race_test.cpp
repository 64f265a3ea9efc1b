// The race window of the real program: opened from the plot's menu, and alone by --race.

#include "app.h"

#include <X11/keysym.h>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace {

// The plots two by two in the selector's order, and the line under each with the name.
constexpr std::array<Rect, 4> RacePlots{
    {{24, 16, N, N}, {348, 16, N, N}, {24, 360, N, N}, {348, 360, N, N}}};
// The line under a plot with its name, and its place once it has finished.
Rect NameLine(const Rect& plot) {
    return {plot.x, plot.y + N + 6, N, 13};
}

// The race window of the process, once it is mapped.
std::optional<WindowId> FindRaceWindow(pid_t pid) {
    const std::string command =
        "xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^Race' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return std::nullopt;
    std::vector<unsigned long> ids;
    for (unsigned long id = 0; std::fscanf(out, "%lu", &id) == 1;)
        ids.push_back(id);
    pclose(out);
    // The pattern matches the class too; the title tells.
    XSession x;
    for (unsigned long id : ids)
        if (x.Title(id).rfind("Race", 0) == 0)
            return id;
    return std::nullopt;
}

// The race window, once mapped and placed: the window manager moves its frame to the place a
// moment after the window is mapped, later still on a busy machine.
std::optional<WindowId> WaitForRaceWindow(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::optional<WindowId> window;
    for (; !window && Clock::now() < deadline; Pause(50ms))
        window = FindRaceWindow(pid);
    if (!window)
        return std::nullopt;
    XSession x;
    // Framed (the manager has set the frame's extents), and then still for a moment.
    auto framed = [&] {
        const auto extents = x.Property32(*window, "_NET_FRAME_EXTENTS");
        return extents && extents->size() == 4 && (*extents)[2] > 0;
    };
    for (Rect client = x.ClientRect(*window); Clock::now() < deadline;) {
        Pause(200ms);
        const Rect now = x.ClientRect(*window);
        if (framed() && now.x == client.x && now.y == client.y)
            break;
        client = now;
    }
    return window;
}

// Watches the four plots until all are on the diagonal with their places: when each plot got
// there, whether its name line changed (a place follows the name), and whether every reading
// was a complete plot. A sort may reach the diagonal before it has done all its work.
struct RaceWatch {
    std::vector<double> sortedAtMs;
    // The look, counted from 0, that first saw each plot on the diagonal; -1 for none.
    std::vector<int> sortedAtLook;
    std::vector<bool> placeShown;
    std::string broken;
};

// The name lines of `plots`, read in one capture of the window.
std::vector<Image> NameLines(XSession& x, WindowId window, const std::vector<Rect>& plots) {
    const Image shot = x.Capture(x.ClientRect(window));
    std::vector<Image> names;
    for (const Rect& plot : plots)
        names.push_back(shot.crop(NameLine(plot)));
    return names;
}

// `plots` where the window has them; the four two by two unless given. With `quickMayBeDone`,
// the plots numbered in `mayBeDone` may have finished before the first look. `names` are the
// name lines as they were before the race began, read at the first look unless given.
RaceWatch Watch(XSession& x, WindowId window, std::uint32_t face, std::chrono::seconds timeout,
                bool quickMayBeDone = false,
                const std::vector<Rect>& plots = {RacePlots.begin(), RacePlots.end()},
                const std::set<std::size_t>& mayBeDone = {3}, std::vector<Image> names = {}) {
    RaceWatch watch;
    watch.sortedAtMs.assign(plots.size(), -1);
    watch.placeShown.assign(plots.size(), false);
    watch.sortedAtLook.assign(plots.size(), -1);
    Rect client = x.ClientRect(window);
    const auto start = Clock::now();
    if (names.empty())
        names = NameLines(x, window, plots);
    for (int look = 0; Clock::now() - start < timeout; ++look) {
        client = x.ClientRect(window);
        const Image shot = x.Capture(client);
        bool all = true;
        for (std::size_t i = 0; i < plots.size(); ++i) {
            const PlotReading plot = ReadPlot(shot.crop(plots[i]), face);
            if (plot.kind != PlotReading::Complete && watch.broken.empty())
                watch.broken = "plot " + std::to_string(i) + ": " + plot.why;
            const bool sorted = plot.kind == PlotReading::Complete && IsDiagonal(plot.values);
            if (sorted && watch.sortedAtMs[i] < 0) {
                watch.sortedAtMs[i] =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                watch.sortedAtLook[i] = look;
            }
            watch.placeShown[i] = sorted && !(shot.crop(NameLine(plots[i])) == names[i]);
            // Quick sort may have finished before the first look.
            if (mayBeDone.contains(i) && quickMayBeDone)
                watch.placeShown[i] = sorted;
            all = all && watch.placeShown[i];
        }
        if (all)
            break;
        Pause(20ms);
    }
    return watch;
}

} // namespace

TEST(Race, MenuItemOpensTheRaceWindowOnTheDataShownAndPlacesShow) {
    XSession x;
    App app(x, ProgramPath(), {"--seed", "7", "--speed", "10"});
    app.ClickCentre(RandomButton);
    const PlotReading data = app.WaitForPlot([](const Perm&) { return true; }, 10s);
    ASSERT_EQ(data.kind, PlotReading::Complete) << data.why;

    // The plot's menu: the race is the item above the last one, Sound, past its separator.
    app.ClickAt(PlotArea.x + 150, PlotArea.y + 150, 3);
    std::optional<Rect> popup;
    for (auto deadline = Clock::now() + 5s; !popup && Clock::now() < deadline; Pause(10ms))
        popup = x.FindPopup();
    ASSERT_TRUE(popup) << "no menu on a right click";
    Pause(300ms);
    x.Key(XK_Up);
    Pause(100ms);
    x.Key(XK_Up);
    Pause(100ms);
    x.Key(XK_Return);

    const auto window = WaitForRaceWindow(app.process.pid(), 10s);
    ASSERT_TRUE(window) << "no race window";
    EXPECT_EQ(x.Title(*window).rfind("Race", 0), 0u) << x.Title(*window);
    Pause(300ms);
    const Rect client = x.ClientRect(*window);
    const Image shot = x.Capture(client);
    for (const Rect& plot : RacePlots) {
        const PlotReading shown = ReadPlot(shot.crop(plot), app.face);
        ASSERT_EQ(shown.kind, PlotReading::Complete) << shown.why;
        EXPECT_EQ(shown.values, data.values);
    }
    // Space starts it; all four end on the diagonal with their places. Quick sort can be done
    // before a busy machine takes a first look, so the names are read before the start.
    const std::vector<Rect> plots(RacePlots.begin(), RacePlots.end());
    std::vector<Image> names = NameLines(x, *window, plots);
    x.Click(client.x + 336, client.y + 340);
    x.Key(XK_space);
    const RaceWatch watch = Watch(x, *window, app.face, 60s, false, plots, {}, std::move(names));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_GE(watch.sortedAtMs[i], 0) << "plot " << i << " never reached the diagonal";
        EXPECT_TRUE(watch.placeShown[i]) << "plot " << i << " shows no place";
    }
    EXPECT_TRUE(watch.broken.empty()) << watch.broken;

    // Closing the race window leaves the main window running.
    x.RequestClose(*window);
    Pause(1s);
    EXPECT_FALSE(FindRaceWindow(app.process.pid()));
    EXPECT_TRUE(app.process.Running());
}

TEST(Race, AloneByComparisonsQuickSortIsSortedLongBeforeTheOthers) {
    XSession x;
    Process race = Process::Start(ProgramPath(), {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}, {}, {},
                                  {"--race", "--seed", "7", "--speed", "10"});
    const auto window = WaitForRaceWindow(race.pid(), 30s);
    ASSERT_TRUE(window) << "no race window";
    const Rect client = x.ClientRect(*window);
    const std::uint32_t face = x.Capture(client).at(5, 5);
    const RaceWatch watch = Watch(x, *window, face, 60s, true);
    for (std::size_t i = 0; i < 4; ++i)
        ASSERT_GE(watch.sortedAtMs[i], 0) << "plot " << i << " never reached the diagonal";
    EXPECT_TRUE(watch.broken.empty()) << watch.broken;
    // By comparisons quick sort needs about a tenth of the frames the others need; a busy
    // machine stretches the frames unevenly, so only half is asked.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_LT(2 * watch.sortedAtMs[3], watch.sortedAtMs[i])
            << "quick sort at " << watch.sortedAtMs[3] << " ms, plot " << i << " at "
            << watch.sortedAtMs[i] << " ms";
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(watch.placeShown[i]) << "plot " << i << " shows no place";
    Pause(300ms);
    const std::string title = x.Title(*window);
    EXPECT_NE(title.find("QuickSort won"), std::string::npos) << title;

    // Closing the window ends the program, with status 0.
    x.RequestClose(*window);
    const auto status = race.Wait(10s);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST(Race, OfSixThreeByTwoOnTheScreenEachToItsPlace) {
    XSession x;
    // Six of the table, raced in its order: radix sort compares nothing, so it is sorted in the
    // first frame of a race by comparisons. Each frame of a sort that only swaps is a
    // permutation, which ReadPlot reads whole.
    const std::string sorts = "radix,shell,heap,insertion,quick,bubble";
    Process race = Process::Start(ProgramPath(), {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}, {}, {},
                                  {"--race", "--sorts", sorts, "--seed", "7", "--speed", "10"});
    const auto window = WaitForRaceWindow(race.pid(), 30s);
    ASSERT_TRUE(window) << "no race window";
    // Three by two, and the whole window with its frame on the 1024 x 768 screen, once the
    // window manager has placed it.
    const auto extents = x.Property32(*window, "_NET_FRAME_EXTENTS");
    ASSERT_TRUE(extents && extents->size() == 4);
    const long left = (*extents)[0], right = (*extents)[1], top = (*extents)[2],
               bottom = (*extents)[3];
    auto onScreen = [&](const Rect& c) {
        return c.x - left >= 0 && c.y - top >= 0 && c.x + c.w + right <= 1024 &&
               c.y + c.h + bottom <= 768;
    };
    Rect client = x.ClientRect(*window);
    for (auto deadline = Clock::now() + 5s; !onScreen(client) && Clock::now() < deadline;
         Pause(100ms))
        client = x.ClientRect(*window);
    EXPECT_EQ(client.w, 996);
    EXPECT_EQ(client.h, 704);
    EXPECT_TRUE(onScreen(client)) << "the frame from " << client.x - left << ", " << client.y - top
                                  << " to " << client.x + client.w + right << ", "
                                  << client.y + client.h + bottom;
    std::vector<Rect> plots;
    for (int racer = 0; racer < 6; ++racer)
        plots.push_back({24 + (racer % 3) * 324, 16 + (racer / 3) * 344, N, N});
    const std::uint32_t face = x.Capture(client).at(5, 5);
    // All but bubble and insertion sort (plots 0 and 2, 299 and some 150 frames) may be done
    // before the first look.
    const RaceWatch watch = Watch(x, *window, face, 120s, true, plots, {1, 3, 4, 5});
    for (std::size_t i = 0; i < plots.size(); ++i) {
        EXPECT_GE(watch.sortedAtMs[i], 0) << "plot " << i << " never reached the diagonal";
        EXPECT_TRUE(watch.placeShown[i]) << "plot " << i << " shows no place";
    }
    EXPECT_TRUE(watch.broken.empty()) << watch.broken;
    // Radix sort, done in the first frame, before the first look; bubble sort, which takes
    // some 3 s of frames, after it. Counted in looks, since a busy machine slows each look.
    EXPECT_EQ(watch.sortedAtLook[5], 0) << "radix sort at " << watch.sortedAtMs[5] << " ms";
    EXPECT_GT(watch.sortedAtLook[0], 0) << "bubble sort at " << watch.sortedAtMs[0] << " ms";
    Pause(300ms);
    const std::string title = x.Title(*window);
    EXPECT_NE(title.find("the race is over: "), std::string::npos) << title;

    x.RequestClose(*window);
    const auto status = race.Wait(10s);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

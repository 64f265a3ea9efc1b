// The zoom, the tooltip and the windows of their own as the screen shows them, in a screen of
// 1280 x 1024 under openbox.
#include "app.h"

#include <X11/keysym.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace std::chrono_literals;

namespace {

// A settings folder of the test's own, so that a zoom kept by one start is read by the next
// start of the same test and of no other.
class View : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/sortvis-view.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::vector<std::string> Env() const { return {"XDG_CONFIG_HOME=" + m_folder}; }

    // Waits until the window's client area is `size` wide and high; the last reading.
    Rect WaitForSize(App& app, int w, int h) {
        Rect client = x.ClientRect(app.window);
        for (auto deadline = Clock::now() + 10s; Clock::now() < deadline;) {
            client = x.ClientRect(app.window);
            if (client.w == w && client.h == h)
                break;
            Pause(20ms);
        }
        return client;
    }

    XSession x;
    std::string m_folder;
};

bool HasBlack(const Image& image) {
    for (std::uint32_t pixel : image.px)
        if (pixel == Black)
            return true;
    return false;
}

} // namespace

// Ctrl++ draws the window twice as large, its plot the same frame with each pixel a 2 x 2
// block; the zoom is kept for the next start, and Ctrl+0 goes back.
TEST_F(View, CtrlPlusDrawsTheWindowTwiceAsLargeAndKeepsIt) {
    {
        App app(x, ProgramPath(), {"--values", "3,1,2,0,4,6,5"}, Env());
        app.ClickCentre(RandomButton);
        Pause(1s);
        const Image plain = x.Capture(app.Screen(PlotArea));
        ASSERT_TRUE(HasBlack(plain));
        x.KeyWith({XK_Control_L, XK_Shift_L}, XK_equal);
        ASSERT_EQ(WaitForSize(app, 690, 940).w, 690);
        // Grown, the window moves to stay on the screen and draws anew: read where it is once
        // it has, for as long as a busy machine takes.
        int wrong = -1;
        for (auto deadline = Clock::now() + 10s; wrong != 0 && Clock::now() < deadline;) {
            Pause(200ms);
            const Rect zoomed = x.ClientRect(app.window);
            ASSERT_EQ(zoomed.h, 940);
            const Image plot = x.Capture({zoomed.x + PlotArea.x * 2, zoomed.y + PlotArea.y * 2,
                                          PlotArea.w * 2, PlotArea.h * 2});
            wrong = 0;
            for (int y = 0; y < plot.h; ++y)
                for (int x = 0; x < plot.w; ++x)
                    wrong += plot.at(x, y) != plain.at(x / 2, y / 2);
        }
        EXPECT_EQ(wrong, 0) << "pixels of the zoomed plot that are not the plain one's";
        app.x.RequestClose(app.window);
        ASSERT_TRUE(app.process.Wait(20s));
    }
    // The next start comes up at the zoom kept, and Ctrl+0 goes back.
    Process again = Process::Start(ProgramPath(), Env());
    std::optional<WindowId> window;
    for (auto deadline = Clock::now() + 20s; !window && Clock::now() < deadline; Pause(50ms))
        window = x.FindWindow(again.pid());
    ASSERT_TRUE(window) << "the window did not come up";
    Rect client{};
    for (auto deadline = Clock::now() + 10s; Clock::now() < deadline; Pause(50ms)) {
        client = x.ClientRect(*window);
        if (client.w == 690)
            break;
    }
    EXPECT_EQ(client.w, 690);
    EXPECT_EQ(client.h, 940);
    Pause(500ms);
    x.KeyWith({XK_Control_L}, XK_0);
    for (auto deadline = Clock::now() + 10s; Clock::now() < deadline; Pause(50ms)) {
        client = x.ClientRect(*window);
        if (client.w == 345)
            break;
    }
    EXPECT_EQ(client.w, 345);
    EXPECT_EQ(client.h, 470);
    x.RequestClose(*window);
    EXPECT_TRUE(again.Wait(20s));
}

// The tooltip that follows a paused run, after "." with the pointer below the window, is
// drawn at the plot, not at the pointer.
TEST_F(View, TooltipAfterAStepStaysAtThePlot) {
    App app(x, ProgramPath(), {"--values", "38,27,43,3,9,82,10", "--speed", "50", "--start"},
            Env());
    Pause(300ms);
    x.Key(XK_space);
    const Rect plot = app.Screen(PlotArea);
    x.MoveTo(plot.x + 150, plot.y + 150);
    std::optional<Rect> tip;
    for (auto deadline = Clock::now() + 10s; !tip && Clock::now() < deadline; Pause(50ms))
        tip = x.FindPopup();
    ASSERT_TRUE(tip) << "no tooltip over the plot";
    const int belowX = plot.x + 126, belowY = app.client.y + app.client.h + 200;
    // The step comes while the tooltip is still up, before it goes once the pointer has left.
    x.MoveTo(belowX, belowY);
    Pause(50ms);
    x.Key(XK_period);
    Pause(150ms);
    const auto after = x.FindPopup();
    ASSERT_TRUE(after) << "the tooltip went";
    {
        const bool atPointer = after->y >= belowY - 4 && after->y <= belowY + 40;
        EXPECT_FALSE(atPointer) << "the tooltip is at the pointer: " << after->x << ", "
                                << after->y;
        EXPECT_GE(after->y, plot.y);
        EXPECT_LT(after->y, plot.y + plot.h);
        EXPECT_GE(after->x, plot.x);
        EXPECT_LT(after->x, plot.x + plot.w);
    }
}

// Each window of its own: the key that opens it, and what it is.
struct Beside {
    unsigned long key;
    const char* window;
};

void PrintTo(const Beside& beside, std::ostream* out) {
    *out << beside.window;
}

class ViewBeside : public View, public ::testing::WithParamInterface<Beside> {};

// A window of its own opens beside the main window, leaving its plot and buttons in view, on
// a screen too narrow for both where the main window stands: "The run in words", "The code",
// and the costs against n, which the chart module makes.
TEST_P(ViewBeside, WindowOpensBesideThePlotAndButtons) {
    // Forty values: too many for the labels that small data shows beside the code window.
    App app(x, ProgramPath(), {"--seed", "7", "--size", "40"}, Env());
    app.ClickCentre(RandomButton);
    Pause(1s);
    // The plot and the buttons' captions; the focus frame goes with the focus.
    const std::vector<Rect> kept{PlotArea, RandomCaption, StartCaption};
    std::vector<Image> before;
    for (const Rect& part : kept)
        before.push_back(x.Capture(app.Screen(part)));
    const Image screen = x.Capture({0, 0, 1280, 1024});
    x.Key(GetParam().key);
    // The costs' first press loads the chart library.
    Pause(3s);
    const Rect client = x.ClientRect(app.window);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Rect part{client.x + kept[i].x, client.y + kept[i].y, kept[i].w, kept[i].h};
        EXPECT_TRUE(x.Capture(part) == before[i]) << "part " << i << " is covered";
    }
    // The window shows beside it: right of the main window the screen has changed.
    const Rect right{client.x + client.w + 8, client.y + 100, 300, 300};
    EXPECT_FALSE(x.Capture(right) == screen.crop(right)) << "no window beside the main one";
}

INSTANTIATE_TEST_SUITE_P(OwnWindows, ViewBeside,
                         ::testing::Values(Beside{XK_w, "words"}, Beside{XK_c, "code"},
                                           Beside{XK_k, "costs"}),
                         [](const ::testing::TestParamInfo<Beside>& info) {
                             return std::string(info.param.window);
                         });

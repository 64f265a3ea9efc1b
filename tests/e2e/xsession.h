#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

// The outside view of the program: a connection to the X server the program runs on, synthetic
// input through XTest, and the screen read back with XGetImage. Everything is in screen pixels.

using Clock = std::chrono::steady_clock;

// Xlib stays out of this header: its macros (None, Bool, Status) clash with GoogleTest.
struct _XDisplay;
using WindowId = unsigned long;

struct Rect {
    int x, y, w, h;
};

// A piece of the screen as 0xRRGGBB values, row by row.
struct Image {
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
    Image crop(Rect r) const;
    friend bool operator==(const Image&, const Image&) = default;
};

// The program started as a child process.
class Process {
public:
    // Starts `binary` with the environment changed as given ("NAME=value" sets, "NAME" unsets)
    // in the working directory `dir` (unchanged when empty), with `args` after its name.
    static Process Start(const std::string& binary, const std::vector<std::string>& env,
                         const std::string& dir = {}, const std::string& stderrFile = {},
                         const std::vector<std::string>& args = {});
    Process() = default;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    ~Process(); // kills a child that is still running

    pid_t pid() const { return m_pid; }
    // The wait status once the child has ended within the timeout.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    bool Running();
    const rusage& Usage() const { return m_usage; }
    Clock::time_point started() const { return m_started; }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    rusage m_usage{};
    Clock::time_point m_started;
};

// A private X server (Xvfb without a manager) on a free display, for tests that end it.
class XServer {
public:
    // Starts it and waits until it takes clients; throws when it does not.
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N"
    const std::string& display() const { return m_display; }
    // Ends the server and waits for it.
    void Kill();

private:
    pid_t m_pid = -1;
    std::string m_display;
};

class XSession {
public:
    // Connects to the display given, $DISPLAY when empty; throws when there is none.
    explicit XSession(const std::string& display = {});
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    _XDisplay* display() const { return m_display; }

    // The top-level client window of the process, once it is mapped.
    std::optional<WindowId> FindWindow(pid_t pid);
    // The client area's origin on the screen and its size.
    Rect ClientRect(WindowId window);
    bool HasWindowManager();
    // The manager's frame around the window: left, right, top, bottom.
    std::optional<std::vector<long>> FrameExtents(WindowId window);

    // A property of 32-bit items, of any type, as the window's client or manager set it.
    std::optional<std::vector<long>> Property32(WindowId window, const std::string& name);
    std::string AtomName(long atom);
    // WM_NORMAL_HINTS: the minimum and the maximum size, where the client gave them.
    std::optional<std::pair<Rect, Rect>> SizeLimits(WindowId window);

    Image Capture(Rect screen);
    // The window's title (_NET_WM_NAME), empty when it has none.
    std::string Title(WindowId window);
    // The topmost mapped pop-up (a menu or a tooltip) on the screen, if any.
    std::optional<Rect> FindPopup();

    void MoveTo(int x, int y);
    void Press(unsigned button = 1);
    void Release(unsigned button = 1);
    void Click(int x, int y, unsigned button = 1);
    void Key(unsigned long keysym);
    // The key pressed while the modifiers given (keysyms such as XK_Control_L) are held.
    void KeyWith(const std::vector<unsigned long>& modifiers, unsigned long keysym);
    // Asks the window manager to close the window, as its close box does; the manager sends the
    // window WM_DELETE_WINDOW.
    void RequestClose(WindowId window);
    // Closes the connection of the window's client, as xkill and `xdotool windowkill` do.
    void KillClient(WindowId window);
    void Sync();

private:
    std::optional<WindowId> Search(WindowId parent, pid_t pid);

    _XDisplay* m_display = nullptr;
    WindowId m_root = 0;
};

// Sleeps for the given time.
void Pause(std::chrono::microseconds duration);

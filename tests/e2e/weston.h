#pragma once

#include "xsession.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A private weston on its headless backend, with or without XWayland, drawn by pixman so that
// its screen can be read back (weston-screenshooter, allowed by --debug). Everything it needs
// lives in a directory of its own, its runtime directory included; it runs as root too.
class Weston {
public:
    // Starts it and waits until it takes clients; throws when it does not.
    explicit Weston(bool xwayland);
    ~Weston();
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    // XWayland's display, ":N"; empty without it.
    const std::string& display() const { return m_display; }
    // The environment of a program in this session, as for Process::Start.
    std::vector<std::string> Session() const;

    // A top-level window on the screen: whether it is a Wayland one (xdg_toplevel) or an X one,
    // and the place of its view, shadow included.
    struct Window {
        bool wayland = false;
        Rect view{};
    };
    // The window whose title matches the pattern `title`, from the compositor's scene graph.
    std::optional<Window> FindWindow(const std::string& title);
    // The whole screen; empty when the screenshot did not come.
    std::optional<::Image> Screenshot();

    // Ends the compositor and waits for it.
    void Kill();

private:
    // Runs a weston client of the session in its directory and waits for it.
    bool RunClient(const std::string& binary, const std::vector<std::string>& args);

    std::filesystem::path m_dir;
    std::filesystem::path m_runtime;
    std::string m_socket;
    std::string m_display;
    Process m_weston;
};

// What weston's frame sends the window when its close box is pressed: WM_DELETE_WINDOW. The
// headless backend has no pointer to press it with.
void SendCloseRequest(XSession& x, WindowId window);

// The plot of the program's window in a screenshot: the 300 × 300 inside of the one-pixel
// frame around it, searched within `area`; and the window's face colour around it.
struct FoundPlot {
    Rect plot;
    std::uint32_t face;
};
std::optional<FoundPlot> FindPlot(const ::Image& screen, Rect area);

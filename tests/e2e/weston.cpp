/*
 * Runs a private compositor as a child process and questions it through weston's own command-line
 * clients. Construction makes a directory, starts weston and polls until the socket, XWayland's
 * display where wanted, and the shell's panel are there. After that, window lookups and
 * screenshots work alike: run a client, then read the file it left in the directory. The scene
 * dump is one file overwritten by each lookup, so calls must not overlap. The free functions at
 * the end send an X window its close message and find the plot in a screenshot by the colours of
 * its frame.
 */
#include "weston.h"

#include "read_file.h"

#include <QImage>
#include <QRegularExpression>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

Weston::Weston(bool xwayland) {
    // The clock's count keeps apart two compositors that one test process starts in turn; the
    // process id alone would give them the same directory.
    m_dir = std::filesystem::temp_directory_path() /
            ("sortvis-weston-" + std::to_string(getpid()) + "-" +
             std::to_string(Clock::now().time_since_epoch().count()));
    m_runtime = m_dir / "runtime";
    std::filesystem::create_directories(m_runtime);
    // An XDG runtime directory has to be its owner's alone, mode 0700.
    std::filesystem::permissions(m_runtime, std::filesystem::perms::owner_all);
    // XWayland listens there; on a fresh machine no X server has made it yet.
    const std::filesystem::path sockets = "/tmp/.X11-unix";
    if (xwayland && !std::filesystem::exists(sockets)) {
        std::filesystem::create_directory(sockets);
        std::filesystem::permissions(sockets, std::filesystem::perms::all |
                                                  std::filesystem::perms::sticky_bit);
    }
    // The name may repeat within a process, since the socket is made inside this object's own
    // runtime directory.
    m_socket = "sortvis-" + std::to_string(getpid());
    const auto log = m_dir / "weston.log";
    std::vector<std::string> args{
        "--backend=headless-backend.so", "--use-pixman", "--width=1024",  "--height=768",
        "--socket=" + m_socket,          "--debug",      "--idle-time=0", "--log=" + log.string()};
    if (xwayland)
        args.push_back("--xwayland");
    // The two names without "=" are unset, so weston does not take the session the tests run in
    // for its parent.
    m_weston = Process::Start(
        "/usr/bin/weston", {"XDG_RUNTIME_DIR=" + m_runtime.string(), "WAYLAND_DISPLAY", "DISPLAY"},
        m_dir.string(), (m_dir / "stderr").string(), args);
    const auto deadline = Clock::now() + 20s;
    const QRegularExpression listening(R"(xserver listening on display (:\d+))");
    for (;;) {
        // Asked first in each round, so a weston that dies is reported at once with its log
        // instead of after the 20 s.
        if (!m_weston.Running())
            throw std::runtime_error("weston did not start:\n" + ReadFile(log) +
                                     ReadFile(m_dir / "stderr"));
        const std::string text = ReadFile(log);
        const bool socketReady = std::filesystem::exists(m_runtime / m_socket);
        // The display is known only from the log: "xserver listening on display :1" gives ":1". It
        // must be stored before RunClient below, whose environment comes from Session().
        const QRegularExpressionMatch match = listening.match(QString::fromStdString(text));
        if (socketReady && xwayland && match.hasMatch())
            m_display = match.captured(1).toStdString();
        // The shell's panel is up once the first view shows in the scene graph.
        if (socketReady && (!xwayland || !m_display.empty()) &&
            RunClient("/usr/bin/weston-debug", {"-o", (m_dir / "scene").string(), "scene-graph"}) &&
            ReadFile(m_dir / "scene").find("panel for output") != std::string::npos)
            return;
        // On a throw the destructor does not run, but the member m_weston is still destroyed, and
        // that kills the child.
        if (Clock::now() > deadline)
            throw std::runtime_error("weston did not take clients:\n" + ReadFile(log));
        Pause(50ms);
    }
}

Weston::~Weston() {
    // The compositor has to end before its directory goes, or it could still write there. The
    // error code keeps a failed removal from throwing out of the destructor.
    Kill();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

std::vector<std::string> Weston::Session() const {
    // Entries without "=" are unset in the child: without XWayland no outer DISPLAY leaks in, and
    // no inherited Qt platform decides the outcome. Process::Start applies entries in order, so a
    // caller can append its own QT_QPA_PLATFORM and win.
    return {"WAYLAND_DISPLAY=" + m_socket, "XDG_RUNTIME_DIR=" + m_runtime.string(),
            "XDG_SESSION_TYPE=wayland", m_display.empty() ? "DISPLAY" : "DISPLAY=" + m_display,
            "QT_QPA_PLATFORM"};
}

bool Weston::RunClient(const std::string& binary, const std::vector<std::string>& args) {
    Process client = Process::Start(binary, Session(), m_dir.string(), {}, args);
    // A client still running after 10 s counts as failed, and the Process destructor kills it on
    // return.
    const auto status = client.Wait(10s);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// The title goes into the pattern unescaped, so a capture group in it would shift the group
// numbers read below. An empty result means either that the dump failed or that no such window is
// shown yet; callers can poll on it.
std::optional<Weston::Window> Weston::FindWindow(const std::string& title) {
    const auto scene = m_dir / "scene";
    if (!RunClient("/usr/bin/weston-debug", {"-o", scene.string(), "scene-graph"}))
        return std::nullopt;
    // View 0 (role xdg_toplevel, PID 7, surface ID 7, top-level window 'T' of sortvis, 0x..):
    //         position: (611, 150) -> (962, 653)
    // QRegularExpression rather than std::regex, which the sanitizer build warns about.
    const QRegularExpression view(
        R"(role ([^,]+), PID \d+, surface ID \d+, top-level window ')" +
        QString::fromStdString(title) +
        R"('.*\n\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\))");
    const QRegularExpressionMatch match = view.match(QString::fromStdString(ReadFile(scene)));
    if (!match.hasMatch())
        return std::nullopt;
    const int x = match.captured(2).toInt(), y = match.captured(3).toInt();
    // The scene gives two corners, the result a corner and a size: (611, 150) -> (962, 653)
    // becomes x 611, y 150, w 351, h 503.
    return Window{match.captured(1) == "xdg_toplevel",
                  {x, y, match.captured(4).toInt() - x, match.captured(5).toInt() - y}};
}

std::optional<::Image> Weston::Screenshot() {
    // Older screenshots go first, so that the file found after the client has run is the new one.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        if (entry.path().filename().string().starts_with("wayland-screenshot"))
            std::filesystem::remove(entry.path());
    if (!RunClient("/usr/bin/weston-screenshooter", {}))
        return std::nullopt;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
        if (!entry.path().filename().string().starts_with("wayland-screenshot"))
            continue;
        const QImage picture = QImage(QString::fromStdString(entry.path().string()))
                                   .convertToFormat(QImage::Format_RGB32);
        // A file that cannot be read gives a null image, which stays null through the conversion.
        if (picture.isNull())
            return std::nullopt;
        ::Image image{picture.width(), picture.height(), {}};
        image.px.reserve(static_cast<std::size_t>(image.w * image.h));
        // Rows from the top, as Image::at() expects; the mask drops the alpha byte that pixel()
        // returns.
        for (int y = 0; y < image.h; ++y)
            for (int x = 0; x < image.w; ++x)
                image.px.push_back(picture.pixel(x, y) & 0xFFFFFF);
        return image;
    }
    return std::nullopt;
}

void Weston::Kill() {
    // Running() also collects a child that has ended, so no signal goes to a stale process id. A
    // second call, such as the destructor's after a test's own, finds the stored status and
    // returns at once.
    if (m_weston.Running())
        kill(m_weston.pid(), SIGTERM);
    m_weston.Wait(20s);
}

void SendCloseRequest(XSession& x, WindowId window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x.display(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(x.display(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, so no window manager takes part.
    XSendEvent(x.display(), window, False, NoEventMask, &event);
    XFlush(x.display());
}

std::optional<FoundPlot> FindPlot(const ::Image& screen, Rect area) {
    constexpr int Side = 302; // the frame around the 300 × 300 plot
    // The last column where a whole frame still fits: x 611 and w 351 on a 1024 wide screen give
    // 962 - 302 = 660. An area smaller than the frame leaves the loops empty. They start at 1 or
    // later because the face colour is read one pixel up and left.
    const int right = std::min(area.x + area.w, screen.w) - Side;
    const int bottom = std::min(area.y + area.h, screen.h) - Side;
    for (int y = std::max(area.y, 1); y <= bottom; ++y)
        for (int x = std::max(area.x, 1); x <= right; ++x) {
            // The frame's shadow: its top and left edges in one colour, unlike the face.
            const std::uint32_t shadow = screen.at(x, y);
            const std::uint32_t face = screen.at(x - 1, y - 1);
            if (shadow == face)
                continue;
            // And its bottom and right edges in another, the highlight.
            const std::uint32_t light = screen.at(x + Side - 1, y + Side - 1);
            bool edges = light != shadow && light != face;
            // Each edge is checked over 301 pixels. The top right and bottom left corners, where
            // the two colours meet, are left out. The first mismatch ends the loop, so few
            // positions cost a full check.
            for (int i = 0; i < Side - 1 && edges; ++i)
                edges = screen.at(x + i, y) == shadow && screen.at(x, y + i) == shadow &&
                        screen.at(x + 1 + i, y + Side - 1) == light &&
                        screen.at(x + Side - 1, y + 1 + i) == light;
            if (edges)
                return FoundPlot{{x + 1, y + 1, 300, 300}, face};
        }
    return std::nullopt;
}

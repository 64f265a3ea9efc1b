/*
 * Lets tests start programs, run a private X server and act on windows from outside. A Process is
 * polled without blocking, and its wait status is stored when the child is reaped, so later
 * questions need no system call. XSession finds a window by process id and then reads its
 * properties, captures pixels or sends input. Requests without a reply are flushed at once, since
 * Xlib would otherwise hold them in its buffer. X errors are ignored for the whole process, so a
 * failed query shows in its return value.
 */
#include "xsession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The rectangle must lie inside the image, as at() checks no bounds. The copy's own coordinates
// start at 0,0.
Image Image::crop(Rect r) const {
    Image out;
    out.w = r.w;
    out.h = r.h;
    out.px.reserve(static_cast<std::size_t>(r.w * r.h));
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            out.px.push_back(at(x, y));
    return out;
}

void Pause(std::chrono::microseconds duration) {
    std::this_thread::sleep_for(duration);
}

Process Process::Start(const std::string& binary, const std::vector<std::string>& env,
                       const std::string& dir, const std::string& stderrFile,
                       const std::vector<std::string>& args) {
    // argv borrows the strings of binary and args. The forked child has its own copy of that
    // memory, so the pointers hold until execv replaces it.
    Process process;
    // Made before the fork: the child only calls what is safe there.
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Taken before the fork, so a start-up time measured from it includes fork and exec.
    process.m_started = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    // Each way through this block ends in execv or _exit, so the child never returns into the
    // test's code. The parent learns of a failure here only from the wait status: 126 for the
    // directory, 127 for the program.
    if (pid == 0) {
        for (const std::string& entry : env) {
            // The first "=" splits the entry, so "A=b=c" sets A to "b=c", and "A=" sets it to an
            // empty value rather than unsetting it. Later entries override earlier ones.
            const auto equals = entry.find('=');
            if (equals == std::string::npos)
                unsetenv(entry.c_str());
            else
                setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            _exit(126);
        if (!stderrFile.empty()) {
            // Opened after chdir, so a relative path is taken from `dir`. If it cannot be opened,
            // the child keeps the parent's stderr.
            const int fd = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 2);
                close(fd);
            }
        }
        // A crash must be able to leave a core, so that "no core" means something.
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_CORE, &unlimited);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails, since on success it does not return.
        _exit(127);
    }
    process.m_pid = pid;
    return process;
}

// The members begin at their defaults, so after the swap the source holds process id -1 and its
// destructor does nothing.
Process::Process(Process&& other) noexcept {
    *this = std::move(other);
}

// A swap hands over ownership without ending anything here: a child this object held before moves
// to `other` and is killed when that is destroyed.
Process& Process::operator=(Process&& other) noexcept {
    std::swap(m_pid, other.m_pid);
    std::swap(m_status, other.m_status);
    std::swap(m_usage, other.m_usage);
    std::swap(m_started, other.m_started);
    return *this;
}

Process::~Process() {
    // The id must be positive, because kill(-1) would signal every process it may. Once a status
    // is stored the child is reaped, and the system may have given its id to another process.
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        int status = 0;
        // Collects the killed child so that it does not stay a zombie.
        waitpid(m_pid, &status, 0);
    }
}

// The child is asked at least once before the deadline is looked at, so a timeout of 0 is a plain
// poll. An empty result means it is still running, and waiting again is fine.
std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!m_status) {
        int status = 0;
        // Reaping also fills m_usage, so Usage() has the child's figures only after it has ended.
        const pid_t done = wait4(m_pid, &status, WNOHANG, &m_usage);
        if (done == m_pid) {
            m_status = status;
            break;
        }
        if (Clock::now() >= deadline)
            break;
        Pause(std::chrono::milliseconds(2));
    }
    return m_status;
}

bool Process::Running() {
    // Asking may reap the child; after a false answer pid() no longer names a live process.
    return !Wait(std::chrono::milliseconds(0));
}

namespace {

// A window that vanishes between a query and the next request is normal here, not fatal.
int IgnoreErrors(::Display*, XErrorEvent*) {
    return 0;
}

} // namespace

XServer::XServer() {
    // The server reports through this pipe: the child inherits the write end across exec, and the
    // parent reads the display number from the other.
    int ready[2];
    if (pipe(ready) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        close(ready[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        const std::string fd = std::to_string(ready[1]);
        // -displayfd picks a free display and writes its number once clients can connect.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's copy must be closed, or the read below would not see the end of the pipe when
    // the server dies early and would sit out the whole timeout.
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char c = 0;
    // Generous: a loaded machine starts a server slowly.
    while (poll(&wait, 1, 30000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    // The destructor does not run when a constructor throws, so the child is ended here.
    if (number.empty()) {
        Kill();
        throw std::runtime_error("Xvfb did not start");
    }
    // Xvfb writes "99" and a newline, say; the loop stops at the newline and this makes ":99".
    m_display = ":" + number;
}

XServer::~XServer() {
    Kill();
}

void XServer::Kill() {
    // Makes a second call harmless, such as the destructor's after a test has ended the server
    // itself.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

XSession::XSession(const std::string& display) {
    // A null name makes Xlib use $DISPLAY.
    m_display = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!m_display)
        throw std::runtime_error("cannot open the X display");
    m_root = DefaultRootWindow(m_display);
    // The handler belongs to the process, not to this connection. Xlib's default one would end the
    // test program on the first error.
    XSetErrorHandler(IgnoreErrors);
    int event = 0, error = 0, major = 0, minor = 0;
    // Asked here because the input methods below depend on it; without the extension the session
    // fails at once.
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTest");
}

XSession::~XSession() {
    XCloseDisplay(m_display);
}

// Depth first: each child is tested, then its own subtree. A window manager that puts clients
// inside a frame leaves the wanted window below the root's direct children.
std::optional<Window> XSession::Search(Window parent, pid_t pid) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // The parent may have vanished since it was listed; that counts as nothing found.
    if (!XQueryTree(m_display, parent, &root, &up, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data && items == 1 && format == 32) {
            // Xlib hands out items of format 32 as longs, 8 bytes each on a 64-bit system, so they
            // must not be read as 32-bit integers.
            const unsigned long value = *reinterpret_cast<unsigned long*>(data);
            XWindowAttributes attributes{};
            // IsViewable also needs every ancestor to be mapped, so a client whose frame is not
            // yet shown does not count.
            if (static_cast<pid_t>(value) == pid &&
                XGetWindowAttributes(m_display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
        }
        if (data)
            XFree(data);
        if (!found)
            found = Search(children[i], pid);
    }
    if (children)
        XFree(children);
    return found;
}

std::optional<Window> XSession::FindWindow(pid_t pid) {
    return Search(m_root, pid);
}

Rect XSession::ClientRect(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a manager's frame.
    // Translating the window's own 0,0 to the root gives the place on the screen.
    XTranslateCoordinates(m_display, window, m_root, 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

bool XSession::HasWindowManager() {
    const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Managers that follow the EWMH convention set this property on the root window. Its presence
    // is all that is checked, not whether the window it names still exists.
    const bool has = XGetWindowProperty(m_display, m_root, check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &items, &after, &data) == Success &&
                     items == 1;
    if (data)
        XFree(data);
    return has;
}

std::optional<std::vector<long>> XSession::FrameExtents(WindowId window) {
    const Atom extents = XInternAtom(m_display, "_NET_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::vector<long>> result;
    if (XGetWindowProperty(m_display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data && items == 4) {
        const auto* values = reinterpret_cast<const long*>(data);
        // Copied out before XFree releases Xlib's buffer. Anything but four items gives an empty
        // result.
        result = std::vector<long>(values, values + 4);
    }
    if (data)
        XFree(data);
    return result;
}

std::optional<std::vector<long>> XSession::Property32(WindowId window, const std::string& name) {
    const Atom atom = XInternAtom(m_display, name.c_str(), False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::vector<long>> result;
    // The length is counted in 32-bit units, so at most 1024 items come back and a longer list is
    // cut. A missing property has format 0 and gives no result; one that exists without items
    // gives an empty vector.
    if (XGetWindowProperty(m_display, window, atom, 0, 1024, False, AnyPropertyType, &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 32) {
        const auto* values = reinterpret_cast<const long*>(data);
        result = std::vector<long>(values, values + items);
    }
    if (data)
        XFree(data);
    return result;
}

std::string XSession::AtomName(long atom) {
    char* name = XGetAtomName(m_display, static_cast<Atom>(atom));
    // An atom the server does not know gives a null name, which becomes an empty string.
    std::string result = name ? name : "";
    if (name)
        XFree(name);
    return result;
}

std::optional<std::pair<Rect, Rect>> XSession::SizeLimits(WindowId window) {
    XSizeHints hints{};
    long supplied = 0;
    // Both limits must be set by the client; with only one of them there is no result. The sizes
    // travel in w and h, with x and y left at 0.
    if (!XGetWMNormalHints(m_display, window, &hints, &supplied) ||
        (hints.flags & (PMinSize | PMaxSize)) != (PMinSize | PMaxSize))
        return std::nullopt;
    return std::pair{Rect{0, 0, hints.min_width, hints.min_height},
                     Rect{0, 0, hints.max_width, hints.max_height}};
}

std::string XSession::Title(WindowId window) {
    const Atom name = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // Asking for UTF8_STRING means a name stored under another type brings no bytes and leaves the
    // title empty. 1024 units allow 4096 bytes.
    if (XGetWindowProperty(m_display, window, name, 0, 1024, False, utf8, &type, &format, &items,
                           &after, &data) == Success &&
        data)
        title.assign(reinterpret_cast<const char*>(data), items);
    if (data)
        XFree(data);
    return title;
}

std::optional<Rect> XSession::FindPopup() {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Only the root's direct children are looked at: override-redirect windows are not put into a
    // manager's frame. Each later match replaces the one before, so the topmost remains.
    if (!XQueryTree(m_display, m_root, &root, &up, &children, &count))
        return std::nullopt;
    std::optional<Rect> found;
    // Children come bottom to top.
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        // Helper windows of toolkits and managers sit off the screen, or are a pixel wide.
        if (XGetWindowAttributes(m_display, children[i], &a) && a.map_state == IsViewable &&
            a.override_redirect && a.x >= 0 && a.y >= 0 && a.width > 2 && a.height > 2)
            found = Rect{a.x, a.y, a.width, a.height};
    }
    if (children)
        XFree(children);
    return found;
}

Image XSession::Capture(Rect r) {
    Image image;
    image.w = r.w;
    image.h = r.h;
    // Filled with black first, so a failed capture still has the size asked for and can be read by
    // at().
    image.px.assign(static_cast<std::size_t>(r.w * r.h), 0);
    XImage* shot = XGetImage(m_display, m_root, r.x, r.y, static_cast<unsigned>(r.w),
                             static_cast<unsigned>(r.h), AllPlanes, ZPixmap);
    if (!shot)
        return image;
    if (shot->bits_per_pixel == 32) {
        for (int y = 0; y < r.h; ++y) {
            // Each row is found through bytes_per_line, since rows may be padded beyond their
            // pixels. The mask drops the unused top byte.
            const auto* line =
                reinterpret_cast<const std::uint32_t*>(shot->data + y * shot->bytes_per_line);
            for (int x = 0; x < r.w; ++x)
                image.px[static_cast<std::size_t>(y * r.w + x)] = line[x] & 0xffffffu;
        }
    } else {
        // Other pixel sizes go through XGetPixel, which is slower but knows the image's layout.
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                image.px[static_cast<std::size_t>(y * r.w + x)] =
                    static_cast<std::uint32_t>(XGetPixel(shot, x, y)) & 0xffffffu;
    }
    // Frees the pixel data along with the structure.
    XDestroyImage(shot);
    return image;
}

void XSession::MoveTo(int x, int y) {
    // Screen -1 means the one the pointer is on. The last argument of the XTest calls is a delay
    // in milliseconds; CurrentTime is 0, so the event goes out without one.
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XFlush(m_display);
}

void XSession::Press(unsigned button) {
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XFlush(m_display);
}

void XSession::Release(unsigned button) {
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    XFlush(m_display);
}

void XSession::Click(int x, int y, unsigned button) {
    // The pointer has to arrive first, since a button event carries no position of its own.
    MoveTo(x, y);
    Press(button);
    Release(button);
    // A key sent on the heels of a click on the slider got lost now and then; a person's
    // hand is never that fast either.
    Pause(std::chrono::milliseconds(40));
}

void XSession::Key(unsigned long keysym) {
    // Held for a moment, as a finger would; keys sent back to back got lost now and then.
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    // Only the keycode is sent, without Shift, so the keysyms for "a" and "A" on one key press the
    // same thing. KeyWith() adds the modifiers.
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XFlush(m_display);
    Pause(std::chrono::milliseconds(8));
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XFlush(m_display);
    Pause(std::chrono::milliseconds(25));
}

void XSession::KeyWith(const std::vector<unsigned long>& modifiers, unsigned long keysym) {
    // The modifiers go down first and come up only after Key() has sent both press and release, so
    // they are held for the whole stroke.
    for (unsigned long modifier : modifiers)
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, modifier), True, CurrentTime);
    XFlush(m_display);
    Pause(std::chrono::milliseconds(8));
    Key(keysym);
    for (unsigned long modifier : modifiers)
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, modifier), False, CurrentTime);
    XFlush(m_display);
    Pause(std::chrono::milliseconds(25));
}

void XSession::RequestClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // from a pager or taskbar: the user's own request
    // Goes to the root with the two substructure masks, which is how a window manager receives
    // requests about other clients' windows. With no manager running, nobody acts on it.
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(m_display);
}

void XSession::KillClient(Window window) {
    // The window only picks out the client: its whole connection is closed, and its other windows
    // go too.
    XKillClient(m_display, window);
    XFlush(m_display);
}

void XSession::Sync() {
    // Waits for a round trip, so the server has handled all earlier requests of this connection on
    // return. False keeps the events already queued.
    XSync(m_display, False);
}

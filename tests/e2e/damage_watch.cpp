#include "damage_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <cstdint>
#include <poll.h>
#include <stdexcept>

DamageWatch::DamageWatch(WindowId window, const std::string& display) {
    m_thread = std::thread([this, window, display] { Watch(window, display); });
    // The damage object exists once the thread says so; changes before that are not seen.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        bool ready = false;
        std::string failure;
        {
            const std::lock_guard lock(m_lock);
            ready = m_ready;
            failure = m_failure;
        }
        if (ready)
            return;
        if (!failure.empty() || Clock::now() > deadline) {
            m_stop = true;
            m_thread.join();
            throw std::runtime_error(failure.empty() ? "DAMAGE did not start" : failure);
        }
        Pause(std::chrono::milliseconds(1));
    }
}

DamageWatch::~DamageWatch() {
    m_stop = true;
    m_thread.join();
}

std::optional<DamageWatch::Change> DamageWatch::FirstAfter(Clock::time_point from, Rect area) {
    const std::lock_guard lock(m_lock);
    for (const Change& change : m_changes)
        if (change.came >= from && change.stamped + std::chrono::milliseconds(1) > from &&
            change.area.x < area.x + area.w && area.x < change.area.x + change.area.w &&
            change.area.y < area.y + area.h && area.y < change.area.y + change.area.h)
            return change;
    return std::nullopt;
}

void DamageWatch::Watch(WindowId window, std::string name) {
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    int event = 0, error = 0;
    if (!display || !XDamageQueryExtension(display, &event, &error)) {
        const std::lock_guard lock(m_lock);
        m_failure = display ? "the X server has no DAMAGE" : "cannot open the X display";
        if (display)
            XCloseDisplay(display);
        return;
    }
    // Every drawing request as its own rectangle, with nothing to acknowledge.
    const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    // A new damage object reports the whole window at once; only later changes count.
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
    }
    {
        const std::lock_guard lock(m_lock);
        m_ready = true;
    }
    pollfd wait{ConnectionNumber(display), POLLIN, 0};
    while (!m_stop) {
        if (XPending(display) == 0 && poll(&wait, 1, 20) <= 0)
            continue;
        // One time for everything read in one wake-up: the earliest this thread can know.
        const auto now = Clock::now();
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != event + XDamageNotify)
                continue;
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(e);
            // The stamp is the server's milliseconds cut to 32 bits: how far it lies behind now.
            const auto nowMs = std::chrono::floor<std::chrono::milliseconds>(now);
            const auto behind = static_cast<std::uint32_t>(nowMs.time_since_epoch().count()) -
                                static_cast<std::uint32_t>(notify.timestamp);
            const std::lock_guard lock(m_lock);
            m_changes.push_back(
                {nowMs - std::chrono::milliseconds(behind),
                 now,
                 {notify.area.x, notify.area.y, notify.area.width, notify.area.height}});
        }
    }
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
}

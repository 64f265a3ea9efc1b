#pragma once

#include "xsession.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// When the X server changed a window's pixels: DAMAGE's events on a connection and a thread of
// their own. Each change happened between two times: the server's own stamp on the event (its
// clock is the monotonic clock, to the millisecond, and a stamp is never later than the
// drawing), and the moment the event came here (never earlier than the drawing).
class DamageWatch {
public:
    // Watches `window` on `display` ($DISPLAY when empty); throws when the server has no DAMAGE.
    explicit DamageWatch(WindowId window, const std::string& display = {});
    ~DamageWatch();
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    struct Change {
        Clock::time_point stamped; // the server's stamp, rounded down to its millisecond
        Clock::time_point came;
        Rect area;
    };
    // The first change that came after `from` and touches `area`, in the window's coordinates.
    std::optional<Change> FirstAfter(Clock::time_point from, Rect area);

private:
    void Watch(WindowId window, std::string display);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<Change> m_changes;
    bool m_ready = false;
    std::string m_failure;
};

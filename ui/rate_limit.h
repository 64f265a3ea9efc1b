#pragma once

#include <chrono>
#include <optional>

// Lets something that changes at every step reach a display at most once per interval. The
// display's owner keeps what was held back and shows it when it next may, or at the end.
class RateLimit {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimit(Clock::duration interval) : m_interval(interval) {}

    // Whether a change at `now` may show. One that may counts as shown.
    bool Allows(Clock::time_point now) {
        if (m_last && now - *m_last < m_interval)
            return false;
        m_last = now;
        return true;
    }

    // The next change may show at once.
    void Reset() { m_last.reset(); }

private:
    Clock::duration m_interval;
    std::optional<Clock::time_point> m_last;
};

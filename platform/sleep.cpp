#include "sleep.h"

#include <chrono>
#include <thread>

#if __has_include(<sys/prctl.h>)
#include <sys/prctl.h>
#endif

namespace {

// Linux lets a sleep run late by the thread's timer slack, 50 us by default, so that wake-ups
// can be batched. The pause after a step is the animation's clock: ask for 1 ns.
void TightenTimerSlack() {
#ifdef PR_SET_TIMERSLACK
    thread_local const bool tightened = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    static_cast<void>(tightened);
#endif
}

} // namespace

void Sleep(int milliseconds) {
    TightenTimerSlack();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

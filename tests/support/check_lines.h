#pragma once

#include <cstdio>

// The pass/fail lines of a test that runs the program's own event loop to its end: each check
// prints one line, and the last line counts them as "N passed, N failed".
class CheckLines {
public:
    void operator()(bool ok, const char* what) {
        std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
        m_failures += ok ? 0 : 1;
        ++m_checks;
    }

    // Prints the closing line, with `note` after it when given, and returns the exit status.
    // With `expected`, every check not made by then is counted as failed.
    int Finish(const char* note = nullptr, int expected = -1) {
        const int missing = expected > m_checks ? expected - m_checks : 0;
        const int failed = m_failures + missing;
        const int passed = m_checks - m_failures;
        if (note)
            std::printf("%d passed, %d failed (%s)\n", passed, failed, note);
        else
            std::printf("%d passed, %d failed\n", passed, failed);
        return failed == 0 ? 0 : 1;
    }

private:
    int m_checks = 0;
    int m_failures = 0;
};

#include "record_progress.h"

#include "texts.h"

#include <cmath>
#include <unistd.h>

namespace {

// No one reads a line that changes faster.
constexpr std::chrono::milliseconds RedrawPace{250};
constexpr double FirstRateSeconds = 0.5;

// "45 s", "3 min 13 s", "1 h 02 min".
QString Duration(std::int64_t seconds) {
    if (seconds < 60)
        return QString("%1 s").arg(seconds);
    if (seconds < 3600)
        return QString("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    return QString("%1 h %2 min").arg(seconds / 3600).arg(seconds % 3600 / 60, 2, 10, QChar('0'));
}

} // namespace

QString ProgressLine(std::size_t done, std::size_t total, double seconds) {
    const auto count = static_cast<std::int64_t>(done);
    // Rounded down, so that 100% means every frame.
    const std::int64_t percent = total == 0 ? 100 : count * 100 / static_cast<std::int64_t>(total);
    QString line = QString("%1%: %2 of %3")
                       .arg(percent)
                       .arg(Number(count))
                       .arg(Count(static_cast<std::int64_t>(total), "frame", "frames"));
    if (seconds < FirstRateSeconds || done == 0)
        return line;
    const double rate = static_cast<double>(done) / seconds;
    // Below ten a second the tenths matter; a rate that is not exactly one takes the plural.
    const auto whole = static_cast<std::int64_t>(std::lround(rate));
    line += rate < 10 ? QString(", %1 frames a second").arg(rate, 0, 'f', 1)
                      : ", " + Count(whole, "frame a second", "frames a second");
    const auto left =
        static_cast<std::int64_t>(std::ceil(static_cast<double>(total - done) / rate));
    return line + ", " + Duration(left) + " left";
}

RecordProgress::RecordProgress() {
    if (isatty(STDERR_FILENO))
        m_out = stderr;
}

void RecordProgress::Begin(std::size_t frames) {
    m_total = frames;
    m_start = Clock::now();
}

void RecordProgress::Frame(std::size_t done) {
    if (!m_out)
        return;
    // The first frame at once, for a sign of life; the last, so that the line ends complete.
    if (m_open && done < m_total && Clock::now() - m_shown < RedrawPace)
        return;
    Show(done);
}

void RecordProgress::Show(std::size_t done) {
    m_shown = Clock::now();
    const double seconds = std::chrono::duration<double>(m_shown - m_start).count();
    const QString line = ProgressLine(done, m_total, seconds);
    // Spaces cover what a longer line before left on screen.
    const QString padded = line.leftJustified(m_width);
    m_width = line.size();
    std::fprintf(m_out, "\r%s", qPrintable(padded));
    std::fflush(m_out);
    m_open = true;
}

void RecordProgress::End() {
    if (!m_open)
        return;
    std::fputc('\n', m_out);
    std::fflush(m_out);
    m_open = false;
}

#include "temp_output.h"

#include "file_names.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// As many links in a chain as the kernel follows.
constexpr int MostLinks = 40;

// What a chain of symbolic links ends in, which need not exist yet; the path itself when it is
// no link. Empty for a chain that loops, which ends nowhere.
QByteArray FollowLinks(QByteArray path) {
    for (int hop = 0; hop <= MostLinks; ++hop) {
        struct stat status {};
        if (lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        QByteArray link(static_cast<qsizetype>(status.st_size) + 1, '\0');
        const ssize_t length = readlink(path.constData(), link.data(), link.size());
        if (length < 0 || length >= link.size())
            return path;
        link.truncate(length);
        if (!link.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            link.prepend(slash < 0 ? QByteArray() : path.left(slash + 1));
        }
        path = link;
    }
    return {};
}

// The temporary file that a fault removes before the program ends: one at a time.
volatile std::sig_atomic_t faultArmed = 0;
char faultPath[4096];
constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
struct sigaction faultPrevious[std::size(FaultSignals)];

void OnFault(int signal) {
    if (faultArmed)
        ::unlink(faultPath);
    faultArmed = 0;
    // Then as the program would have ended without this handler.
    for (std::size_t i = 0; i < std::size(FaultSignals); ++i)
        if (FaultSignals[i] == signal)
            sigaction(signal, &faultPrevious[i], nullptr);
    raise(signal);
}

void ArmFaultCleanup(const QByteArray& path) {
    if (faultArmed || static_cast<std::size_t>(path.size()) >= sizeof faultPath)
        return;
    std::memcpy(faultPath, path.constData(), static_cast<std::size_t>(path.size()) + 1);
    struct sigaction action {};
    action.sa_handler = OnFault;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(FaultSignals); ++i)
        sigaction(FaultSignals[i], &action, &faultPrevious[i]);
    faultArmed = 1;
}

void DisarmFaultCleanup(const QByteArray& path) {
    if (!faultArmed || path != faultPath)
        return;
    faultArmed = 0;
    for (std::size_t i = 0; i < std::size(FaultSignals); ++i)
        sigaction(FaultSignals[i], &faultPrevious[i], nullptr);
}

} // namespace

// A link is kept: what it points at is replaced.
TempOutput::TempOutput(const QString& target) : m_target(FollowLinks(EncodeLocalName(target))) {}

TempOutput::~TempOutput() {
    Discard();
}

bool TempOutput::Create(QString* error) {
    if (m_target.isEmpty()) {
        *error = Reason(ELOOP);
        return false;
    }
    struct stat existing {};
    const bool exists = stat(m_target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        *error = Reason(EISDIR);
        return false;
    }
    // A hidden name beside the target: the rename then stays on one file system.
    const qsizetype slash = m_target.lastIndexOf('/');
    QByteArray pattern = m_target.left(slash + 1) + '.' + m_target.mid(slash + 1) + ".XXXXXX";
    m_fd = mkstemp(pattern.data());
    if (m_fd < 0) {
        *error = Reason(errno);
        return false;
    }
    m_path = pattern;
    ArmFaultCleanup(m_path);
    // mkstemp makes the file private; the result keeps the mode of the file it replaces, or
    // gets the usual mode of a new file.
    mode_t mode = existing.st_mode & 07777;
    if (!exists) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(m_fd, mode);
    return true;
}

bool TempOutput::Write(std::span<const unsigned char> bytes, QString* error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            *error = Reason(written < 0 ? errno : ENOSPC);
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool TempOutput::Commit(QString* error) {
    // Data that only reaches the disk at close, or not at all, fails here rather than later.
    const bool synced = fsync(m_fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed) {
        *error = Reason(synced ? errno : syncError);
        return false;
    }
    if (std::rename(m_path.constData(), m_target.constData()) != 0) {
        *error = Reason(errno);
        return false;
    }
    DisarmFaultCleanup(m_path);
    m_path.clear();
    return true;
}

void TempOutput::Discard() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_path.isEmpty()) {
        DisarmFaultCleanup(m_path);
        ::unlink(m_path.constData());
    }
    m_path.clear();
}

#include "temp_output.h"

#include "file_names.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// What a chain of symbolic links ends in, which need not exist yet; the path itself when it is
// no link. A loop is left to fail where the file is made.
QByteArray FollowLinks(QByteArray path) {
    for (int hop = 0; hop < 40; ++hop) {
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
    return path;
}

} // namespace

// A link is kept: what it points at is replaced.
TempOutput::TempOutput(const QString& target) : m_target(FollowLinks(EncodeLocalName(target))) {}

TempOutput::~TempOutput() {
    Discard();
}

bool TempOutput::Create(QString* error) {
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
    m_path.clear();
    return true;
}

void TempOutput::Discard() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_path.isEmpty())
        ::unlink(m_path.constData());
    m_path.clear();
}

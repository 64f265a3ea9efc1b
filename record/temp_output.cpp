#include "temp_output.h"

#include <QFile>
#include <QFileInfo>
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

} // namespace

TempOutput::TempOutput(const QString& target) : m_target(QFile::encodeName(target)) {}

TempOutput::~TempOutput() {
    Discard();
}

bool TempOutput::Create(QString* error) {
    const QFileInfo target(QFile::decodeName(m_target));
    if (target.isDir()) {
        *error = Reason(EISDIR);
        return false;
    }
    // A hidden name beside the target: the rename then stays on one file system.
    QByteArray pattern =
        QFile::encodeName(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    m_fd = mkstemp(pattern.data());
    if (m_fd < 0) {
        *error = Reason(errno);
        return false;
    }
    m_path = pattern;
    // mkstemp makes the file private; the result gets the usual mode of a new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(m_fd, 0666 & ~mask);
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

#pragma once

#include <QByteArray>
#include <QString>
#include <span>

// A file written under a temporary name in its target's folder and renamed over the target only
// once it is complete, so the target never holds a partial file. Whatever is not committed is
// removed, also when a fault (SIGSEGV, SIGABRT, ...) ends the program. A target that is a loop
// of symbolic links cannot be made.
class TempOutput {
public:
    explicit TempOutput(const QString& target);
    ~TempOutput();
    TempOutput(const TempOutput&) = delete;
    TempOutput& operator=(const TempOutput&) = delete;

    // Each returns false with the reason in *error.
    bool Create(QString* error);
    bool Write(std::span<const unsigned char> bytes, QString* error);
    bool Commit(QString* error);

    // The temporary file's name, for writers that open it themselves.
    const QByteArray& Path() const { return m_path; }

private:
    void Discard();

    QByteArray m_target;
    QByteArray m_path;
    int m_fd = -1;
};

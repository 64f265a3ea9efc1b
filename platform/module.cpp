/*
 * Finds a shared library on disk, loads it and keeps it only if its version string equals the
 * program's. Load comes before Resolve, since it alone gives the library its file name.
 */
#include "module.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder of the running program, known before any application object exists.
QString ProgramFolder() {
    // The link is followed to the real executable, so starting through a symlink still gives the
    // folder that holds the program.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace

TModule::TModule(const QString& name) : m_name(name) {}

QStringList TModule::Candidates() const {
    const QString file = "libsortvis-" + m_name + ".so";
    const QDir program(ProgramFolder());
    return {QDir::cleanPath(program.filePath(SORTVIS_INSTALLED_MODULES "/" + file)),
            program.filePath("modules/" + file)};
}

bool TModule::Load(QString* error) {
    if (m_library.isLoaded())
        return true;
    QString path;
    // The first file that exists is final: if it then fails to load, the next candidate is not
    // tried.
    for (const QString& candidate : Candidates()) {
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        *error = "libsortvis-" + m_name + ".so is not installed beside the program (" +
                 Candidates().join(", ") + ")";
        return false;
    }
    m_library.setFileName(path);
    if (!m_library.load()) {
        *error = m_library.errorString();
        return false;
    }
    using Version = const char*();
    auto* version = reinterpret_cast<Version*>(m_library.resolve("sortvis_module_version"));
    if (!version || qstrcmp(version(), SORTVIS_VERSION) != 0) {
        *error = path + " is not from sortvis " SORTVIS_VERSION;
        // Without this, isLoaded() would make the next call return true for the rejected library.
        m_library.unload();
        return false;
    }
    return true;
}

QFunctionPointer TModule::Resolve(const char* name, QString* error) {
    const QFunctionPointer function = m_library.resolve(name);
    if (!function)
        *error = m_library.errorString();
    return function;
}

#pragma once

#include <QLibrary>
#include <QString>

// A part of the program built as a shared library of its own and loaded only when it is used,
// so that the window never pays, at start or in memory, for what that part pulls in (the
// encoders of a recording, say). A module named NAME is the file libsortvis-NAME.so in the
// program's module folder: modules/ beside the program in the build tree, and the installed
// folder (lib/sortvis/modules under the prefix) relative to the program once installed.
//
// CMake makes one with sortvis_add_module(NAME SOURCES... ) and links what it needs to it;
// its sources say SORTVIS_MODULE() once and mark each function the program calls with
// SORTVIS_MODULE_ENTRY. Everything else in a module stays hidden from the program.
class TModule {
public:
    explicit TModule(const QString& name);

    // Loads the module if it is not loaded yet. Returns false with the reason in *error: not
    // found, not loadable, or from another version of the program.
    bool Load(QString* error);

    // An entry of the loaded module, or nullptr with the reason in *error.
    template <class Function> Function* Entry(const char* name, QString* error) {
        return reinterpret_cast<Function*>(Resolve(name, error));
    }

    // Where the program looks for the module, in order.
    QStringList Candidates() const;

private:
    QFunctionPointer Resolve(const char* name, QString* error);

    QString m_name;
    QLibrary m_library;
};

#define SORTVIS_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

// The version the module was built with, checked when it is loaded.
#define SORTVIS_MODULE()                                                                           \
    SORTVIS_MODULE_ENTRY const char* sortvis_module_version() {                                    \
        return SORTVIS_VERSION;                                                                    \
    }

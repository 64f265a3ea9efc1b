#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// The program's settings in a folder of the test's own for as long as this lives: no test
// reads what another kept, nor touches the user's. Made before the application.
class PrivateSettings {
public:
    PrivateSettings() { qputenv("XDG_CONFIG_HOME", m_folder.path().toLocal8Bit()); }

private:
    QTemporaryDir m_folder;
};

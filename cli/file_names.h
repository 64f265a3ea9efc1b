#pragma once

#include <QByteArray>
#include <QString>

// File names from the command line, which are bytes and need not be UTF-8. A byte that is not
// part of valid UTF-8 becomes one of the code points U+DC80 to U+DCFF, which valid UTF-8 never
// holds, and turns back into that byte; so every name the shell can make is the name written.
QString DecodeLocalName(const QByteArray& bytes);
QByteArray EncodeLocalName(const QString& name);

// A name as the shell would quote it, for messages: as it is when it holds only characters the
// shell takes literally, in '...' when it holds others that print, and in $'...' with \n, \t
// or \xHH for a control character or a byte that is not UTF-8. So the message stays one line
// and the name can be pasted back into a shell.
QString ShellQuoted(const QString& name);

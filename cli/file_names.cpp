/*
 * Converts file names between bytes and QString and quotes them for messages. DecodeLocalName
 * walks the bytes with SequenceLength and gives each byte outside valid UTF-8 a code point of its
 * own, EscapeBase plus the byte. EncodeLocalName and ShellQuoted recognise that range, the one to
 * write the byte, the other to show it as \xHH. ShellQuoted works in two passes, because one
 * character can change the quoting of the whole name.
 */
#include "file_names.h"

#include <algorithm>
#include <vector>

namespace {

// Byte 0xFF becomes U+DCFF. Bytes below 0x80 are valid by themselves, so the range in use starts
// at EscapeBase + 0x80.
constexpr char32_t EscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, or 0.
qsizetype SequenceLength(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    qsizetype length = 0;
    char32_t code = 0;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only start overlong forms, so they are refused with the stray
    // continuation bytes. The mask keeps the lead's share of the code point.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is not valid, and the loop below must not read
    // past the end.
    if (at + length > bytes.size())
        return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode's end are not valid.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // `least` is indexed by length: C2 is the lowest two-byte lead, while E0 80 80 gives 0, below
    // 0x800, and is refused. Refusing surrogates keeps the bytes ED B2 80, which spell U+DC80,
    // from passing for an escaped byte; they are escaped one by one.
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

QString DecodeLocalName(const QByteArray& bytes) {
    QString name;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = SequenceLength(bytes, at);
        if (length == 0) {
            name +=
                QChar(static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(bytes[at])));
            // Only one byte is passed over, since a valid sequence may start right after it.
            ++at;
        } else {
            name += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return name;
}

QByteArray EncodeLocalName(const QString& name) {
    QByteArray bytes;
    QString run;
    const auto flush = [&] {
        bytes += run.toUtf8();
        run.clear();
    };
    for (const QChar c : name) {
        if (c.unicode() >= EscapeBase + 0x80 && c.unicode() <= EscapeBase + 0xFF) {
            // The text gathered so far goes out first, so that the bytes keep the order of the
            // name.
            flush();
            bytes += static_cast<char>(c.unicode() - EscapeBase);
        } else {
            run += c;
        }
    }
    flush();
    return bytes;
}

namespace {

// How a name must be quoted, from the least to the most.
enum class Quoting { None, Single, AnsiC };

// Others, such as a space, $ or *, make ShellQuoted use quotes.
bool IsPlainAscii(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QStringView(u"_@%+=:,./-").contains(QChar(c));
}

// A character outside ASCII that prints as itself: not a control, format, separator or
// private character, which could hide or reorder what follows.
bool PrintsAsItself(char32_t code) {
    switch (QChar::category(code)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    // Reached by the no-break space U+00A0 and the right-to-left override U+202E, for example.
    default:
        return false;
    }
}

} // namespace

QString ShellQuoted(const QString& name) {
    // Each character as one piece: the text it is in '...' or $'...', and how much quoting it
    // needs.
    struct Piece {
        // Left empty for a piece that needs $'...', as `escaped` is then used for the whole name.
        QString text;
        QString escaped;
        Quoting quoting;
    };
    std::vector<Piece> pieces;
    // Two digits each time, so that a digit or letter after the escape is not read as part of it.
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    auto hex = [](const QByteArray& bytes) {
        QString text;
        for (const char byte : bytes)
            text += QString("\\x%1").arg(static_cast<unsigned char>(byte), 2, 16, QChar('0'));
        return text;
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF) {
            pieces.push_back(
                {{}, hex(QByteArray(1, static_cast<char>(c - EscapeBase))), Quoting::AnsiC});
            continue;
        }
        // In '...' a quote must close the quoting, stand escaped and open it again, so "it's"
        // becomes 'it'\''s'. In $'...' a backslash before it is enough.
        if (c < 0x80) {
            const QChar ch(c);
            if (IsPlainAscii(c))
                pieces.push_back({ch, ch, Quoting::None});
            else if (c == '\'')
                pieces.push_back({"'\\''", "\\'", Quoting::Single});
            else if (c == '\\')
                pieces.push_back({ch, "\\\\", Quoting::Single});
            else if (c >= 0x20 && c < 0x7F)
                pieces.push_back({ch, ch, Quoting::Single});
            else if (c == '\n')
                pieces.push_back({{}, "\\n", Quoting::AnsiC});
            else if (c == '\t')
                pieces.push_back({{}, "\\t", Quoting::AnsiC});
            else if (c == '\r')
                pieces.push_back({{}, "\\r", Quoting::AnsiC});
            else
                pieces.push_back({{}, hex(QByteArray(1, static_cast<char>(c))), Quoting::AnsiC});
            continue;
        }
        QString character(name[i]);
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            character += name[i + 1];
            code = QChar::surrogateToUcs4(c, name[i + 1].unicode());
            // The low half is used up here; met again on its own, it could be taken for an escaped
            // byte.
            ++i;
        }
        if (PrintsAsItself(code))
            pieces.push_back({character, character, Quoting::Single});
        else
            pieces.push_back({{}, hex(character.toUtf8()), Quoting::AnsiC});
    }
    // An empty name is written as '', since without quotes it would vanish from the command.
    // Otherwise the neediest piece decides: a space and a newline together give $'...'.
    Quoting quoting = name.isEmpty() ? Quoting::Single : Quoting::None;
    for (const Piece& piece : pieces)
        quoting = std::max(quoting, piece.quoting);
    // Characters outside ASCII that print need no quotes of their own.
    if (quoting == Quoting::Single &&
        std::all_of(pieces.begin(), pieces.end(),
                    [](const Piece& piece) {
                        // "é.txt" loses its quotes here, while "é b" keeps them for the space. No
                        // text is empty at this point, as a piece needing $'...' would have raised
                        // `quoting` above Single, so front is valid.
                        return piece.quoting == Quoting::None ||
                               piece.text.front().unicode() >= 0x80;
                    }) &&
        !name.isEmpty())
        quoting = Quoting::None;
    QString quoted;
    for (const Piece& piece : pieces)
        quoted += quoting == Quoting::AnsiC ? piece.escaped : piece.text;
    switch (quoting) {
    case Quoting::None:
        return quoted;
    case Quoting::Single:
        return '\'' + quoted + '\'';
    case Quoting::AnsiC:
        break;
    }
    return "$'" + quoted + '\'';
}

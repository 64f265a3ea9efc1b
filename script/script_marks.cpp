/*
 * Copies a script's text through a small tokenizer, adding an assignment of the current place to a
 * global before marked calls and loop tests. Next looks at the character ahead and hands the token
 * to a method that copies it and moves on, so unmarked text comes out byte for byte. Strings,
 * comments and regular expressions must be told apart from code, for which m_regexAllowed and
 * m_lastWasDot carry what the last token was. The stacks of parentheses and braces remember what a
 * closing one ends.
 */
#include "script_marks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace {

constexpr std::array MarkedCalls = {"less", "compare", "swap", "get", "lessValues",
                                    "set",  "bit",     "step", "log"};

// After these words a slash starts a regular expression rather than a division.
constexpr std::array WordsBeforeExpression = {"return", "typeof", "case",  "do",        "else",
                                              "in",     "of",     "new",   "delete",    "void",
                                              "throw",  "yield",  "await", "instanceof"};

bool IsWordStart(char c) {
    // The cast keeps bytes above 0x7F from reaching isalpha as negative numbers. Such bytes count
    // as letters, so a name in UTF-8 stays one word.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool IsWordPart(char c) {
    return IsWordStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

template <std::size_t N> bool OneOf(std::string_view word, const std::array<const char*, N>& set) {
    return std::ranges::any_of(set, [&](const char* w) { return word == w; });
}

// A pair of parentheses being read: a for loop's head counts its semicolons, to mark its
// update before the closing one.
struct Paren {
    bool forHead = false;
    // Where the loop's keyword stands.
    std::int64_t where = 0;
    int semicolons = 0;
    bool updateEmpty = true;
};

class Marker {
public:
    explicit Marker(std::string_view source) : m_in(source) {}

    std::string Run() {
        while (m_at < m_in.size())
            Next();
        return m_out;
    }

private:
    char Peek(std::size_t ahead = 0) const {
        // Past the end this gives a null character, which matches no token test, so callers may
        // look ahead without checking bounds.
        return m_at + ahead < m_in.size() ? m_in[m_at + ahead] : '\0';
    }

    void Copy(std::size_t count = 1) {
        for (std::size_t k = 0; k < count && m_at < m_in.size(); ++k) {
            const char c = m_in[m_at++];
            m_out += c;
            // A CR LF pair counts as one line: at the CR the count waits for the LF that follows.
            // Code that moves m_at without Copy must not pass a line break, or later marks name
            // the wrong line.
            if (c == '\n' || (c == '\r' && Peek() != '\n')) {
                ++m_line;
                m_lineStart = m_at;
            }
        }
    }

    std::int64_t Where() const {
        const auto line = std::min<std::int64_t>(m_line, WhereLineFactor - 1);
        const auto column = std::min<std::int64_t>(
            static_cast<std::int64_t>(m_at - m_lineStart) + 1, WhereLineFactor - 1);
        return line * WhereLineFactor + column;
    }

    static std::string Mark(std::int64_t where) {
        return std::string(WhereName) + "=" + std::to_string(where);
    }

    // The position after blanks and comments from `from`, without a line break; npos at one.
    std::size_t SkipBlanks(std::size_t from) const {
        while (from < m_in.size()) {
            const char c = m_in[from];
            if (c == ' ' || c == '\t')
                ++from;
            else if (c == '/' && from + 1 < m_in.size() && m_in[from + 1] == '*') {
                const std::size_t end = m_in.find("*/", from + 2);
                // An unclosed comment is treated like one that spans lines. A bare line break
                // outside a comment just ends the skip, and the caller then finds no parenthesis
                // there.
                if (end == std::string_view::npos ||
                    m_in.substr(from, end - from).find_first_of("\r\n") != std::string_view::npos)
                    return std::string_view::npos;
                from = end + 2;
            } else
                break;
        }
        return from;
    }

    void Quoted(char quote) {
        Copy();
        if (quote == '`') {
            TemplateText();
            return;
        }
        while (m_at < m_in.size() && Peek() != quote && Peek() != '\n') {
            // The backslash and the character after it are copied together, so an escaped quote
            // does not end the string. An unescaped line break does, which keeps an unclosed
            // string from swallowing the rest of the script.
            if (Peek() == '\\')
                Copy();
            Copy();
        }
        Copy();
        m_regexAllowed = false;
    }

    void Regex() {
        Copy();
        // Inside a character class a slash is plain text: /[/]/ ends at its third slash, not its
        // second.
        bool inClass = false;
        while (m_at < m_in.size() && Peek() != '\n') {
            const char c = Peek();
            if (c == '\\')
                Copy();
            else if (c == '[')
                inClass = true;
            else if (c == ']')
                inClass = false;
            else if (c == '/' && !inClass)
                break;
            Copy();
        }
        Copy();
        // Letters right after the closing slash are flags, taken here so that Word does not see
        // them as a name.
        while (IsWordPart(Peek()))
            Copy();
        m_regexAllowed = false;
    }

    void Word() {
        const std::int64_t where = Where();
        const std::size_t start = m_at;
        while (IsWordPart(Peek()))
            ++m_at;
        const std::string_view word = m_in.substr(start, m_at - start);
        // The scan only measured the word; m_at goes back so that Copy writes it out.
        m_at = start;
        const bool afterDot = m_lastWasDot;
        Copy(word.size());
        m_lastWasDot = false;
        m_regexAllowed = OneOf(word, WordsBeforeExpression);
        NoteToken();
        // After a dot even `for` or `while` is a property name and starts no loop.
        if (afterDot)
            return;
        const std::size_t paren = SkipBlanks(m_at);
        if (paren == std::string_view::npos || paren >= m_in.size() || m_in[paren] != '(')
            return;
        if (word == "while") {
            // The comma operator drops the mark's value, so `while (x)` becomes `while
            // (__sortvisAt=K,x)` and still tests x. The pair is pushed here because Copy takes the
            // parenthesis past Punctuator.
            Copy(paren - m_at + 1);
            m_parens.push_back({});
            m_out += Mark(where) + ",";
            m_regexAllowed = true;
        } else if (word == "for") {
            Copy(paren - m_at + 1);
            // The mark of a for loop waits for its closing parenthesis, so the keyword's place is
            // kept with the pair.
            m_parens.push_back({true, where});
            m_regexAllowed = true;
        }
    }

    // `.name(` with nothing between the dot and the name becomes a computed member.
    bool MarkedCall() {
        std::size_t end = m_at + 1;
        while (end < m_in.size() && IsWordPart(m_in[end]))
            ++end;
        const std::string_view name = m_in.substr(m_at + 1, end - m_at - 1);
        // Other names stay as written, and so does a marked name that is not called, such as
        // a.swap passed as a value.
        if (name.empty() || !OneOf(name, MarkedCalls))
            return false;
        const std::size_t paren = SkipBlanks(end);
        if (paren == std::string_view::npos || paren >= m_in.size() || m_in[paren] != '(')
            return false;
        // Steps over the dot without copying it, since brackets replace it, and makes Where give
        // the name's own column.
        ++m_at;
        m_out += "[(" + Mark(Where()) + ",\"" + std::string(name) + "\")]";
        m_at = end;
        m_regexAllowed = false;
        m_lastWasDot = false;
        NoteToken();
        return true;
    }

    // A token inside a for loop's head after its second semicolon is its update.
    void NoteToken() {
        // Tokens within nested parentheses count for the inner pair. The outer update is noted
        // again when that pair closes, as Punctuator pops before it calls this.
        if (!m_parens.empty() && m_parens.back().forHead && m_parens.back().semicolons == 2)
            m_parens.back().updateEmpty = false;
    }

    void Punctuator(char c) {
        if (c == '(') {
            m_parens.push_back({});
        } else if (c == ')' && !m_parens.empty()) {
            const Paren paren = m_parens.back();
            m_parens.pop_back();
            // The update runs before each test but the first: `++i)` becomes `++i,__sortvisAt=K)`,
            // and an empty one becomes the mark alone, without a comma. A for-of head has no
            // semicolons and gets no mark.
            if (paren.forHead && paren.semicolons == 2)
                m_out += (paren.updateEmpty ? "" : ",") + Mark(paren.where);
        } else if (c == ';' && !m_parens.empty() && m_parens.back().forHead) {
            // Returns before NoteToken, or the second semicolon would itself count as an update
            // and leave a stray comma in `for (;;)`.
            ++m_parens.back().semicolons;
            Copy();
            m_regexAllowed = true;
            return;
        } else if (c == '{') {
            m_braces.push_back(false);
        } else if (c == '}' && !m_braces.empty()) {
            // The brace that closes a template's expression leads back into its text, where quotes
            // and slashes are no longer code.
            const bool closesTemplateExpression = m_braces.back();
            m_braces.pop_back();
            if (closesTemplateExpression) {
                Copy();
                TemplateText();
                return;
            }
        }
        NoteToken();
        Copy();
        // A closing parenthesis or bracket ends a value, so a slash after it divides.
        m_regexAllowed = c != ')' && c != ']';
    }

    void Next() {
        const char c = Peek();
        if (c == '/' && Peek(1) == '/') {
            while (m_at < m_in.size() && Peek() != '\n')
                Copy();
        } else if (c == '/' && Peek(1) == '*') {
            const std::size_t end = m_in.find("*/", m_at + 2);
            Copy(end == std::string_view::npos ? m_in.size() - m_at : end + 2 - m_at);
        } else if (c == '\'' || c == '"' || c == '`') {
            NoteToken();
            Quoted(c);
        } else if (c == '/' && m_regexAllowed) {
            NoteToken();
            Regex();
        } else if (IsWordStart(c)) {
            Word();
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Takes forms such as 0x1F and 1.5 whole, so the dot of a number is not read as a
            // member's.
            while (IsWordPart(Peek()) || Peek() == '.')
                Copy();
            m_regexAllowed = false;
            NoteToken();
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            Copy();
        } else if (c == '.' && Peek(1) == '.' && Peek(2) == '.') {
            // Spread is no member access: `...get(x)` must keep its name as it is.
            Copy(3);
            m_regexAllowed = true;
        } else if (c == '.') {
            if (!MarkedCall()) {
                Copy();
                m_lastWasDot = true;
            }
        } else {
            m_lastWasDot = false;
            Punctuator(c);
        }
    }

    // A template's text after an expression's closing brace, up to its next expression or its
    // end.
    void TemplateText() {
        while (m_at < m_in.size() && Peek() != '`') {
            if (Peek() == '\\')
                Copy();
            else if (Peek() == '$' && Peek(1) == '{') {
                // The expression inside is code up to its closing brace.
                Copy(2);
                // Control returns to Next for the expression; the true entry sends the matching
                // brace back to TemplateText, also when objects or templates are nested inside.
                m_braces.push_back(true);
                m_regexAllowed = true;
                return;
            }
            Copy();
        }
        Copy();
        m_regexAllowed = false;
    }

    std::string_view m_in;
    std::string m_out;
    std::size_t m_at = 0;
    std::int64_t m_line = 1;
    std::size_t m_lineStart = 0;
    // True at the start, where a slash cannot divide anything.
    bool m_regexAllowed = true;
    bool m_lastWasDot = false;
    std::vector<Paren> m_parens;
    // Whether each open brace is a template's `${`.
    std::vector<bool> m_braces;
};

} // namespace

std::string MarkScript(std::string_view source) {
    return Marker(source).Run();
}

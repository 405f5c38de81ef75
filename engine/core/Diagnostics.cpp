// The skin diagnostics channel: a per-thread sink and the place reports are attributed to.
#include "engine/core/Diagnostics.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace SkinUI {

namespace {

// Carries reports from the code that finds a fault in a skin to the sink installed on the same
// thread. Scope and place objects, and the outermost limit, set a thread-local pointer when built
// and put it back when destroyed, so they must end in the reverse order of their making.
// ReportPlaced joins the three: it asks the limit, makes the text one bounded line, adds the place
// and calls the sink. FormatDiagnostic uses none of this state and only turns a finished report
// into UTF-8 text.
thread_local IDiagnosticSink* currentSink = nullptr;
thread_local const CDiagnosticPlace* currentPlace = nullptr;
thread_local CDiagnosticLimit* currentLimit = nullptr;
thread_local bool passLimit = false; // the report being made is shown whatever the limit

// A whole message is never longer than this many units; the parts quoted from the skin are cut far
// shorter (kShownTextLength), so only a message made some other way reaches it.
constexpr int kMaxMessageLength = 1024;

bool IsHighSurrogate(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(unsigned unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Characters that would break the line, act on the terminal or reorder what follows.
bool NeedsEscape(unsigned unit) {
    // Surrogates are not tested here, since only the callers see the next unit and so know whether
    // a pair is whole.
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || unit == 0x061C || unit == 0x200E ||
           unit == 0x200F || (unit >= 0x2028 && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

void AppendEscape(std::basic_string<WCHAR>& out, unsigned unit) {
    char escape[8];
    if (unit == '\n')
        std::snprintf(escape, sizeof escape, "\\n");
    else if (unit == '\t')
        std::snprintf(escape, sizeof escape, "\\t");
    else if (unit == '\r')
        std::snprintf(escape, sizeof escape, "\\r");
    else if (unit <= 0x7F)
        std::snprintf(escape, sizeof escape, "\\x%02x", unit);
    else
        std::snprintf(escape, sizeof escape, "\\u%04x", unit);
    for (const char* p = escape; *p != 0; ++p)
        out += static_cast<WCHAR>(*p);
}

// `text` with escapes, cut after `limit` of its units (a pair is kept whole or left out whole).
CUIString Escaped(LPCWSTR text, int limit) {
    std::basic_string<WCHAR> out;
    if (text == nullptr)
        return CUIString();
    int i = 0;
    for (; text[i] != 0 && i < limit; ++i) {
        const unsigned unit = static_cast<unsigned short>(text[i]);
        if (IsHighSurrogate(unit) && IsLowSurrogate(static_cast<unsigned short>(text[i + 1]))) {
            // With a limit of 64 and a pair starting at index 63, 65 is past the limit, so the
            // pair is left out and the ellipsis below still follows.
            if (i + 2 > limit)
                break;
            out += text[i];
            out += text[++i];
        } else if (NeedsEscape(unit) || IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendEscape(out, unit);
        } else {
            out += text[i];
        }
    }
    // Text is left here only if the loop stopped at the limit, so 64 plain units under a limit of
    // 64 get no ellipsis.
    if (text[i] != 0)
        out += static_cast<WCHAR>(0x2026); // …
    return CUIString(out.c_str(), static_cast<int>(out.size()));
}

// Whether a message can be kept as it is: one line, nothing to escape, not too long.
bool Clean(LPCWSTR text, int limit) {
    if (text == nullptr)
        return true;
    for (int i = 0; text[i] != 0; ++i) {
        const unsigned unit = static_cast<unsigned short>(text[i]);
        // The tests in this loop have to match those in Escaped: a unit that only Escaped knew to
        // be unfit would go out unescaped.
        if (i >= limit || NeedsEscape(unit))
            return false;
        if (IsHighSurrogate(unit) && IsLowSurrogate(static_cast<unsigned short>(text[i + 1])))
            ++i;
        else if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
            return false;
    }
    return true;
}

// UTF-16 to UTF-8 into a bounded buffer; unpaired surrogates become U+FFFD. Returns the bytes written.
size_t AppendUtf8(LPCWSTR text, char* out, size_t used, size_t size) {
    if (text == nullptr)
        return used;
    for (; *text != 0; ++text) {
        unsigned long code = static_cast<unsigned short>(*text);
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned long low = static_cast<unsigned short>(text[1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++text;
            } else {
                code = 0xFFFD;
            }
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        char bytes[4];
        size_t count;
        if (code < 0x80) {
            bytes[0] = static_cast<char>(code);
            count = 1;
        } else if (code < 0x800) {
            bytes[0] = static_cast<char>(0xC0 | (code >> 6));
            bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
            count = 2;
        } else if (code < 0x10000) {
            bytes[0] = static_cast<char>(0xE0 | (code >> 12));
            bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
            count = 3;
        } else {
            bytes[0] = static_cast<char>(0xF0 | (code >> 18));
            bytes[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes[3] = static_cast<char>(0x80 | (code & 0x3F));
            count = 4;
        }
        // A character that does not fit whole is left out, with everything after it.
        if (used + count >= size)
            break;
        std::memcpy(out + used, bytes, count);
        used += count;
    }
    // The size test in the loop keeps one byte free, so the terminator fits even when the text was
    // cut.
    out[used] = 0;
    return used;
}

size_t AppendAscii(const char* text, char* out, size_t used, size_t size) {
    size_t length = std::strlen(text);
    // Needs used to be below size. The cut may fall anywhere, as each character is one byte: with
    // 5 of 8 bytes used, a text of four is cut to two.
    if (used + length >= size)
        length = size - used - 1;
    std::memcpy(out + used, text, length);
    used += length;
    out[used] = 0;
    return used;
}

} // namespace

// A null sink is allowed and silences the thread until this scope ends.
CDiagnosticScope::CDiagnosticScope(IDiagnosticSink* sink) : previous(currentSink) {
    currentSink = sink;
}

CDiagnosticScope::~CDiagnosticScope() {
    currentSink = previous;
}

bool DiagnosticsWanted() {
    return currentSink != nullptr;
}

bool ReportWanted(DiagnosticSeverity severity) {
    if (currentSink == nullptr)
        return false;
    // LeavesOut counts the report when it answers true, so a caller that gets false here must drop
    // the report; sending it anyway would count it twice.
    return currentLimit == nullptr || !currentLimit->LeavesOut(severity);
}

CDiagnosticPlace::CDiagnosticPlace(LPCWSTR file, int line, int column)
    : outer(currentPlace), file(file), line(line), column(column) {
    // The file pointer is kept, not its text, so the name must outlive this object.
    currentPlace = this;
}

CDiagnosticPlace::~CDiagnosticPlace() {
    currentPlace = outer;
}

void ReportDiagnostic(DiagnosticSeverity severity, LPCWSTR message) {
    ReportPlaced(severity, message, false);
}

void ReportFatalDiagnostic(LPCWSTR message) {
    ReportPlaced(DiagnosticSeverity::Error, message, true);
}

void ReportBuildBound(LPCWSTR message) {
    // The flag opens the limit for this one report without marking it fatal, and the report is not
    // added to delivered.
    passLimit = true;
    ReportPlaced(DiagnosticSeverity::Error, message, false);
    passLimit = false;
}

CUIString ShownText(LPCWSTR text) {
    return Escaped(text, kShownTextLength);
}

CUIString QuotedText(LPCWSTR text) {
    CUIString quoted(UITEXT("\""));
    quoted += ShownText(text);
    quoted += UITEXT("\"");
    return quoted;
}

CDiagnosticLimit::CDiagnosticLimit(unsigned long limit) : outermost(currentLimit == nullptr), limit(limit) {
    if (outermost)
        currentLimit = this;
}

CDiagnosticLimit::~CDiagnosticLimit() {
    if (!outermost)
        return;
    // Cleared before the next early return, or the thread would keep a pointer to a destroyed
    // object.
    currentLimit = nullptr;
    IDiagnosticSink* sink = currentSink;
    // The note needs a sink that is still installed, so the scope has to outlive the limit.
    if (omitted == 0 || sink == nullptr)
        return;
    Diagnostic note;
    note.severity = omittedErrors ? DiagnosticSeverity::Error : DiagnosticSeverity::Warning;
    note.omitted = omitted;
    note.message.Format(UITEXT("%llu more reports not shown (at most %llu are shown per build)"),
                        static_cast<unsigned long long>(omitted), static_cast<unsigned long long>(limit));
    currentSink = nullptr;
    sink->Report(note);
    currentSink = sink;
}

bool CDiagnosticLimit::LeavesOut(DiagnosticSeverity severity) {
    // ReportPlaced raises delivered, so with a limit of 1000 the first 1000 reports pass and the
    // next one is counted in omitted.
    if (delivered < limit)
        return false;
    ++omitted;
    omittedErrors = omittedErrors || severity == DiagnosticSeverity::Error;
    return true;
}

void ReportPlaced(DiagnosticSeverity severity, LPCWSTR message, bool fatal) {
    IDiagnosticSink* sink = currentSink;
    // A report made from inside a sink's own Report ends here too, before the limit could count
    // it.
    if (sink == nullptr)
        return;
    // Fatal reports and build bounds skip the whole block, so they neither wait for room nor use
    // any up.
    if (CDiagnosticLimit* limit = currentLimit; limit != nullptr && !fatal && !passLimit) {
        if (limit->LeavesOut(severity))
            return;
        ++limit->delivered;
    }
    Diagnostic diagnostic;
    diagnostic.severity = severity;
    diagnostic.fatal = fatal;
    // Whatever a caller quoted, a report stays one line of bounded length.
    if (Clean(message, kMaxMessageLength))
        diagnostic.message = message != nullptr ? message : UITEXT("");
    else
        diagnostic.message = Escaped(message, kMaxMessageLength);
    if (const CDiagnosticPlace* place = currentPlace) {
        // A place without a file still passes on its line and column, but FormatDiagnostic prints
        // them only after a file name.
        if (place->file != nullptr)
            diagnostic.file =
                Clean(place->file, kShownTextLength) ? CUIString(place->file) : ShownText(place->file);
        diagnostic.line = place->line;
        diagnostic.column = place->column;
    }
    // A sink that reports again while reporting would recurse without end; it is off for its own call.
    currentSink = nullptr;
    sink->Report(diagnostic);
    currentSink = sink;
}

void FormatDiagnostic(const Diagnostic& diagnostic, char* out, size_t size) {
    if (out == nullptr || size == 0)
        return;
    out[0] = 0;
    size_t used = 0;
    if (!diagnostic.file.IsEmpty()) {
        used = AppendUtf8(diagnostic.file, out, used, size);
        used = AppendAscii(":", out, used, size);
        if (diagnostic.line > 0) {
            char number[32];
            if (diagnostic.column > 0)
                std::snprintf(number, sizeof number, "%d:%d:", diagnostic.line, diagnostic.column);
            else
                std::snprintf(number, sizeof number, "%d:", diagnostic.line);
            used = AppendAscii(number, out, used, size);
        }
        used = AppendAscii(" ", out, used, size);
    }
    used = AppendAscii(diagnostic.severity == DiagnosticSeverity::Error ? "error: " : "warning: ", out, used,
                       size);
    AppendUtf8(diagnostic.message, out, used, size);
}

} // namespace SkinUI

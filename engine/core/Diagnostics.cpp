// The skin diagnostics channel: a per-thread sink and the place reports are attributed to.
#include "engine/core/Diagnostics.h"

#include <cstdio>
#include <cstring>

namespace SkinUI {

namespace {

thread_local IDiagnosticSink* currentSink = nullptr;
thread_local const CDiagnosticPlace* currentPlace = nullptr;

// UTF-16 to UTF-8 into a bounded buffer; unpaired surrogates become U+FFFD. Returns the bytes written.
size_t AppendUtf8(LPCWSTR text, char* out, size_t used, size_t size) {
    if (text == nullptr)
        return used;
    for (; *text != 0; ++text) {
        unsigned long code = static_cast<unsigned short>(*text);
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned long low = static_cast<unsigned short>(text[1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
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
    out[used] = 0;
    return used;
}

size_t AppendAscii(const char* text, char* out, size_t used, size_t size) {
    size_t length = std::strlen(text);
    if (used + length >= size)
        length = size - used - 1;
    std::memcpy(out + used, text, length);
    used += length;
    out[used] = 0;
    return used;
}

} // namespace

CDiagnosticScope::CDiagnosticScope(IDiagnosticSink* sink) : previous(currentSink) {
    currentSink = sink;
}

CDiagnosticScope::~CDiagnosticScope() {
    currentSink = previous;
}

bool DiagnosticsWanted() {
    return currentSink != nullptr;
}

CDiagnosticPlace::CDiagnosticPlace(LPCWSTR file, int line, int column)
    : outer(currentPlace), file(file), line(line), column(column) {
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

void ReportPlaced(DiagnosticSeverity severity, LPCWSTR message, bool fatal) {
    IDiagnosticSink* sink = currentSink;
    if (sink == nullptr)
        return;
    Diagnostic diagnostic;
    diagnostic.severity = severity;
    diagnostic.fatal = fatal;
    diagnostic.message = message != nullptr ? message : UITEXT("");
    if (const CDiagnosticPlace* place = currentPlace) {
        diagnostic.file = place->file != nullptr ? place->file : UITEXT("");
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

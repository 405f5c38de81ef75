// The skin diagnostics channel: what the builder and the value readers found wrong in a skin, with its
// place. Reporting never changes what is built; without a sink on the thread a report costs one test.
#pragma once

#include "engine/core/UIPlatform.h"
#include "engine/core/UIString.h"

namespace SkinUI {

enum class DiagnosticSeverity { Warning, Error };

struct Diagnostic {
    CUIString file; // the skin file's name as the package holds it ("LoadingWnd.xml"); empty for markup text
    int line = 0;   // 1-based; 0 when the place is not known
    int column = 0; // 1-based; 0 when the place is not known
    DiagnosticSeverity severity = DiagnosticSeverity::Warning;
    CUIString message;  // one line, no file or severity in it
    bool fatal = false; // the skin cannot be built at all (its layout file does not parse or cannot be read)
    // Set on the note that ends a build whose reports were cut (CDiagnosticLimit): how many were left out.
    // The note has no place and belongs after every other report of the build.
    unsigned long omitted = 0;
};

// Receives every report made on the installing thread while it is installed.
class IDiagnosticSink {
public:
    virtual void Report(const Diagnostic& diagnostic) = 0;

protected:
    ~IDiagnosticSink() = default;
};

// Installs a sink on the current thread for its lifetime; scopes nest and the innermost receives.
class CDiagnosticScope {
public:
    explicit CDiagnosticScope(IDiagnosticSink* sink);
    ~CDiagnosticScope();
    CDiagnosticScope(const CDiagnosticScope&) = delete;
    CDiagnosticScope& operator=(const CDiagnosticScope&) = delete;

private:
    IDiagnosticSink* previous;
};

// True when a sink is installed on this thread (callers skip building messages otherwise).
bool DiagnosticsWanted();
// Asked right before making one report whose message costs work to build: false without a sink, and
// false once the build's limit (CDiagnosticLimit) has shown all it shows, the report then being counted
// as left out, so that a skin with millions of faults costs a count for each past the limit.
bool ReportWanted(DiagnosticSeverity severity);
// Reports at the place the builder is working on (see CDiagnosticPlace); does nothing without a sink.
void ReportDiagnostic(DiagnosticSeverity severity, LPCWSTR message);
// The same, marking the report as the reason the whole skin cannot be built.
void ReportFatalDiagnostic(LPCWSTR message);
// An error saying that a build stops short at one of its bounds: shown even past the build's limit on
// reports, as the reason what follows is missing (each bound reports once, so there are a few at most).
void ReportBuildBound(LPCWSTR message);

// What both of the above call.
void ReportPlaced(DiagnosticSeverity severity, LPCWSTR message, bool fatal);

// Text from the skin (a name, a value, a file name) as a message shows it. A skin may hold anything, so
// characters that would end the line, move the terminal's cursor or reorder the line (control characters,
// line and paragraph separators, bidirectional controls) and lone surrogates are written as escapes
// (\n, \t, \r, \x1b, \u2028), and text longer than kShownTextLength units is cut there, never inside a
// surrogate pair, and ends with "…". Backslashes are left as they are: they are the skin's own path
// separator.
constexpr int kShownTextLength = 64;
CUIString ShownText(LPCWSTR text);
// The same between double quotes: for values, which may be empty or hold spaces.
CUIString QuotedText(LPCWSTR text);

// At most this many reports of one build reach the sink (CDiagnosticLimit).
constexpr unsigned long kMaxReportsPerBuild = 1000;

// Bounds the reports made on this thread while it lives: the first `limit` reach the sink, later ones
// are only counted (a report that the skin cannot be built at all always gets through), and its end
// reports one note without a place, "N more reports not shown …", with `omitted` set; the note is an
// error when any report left out was one, so a reader counting errors still finds them. Limits nest and
// the outermost holds: an inner one passes everything to it.
class CDiagnosticLimit {
public:
    explicit CDiagnosticLimit(unsigned long limit = kMaxReportsPerBuild);
    ~CDiagnosticLimit();
    CDiagnosticLimit(const CDiagnosticLimit&) = delete;
    CDiagnosticLimit& operator=(const CDiagnosticLimit&) = delete;

private:
    bool outermost;
    unsigned long limit;
    // Counts a report of `severity` as left out when the limit has shown all it shows; false otherwise.
    bool LeavesOut(DiagnosticSeverity severity);

    unsigned long delivered = 0;
    unsigned long omitted = 0;
    bool omittedErrors = false;
    friend void ReportPlaced(DiagnosticSeverity, LPCWSTR, bool);
    friend bool ReportWanted(DiagnosticSeverity);
};

// The place reports are attributed to, set by the builder around the element or attribute it works on;
// places nest and the innermost holds.
class CDiagnosticPlace {
public:
    CDiagnosticPlace(LPCWSTR file, int line, int column);
    ~CDiagnosticPlace();
    CDiagnosticPlace(const CDiagnosticPlace&) = delete;
    CDiagnosticPlace& operator=(const CDiagnosticPlace&) = delete;

private:
    const CDiagnosticPlace* outer;
    LPCWSTR file;
    int line;
    int column;
    friend void ReportPlaced(DiagnosticSeverity, LPCWSTR, bool);
};

// "file:line:column: error: message" (the form compilers print), UTF-8, no newline; the place parts that
// are unknown are left out.
void FormatDiagnostic(const Diagnostic& diagnostic, char* out, size_t size);

} // namespace SkinUI

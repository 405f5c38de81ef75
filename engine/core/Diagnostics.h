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
// Reports at the place the builder is working on (see CDiagnosticPlace); does nothing without a sink.
void ReportDiagnostic(DiagnosticSeverity severity, LPCWSTR message);
// The same, marking the report as the reason the whole skin cannot be built.
void ReportFatalDiagnostic(LPCWSTR message);

// The place reports are attributed to, set by the builder around the element or attribute it works on;
// places nest and the innermost holds.
// What both of the above call.
void ReportPlaced(DiagnosticSeverity severity, LPCWSTR message, bool fatal);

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

// Where the splash's skin diagnostics go: standard error on Linux, the debugger output on Windows; the
// reason the skin cannot be built goes to standard error on both, with the failure message.
#pragma once

#include "engine/core/Diagnostics.h"

namespace Splash {

class CSplashDiagnosticSink : public SkinUI::IDiagnosticSink {
public:
    void Report(const SkinUI::Diagnostic& diagnostic) override;
};

// The debugger-output form of a formatted report: `line` (UTF-8) in `out`, `capacity` units, ending with
// a line break and the terminator. A line that does not fit is cut at a character boundary (never inside
// a UTF-8 sequence or a surrogate pair) rather than lost. Returns the units before the terminator.
int DebugOutputLine(const char* line, WCHAR* out, int capacity);

} // namespace Splash

// Where the splash's skin diagnostics go: standard error on Linux, the debugger output on Windows; the
// reason the skin cannot be built goes to standard error on both, with the failure message.
#pragma once

#include "engine/core/Diagnostics.h"

namespace Splash {

class CSplashDiagnosticSink : public SkinUI::IDiagnosticSink {
public:
    void Report(const SkinUI::Diagnostic& diagnostic) override;
};

} // namespace Splash

// skinview's two ways of running: taking frames without showing them, and showing the skin live.
#pragma once

#include "engine/core/Diagnostics.h"
#include "tools/skinview/Options.h"
#include "tools/skinview/SkinSource.h"

namespace skinview {

// Prints each diagnostic as a compiler prints its errors, to stderr, with the skin folder in front of the
// file name so that editors find the file.
class DiagnosticPrinter : public SkinUI::IDiagnosticSink {
public:
    explicit DiagnosticPrinter(const SkinSource& source) : source(source) {}
    void Report(const SkinUI::Diagnostic& diagnostic) override;
    int count = 0;

private:
    const SkinSource& source;
};

// Dispatches one message as the splash's loop does: the paint managers' pre-translation first.
void PumpMessage(MSG& msg);

int RunHeadless(const Options& options);
int RunLive(const Options& options, const SkinSource& source);

} // namespace skinview

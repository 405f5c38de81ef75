// A diagnostics sink that keeps every report, for tools and tests that look at them after a build.
#pragma once

#include "engine/core/Diagnostics.h"

#include <vector>

namespace SkinUI {

class CDiagnosticCollector : public IDiagnosticSink {
public:
    void Report(const Diagnostic& diagnostic) override { diagnostics.push_back(diagnostic); }

    const std::vector<Diagnostic>& Diagnostics() const { return diagnostics; }
    bool HasErrors() const {
        for (const Diagnostic& diagnostic : diagnostics)
            if (diagnostic.severity == DiagnosticSeverity::Error)
                return true;
        return false;
    }
    void Clear() { diagnostics.clear(); }

private:
    std::vector<Diagnostic> diagnostics;
};

} // namespace SkinUI

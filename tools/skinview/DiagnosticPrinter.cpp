// Diagnostics of a build, printed as they arrive.
#include "engine/manager/PaintManagerUI.h"
#include "tools/common/ToolText.h"
#include "tools/skinview/Viewer.h"

#include <cstdio>

namespace skinview {

using skinui_tools::Narrow;
using skinui_tools::Widen;

void DiagnosticPrinter::Report(const SkinUI::Diagnostic& diagnostic) {
    // Counts diagnostics of every severity, since nothing is filtered here.
    ++count;
    SkinUI::Diagnostic placed = diagnostic;
    // For a folder skin the file name gets the folder in front, so "main.xml" in "skins/a" prints
    // as "skins/a/main.xml"; a diagnostic without a file stays without one.
    if (source.kind == SourceKind::Folder && !placed.file.IsEmpty())
        placed.file = SkinUI::CUIString(Widen(source.path + "/").c_str()) + placed.file;
    char line[2048];
    SkinUI::FormatDiagnostic(placed, line, sizeof line);
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
}

void PumpMessage(MSG& msg) {
    // A message the paint manager reports as handled must not be dispatched a second time.
    if (!SkinUI::CPaintManagerUI::TranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

} // namespace skinview

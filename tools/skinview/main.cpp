// skinview: builds a skin exactly as the splash does and shows it in a window (rebuilding it on every
// save with --watch), or writes its frames as pictures and compares them with a golden one.
#include "engine/manager/PaintManagerUI.h"
#include "tools/common/ToolArguments.h"
#include "tools/skinview/Host.h"
#include "tools/skinview/ViewWindow.h"
#include "tools/skinview/Viewer.h"

#include <skinui_version.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace skinview;

int Run(const std::vector<std::string>& arguments) {
    Options options;
    std::string error;
    if (!ParseOptions(arguments, &options, &error)) {
        std::fprintf(stderr, "skinview: %s (skinview --help shows the usage)\n", error.c_str());
        return kUsage;
    }
    if (options.version) {
        std::printf("skinview %s\n", SKINUI_VERSION);
        return kOk;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return kOk;
    }
    if (!PrepareDisplay(options.Headless(), &error)) {
        std::fprintf(stderr, "skinview: %s\n", error.c_str());
        return kUsage;
    }
    SkinSource source;
    if (!OpenSkinSource(options.skin, &source, &error)) {
        std::fprintf(stderr, "skinview: %s\n", error.c_str());
        return kUsage;
    }

    ::CoInitialize(NULL);
    SkinUI::CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL)); // also starts GDI+
    UseSkinSource(source);
    int status = kFailed;
    DiagnosticPrinter printer(source);
    if (!SkinBuilds(&printer))
        std::fprintf(stderr, "skinview: %s: the skin does not build\n", options.skin.c_str());
    else
        status = options.Headless() ? RunHeadless(options) : RunLive(options, source);
    SkinUI::CPaintManagerUI::Term();
    ::CoUninitialize();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    StartProcess(argc, argv);
    const int status = Run(skinui_tools::ArgumentsOf(argc, argv));
    EndProcess(status);
    return status;
}

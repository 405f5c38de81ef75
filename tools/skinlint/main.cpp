// skinlint: checks a skin and prints what is wrong with it, with its place.
#include "tools/common/ToolArguments.h"
#include "tools/skinlint/SkinLint.h"
#include "tools/skinlint/SkinReference.h"

#include <skinui_version.h>

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // The reference and the reports are UTF-8 text with LF line ends on every system.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    skinlint::Options options;
    std::string error;
    if (!skinlint::ParseOptions(skinui_tools::ArgumentsOf(argc, argv), options, error)) {
        fprintf(stderr, "skinlint: %s\n%s", error.c_str(), skinlint::UsageText().c_str());
        return skinlint::kUnreadable;
    }
    if (options.version) {
        printf("skinlint %s\n", SKINUI_VERSION);
        return skinlint::kClean;
    }
    if (options.help) {
        fputs(skinlint::UsageText().c_str(), stdout);
        return skinlint::kClean;
    }
    if (options.reference) {
        const std::string reference = skinlint::SkinReference();
        fwrite(reference.data(), 1, reference.size(), stdout);
        return skinlint::kClean;
    }
    std::string out;
    std::string err;
    const int code = skinlint::Lint(options, out, err);
    fwrite(out.data(), 1, out.size(), stdout);
    if (!err.empty())
        fprintf(stderr, "skinlint: %s", err.c_str());
    return code;
}

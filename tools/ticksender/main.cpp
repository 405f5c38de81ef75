// ticksender: posts the splash its countdown ticks, as the launcher does.
#include "tools/common/ToolArguments.h"
#include "tools/ticksender/Host.h"
#include "tools/ticksender/TickSender.h"

#include <skinui_version.h>

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char** argv) {
    ticksender::Options options;
    std::string error;
    if (!ticksender::parse_options(skinui_tools::ArgumentsOf(argc, argv), options, error)) {
        // One line: the usage is a --help away, and would bury the error.
        fprintf(stderr, "ticksender: %s; see --help\n", error.c_str());
        return ticksender::kUsage;
    }
    if (options.version) {
        printf("ticksender %s\n", SKINUI_VERSION);
        return ticksender::kOk;
    }
    if (options.help) {
        fputs(ticksender::usage_text().c_str(), stdout);
        return ticksender::kOk;
    }
    auto host = ticksender::make_system_host();
    return ticksender::run(
        options, *host,
        [](const std::string& line) {
            printf("%s\n", line.c_str());
            fflush(stdout);
        },
        [](const std::string& line) { fprintf(stderr, "ticksender: %s\n", line.c_str()); });
}

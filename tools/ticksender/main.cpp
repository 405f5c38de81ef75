// ticksender: posts the splash its countdown ticks, as the launcher does.
#include "tools/ticksender/Host.h"
#include "tools/ticksender/TickSender.h"

#include <skinui_version.h>

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace {
// The arguments after the program name, as UTF-8.
std::vector<std::string> arguments_of(int argc, char** argv) {
    std::vector<std::string> arguments;
#ifdef _WIN32
    (void)argc, (void)argv;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i) {
        int length = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<size_t>(length > 0 ? length - 1 : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), length, nullptr, nullptr);
        arguments.push_back(text);
    }
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
#endif
    return arguments;
}
} // namespace

int main(int argc, char** argv) {
    ticksender::Options options;
    std::string error;
    if (!ticksender::parse_options(arguments_of(argc, argv), options, error)) {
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

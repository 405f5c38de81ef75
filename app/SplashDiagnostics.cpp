// The splash's diagnostics sink.
#include "app/SplashDiagnostics.h"

#include <cstdio>
#include <cstring>

namespace Splash {

int DebugOutputLine(const char* line, WCHAR* out, int capacity) {
    if (out == nullptr || capacity < 2) {
        if (out != nullptr && capacity == 1)
            out[0] = 0;
        return 0;
    }
    // Room for the line break and the terminator. Whole UTF-8 sequences are taken while their UTF-16
    // units fit (a four-byte sequence is a surrogate pair).
    const size_t room = static_cast<size_t>(capacity) - 2;
    const size_t length = line != nullptr ? std::strlen(line) : 0;
    size_t taken = 0;
    for (size_t units = 0; taken < length;) {
        const unsigned char lead = static_cast<unsigned char>(line[taken]);
        const size_t bytes = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        const size_t need = bytes == 4 ? 2 : 1;
        if (units + need > room || bytes > length - taken)
            break;
        units += need;
        taken += bytes;
    }
    int units = 0;
    if (taken > 0)
        units = ::MultiByteToWideChar(CP_UTF8, 0, line, static_cast<int>(taken), out, capacity - 2);
    if (units <= 0 && taken > 0) {
        // Malformed bytes may give more units than counted; no sequence gives more units than it has
        // bytes, so a cut at the room (moved back to where a sequence starts) fits.
        taken = length < room ? length : room;
        while (taken > 0 && taken < length && (static_cast<unsigned char>(line[taken]) & 0xC0) == 0x80)
            --taken;
        units = taken > 0
                    ? ::MultiByteToWideChar(CP_UTF8, 0, line, static_cast<int>(taken), out, capacity - 2)
                    : 0;
        if (units < 0)
            units = 0;
    }
    out[units] = '\n';
    out[units + 1] = 0;
    return units + 1;
}

void CSplashDiagnosticSink::Report(const SkinUI::Diagnostic& diagnostic) {
    char line[1024];
    SkinUI::FormatDiagnostic(diagnostic, line, sizeof line);
    // The message box's own text stays as it is; this line says where and why.
    if (diagnostic.fatal)
        std::fprintf(stderr, "加载资源文件失败: %s\n", line);
#ifdef _WIN32
    WCHAR wide[1024];
    DebugOutputLine(line, wide, 1024);
    ::OutputDebugStringW(wide);
#else
    if (!diagnostic.fatal)
        std::fprintf(stderr, "%s\n", line);
#endif
}

} // namespace Splash

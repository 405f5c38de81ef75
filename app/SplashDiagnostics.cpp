// The splash's diagnostics sink.
#include "app/SplashDiagnostics.h"

#include <cstdio>

namespace Splash {

void CSplashDiagnosticSink::Report(const SkinUI::Diagnostic& diagnostic) {
    char line[1024];
    SkinUI::FormatDiagnostic(diagnostic, line, sizeof line);
    // The message box's own text stays as it is; this line says where and why.
    if (diagnostic.fatal)
        std::fprintf(stderr, "加载资源文件失败: %s\n", line);
#ifdef _WIN32
    WCHAR wide[1024];
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, line, -1, wide, 1022);
    if (n > 0) {
        wide[n - 1] = '\n';
        wide[n] = 0;
        ::OutputDebugStringW(wide);
    }
#else
    if (!diagnostic.fatal)
        std::fprintf(stderr, "%s\n", line);
#endif
}

} // namespace Splash

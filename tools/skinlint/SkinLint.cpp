// skinlint's checking: reads the input, builds the skin with a diagnostics sink installed, formats.
#include "tools/skinlint/SkinLint.h"

#include "engine/controls/ControlUI.h"
#include "engine/core/DiagnosticCollector.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/resources/ResourceCheck.h"
#include "engine/resources/ResourceRead.h"
#include "tools/common/ToolText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace skinlint {

namespace {

using namespace SkinUI;
using skinui_tools::Narrow;

unsigned Read16(const unsigned char* p) {
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
}

unsigned long Read32(const unsigned char* p) {
    return static_cast<unsigned long>(Read16(p)) | static_cast<unsigned long>(Read16(p + 2)) << 16;
}

void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// The engine keeps its package settings process-wide; each lint starts from none and leaves none.
void ForgetPackage() {
    CPaintManagerUI::SetResourceZip(UITEXT("\x01none"), false);
    CPaintManagerUI::SetResourceZip(UITEXT(""), false);
    CPaintManagerUI::SetResourcePath(UITEXT(""));
}

void StartEngine() {
    static const bool started = [] {
        CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
        return true;
    }();
    (void)started;
}

} // namespace

bool FindZip(const unsigned char* bytes, size_t size, size_t* offset, size_t* length) {
    if (bytes == nullptr || size < 22)
        return false;
    for (size_t at = size - 22 + 1; at-- > 0;) {
        const unsigned char* e = bytes + at;
        if (e[0] != 'P' || e[1] != 'K' || e[2] != 5 || e[3] != 6)
            continue;
        const unsigned long directorySize = Read32(e + 12);
        const unsigned long directoryOffset = Read32(e + 16);
        const size_t end = at + 22 + Read16(e + 20);
        if (end > size || directorySize > at || directoryOffset > at - directorySize)
            continue;
        const size_t start = at - directorySize - directoryOffset;
        const unsigned entries = Read16(e + 10);
        // An empty archive has nothing to check it by: a stray signature in an executable's code or data
        // would pass. It counts only as the whole input.
        if (entries == 0 && (start != 0 || end != size))
            continue;
        if (entries > 0) {
            const unsigned char* central = bytes + start + directoryOffset;
            const unsigned char* local = bytes + start;
            if (directorySize < 46 || central[0] != 'P' || central[1] != 'K' || central[2] != 1 ||
                central[3] != 2)
                continue;
            if (local[0] != 'P' || local[1] != 'K' || local[2] != 3 || local[3] != 4)
                continue;
        }
        *offset = start;
        *length = end - start;
        return true;
    }
    return false;
}

std::string UsageText() {
    return "usage: skinlint [--json] [--file NAME] SKIN\n"
           "       skinlint --reference\n"
           "SKIN is a skin folder, a ZIP package, or a built splash executable carrying one.\n"
           "  --file NAME   the layout file to check (default LoadingWnd.xml)\n"
           "  --json        print the diagnostics as one JSON document\n"
           "  --reference   print the skin format reference (Markdown) made from the attribute tables\n"
           "  --version     print the version\n"
           "Exit status: 0 no errors (warnings allowed), 1 errors, 2 the skin could not be read.\n";
}

bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--json") {
            options.json = true;
        } else if (argument == "--reference") {
            options.reference = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--file") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = "--file needs a file name";
                return false;
            }
            options.file = arguments[++i];
        } else if (!argument.empty() && argument[0] == '-') {
            error = "unknown option " + argument;
            return false;
        } else if (options.path.empty()) {
            options.path = argument;
        } else {
            error = "more than one skin given";
            return false;
        }
    }
    if (options.path.empty() && !options.reference && !options.version && !options.help) {
        error = "no skin given";
        return false;
    }
    return true;
}

namespace {

// Builds the layout file from the package or folder now in force and formats what the builder reported.
int BuildAndReport(const Options& options, const std::string& prefix, std::string& out) {
    CDiagnosticCollector collector;
    {
        CDiagnosticScope scope(&collector);
        // A lint builds no window, so it can afford to decode each image the skin names, once per file, in
        // a cache of its own: damage past an image's head is reported too.
        CPaintManagerUI decoded;
        SetImageCheckDecoding([&decoded](LPCWSTR name, LPCWSTR type, DWORD mask) {
            return decoded.GetImageEx(name, type, mask) != nullptr;
        });
        CPaintManagerUI manager;
        CDialogBuilder builder;
        const std::basic_string<WCHAR> file = skinui_tools::Widen(options.file);
        std::unique_ptr<CControlUI> root(builder.Create(file.c_str(), NULL, nullptr, &manager));
        SetImageCheckDecoding(nullptr);
    }
    ForgetPackage();

    // The builder reports in build order (children before their parents' attributes); readers want the
    // file's order. Reports without a place keep theirs, first; the note of reports left out stays last.
    std::vector<Diagnostic> diagnostics = collector.Diagnostics();
    std::stable_sort(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& a, const Diagnostic& b) {
        if ((a.omitted != 0) != (b.omitted != 0))
            return b.omitted != 0;
        const int byFile = a.file.Compare(b.file);
        if (byFile != 0)
            return byFile < 0;
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });

    int errors = 0;
    int warnings = 0;
    unsigned long omitted = 0;
    if (options.json)
        out += "{\"diagnostics\":[";
    for (const Diagnostic& diagnostic : diagnostics) {
        const bool error = diagnostic.severity == DiagnosticSeverity::Error;
        error ? ++errors : ++warnings;
        omitted += diagnostic.omitted;
        // Through UTF-16 and back, a folder name that is not UTF-8 prints with U+FFFD for its odd bytes.
        const std::string file =
            diagnostic.file.IsEmpty()
                ? std::string()
                : Narrow((skinui_tools::Widen(prefix) + diagnostic.file.GetData()).c_str());
        if (options.json) {
            out += errors + warnings > 1 ? ",\n" : "\n";
            out += "{\"file\":";
            AppendJsonString(out, file);
            out += ",\"line\":" + std::to_string(diagnostic.line) +
                   ",\"column\":" + std::to_string(diagnostic.column) + ",\"severity\":\"" +
                   (error ? "error" : "warning") + "\",\"message\":";
            AppendJsonString(out, Narrow(diagnostic.message));
            out += "}";
        } else {
            Diagnostic shown = diagnostic;
            shown.file = skinui_tools::Widen(file).c_str();
            char line[2048];
            FormatDiagnostic(shown, line, sizeof line);
            out += line;
            out += '\n';
        }
    }
    if (options.json) {
        out += "\n],\"errors\":" + std::to_string(errors) + ",\"warnings\":" + std::to_string(warnings);
        if (omitted != 0)
            out += ",\"omitted\":" + std::to_string(omitted);
        out += "}\n";
    }
    return errors > 0 ? kErrors : kClean;
}

} // namespace

int LintBytes(const unsigned char* bytes, size_t size, const Options& options, std::string& out,
              std::string& err) {
    StartEngine();
    ForgetPackage();
    size_t offset = 0;
    size_t length = 0;
    if (bytes == nullptr || !FindZip(bytes, size, &offset, &length) || length > 0xFFFFFFFFu) {
        err += options.path + ": holds no ZIP package\n";
        return kUnreadable;
    }
    // The archive reader keeps the bytes it is given; they outlive the build, which ends in here.
    CPaintManagerUI::SetResourceZip(const_cast<unsigned char*>(bytes) + offset, static_cast<UINT>(length));
    if (CPaintManagerUI::GetResourceZipHandle() == nullptr) {
        ForgetPackage();
        err += options.path + ": its ZIP package cannot be opened\n";
        return kUnreadable;
    }
    return BuildAndReport(options, std::string(), out);
}

int Lint(const Options& options, std::string& out, std::string& err) {
    StartEngine();
    ForgetPackage();
    const std::basic_string<WCHAR> path = skinui_tools::Widen(options.path);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        err += options.path + ": no such file or folder\n";
        return kUnreadable;
    }
    // A folder is read as the splash reads a skin without package; anything else must hold a ZIP.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        int length = 0;
        std::unique_ptr<BYTE[]> bytes(ReadFileBytes(path.c_str(), &length, kAnyRead));
        if (bytes == nullptr) {
            err += options.path + ": cannot be read\n";
            return kUnreadable;
        }
        return LintBytes(bytes.get(), static_cast<size_t>(length), options, out, err);
    }
    CPaintManagerUI::SetResourcePath(path.c_str());
    std::string prefix;
    if (options.path != ".")
        prefix = options.path + (options.path.back() == '/' || options.path.back() == '\\' ? "" : "/");
    return BuildAndReport(options, prefix, out);
}

} // namespace skinlint

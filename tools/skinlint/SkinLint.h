// skinlint: checks a skin (a folder, a ZIP package, or the package inside a built splash) the way the
// splash builds it, and prints what the builder reports.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace skinlint {

enum ExitCode { kClean = 0, kErrors = 1, kUnreadable = 2 };

struct Options {
    std::string path;                    // folder, .zip, or executable
    std::string file = "LoadingWnd.xml"; // the layout file to build
    bool json = false;
    bool reference = false;
    bool version = false;
    bool help = false;
};

bool ParseOptions(const std::vector<std::string>& arguments, Options& options, std::string& error);
std::string UsageText();

// Builds the skin and appends the report to `out` (one "file:line:column: severity: message" line each,
// or one JSON document); why the input could not be read goes to `err`. Returns the exit code.
int Lint(const Options& options, std::string& out, std::string& err);
// The same for bytes already read: a package, or an executable carrying one (`options.path` only names
// them in messages).
int LintBytes(const unsigned char* bytes, size_t size, const Options& options, std::string& out,
              std::string& err);

// The ZIP archive inside `bytes` (a package itself, or an executable carrying one): found by its
// end-of-central-directory record, checked against the central directory and the first local header it
// points to. The last such archive in the bytes wins; an empty archive counts only when it is all of the
// bytes.
bool FindZip(const unsigned char* bytes, size_t size, size_t* offset, size_t* length);

} // namespace skinlint

// The export tables of the built-in libraries msimg32 and user32.
#include "platform/kernel32/builtin_modules.h"
#include "win32/gdi32.h"
#include "win32/user32.h"

#include <cstring>
#include <string>

namespace skinwin32::kernel32 {

namespace {
// Through the generic function type, which converts to and from every other one without complaint.
template <typename F> FARPROC export_address(F* function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

const BuiltinExport msimg32Exports[] = {
    {"AlphaBlend", export_address(&AlphaBlend)},
    {"GradientFill", export_address(&GradientFill)},
};
const BuiltinExport user32Exports[] = {
    {"SetLayeredWindowAttributes", export_address(&SetLayeredWindowAttributes)},
    {"UpdateLayeredWindow", export_address(&UpdateLayeredWindow)},
};
// The address of an entry is what builtin_module_of accepts as a handle, so the entries must stay
// in static storage. Each count is written by hand and must match its export table.
const BuiltinModule modules[] = {
    {"msimg32", msimg32Exports, 2, false},
    {"user32", user32Exports, 2, true},
};
} // namespace

const BuiltinModule* find_builtin_module(const char* name) {
    if (!name)
        return nullptr;
    const char* base = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/')
            base = p + 1;
    // Folds ASCII letters only, whatever the locale: "C:\x\MsImg32.DLL" leaves the base
    // "MsImg32.DLL", which becomes "msimg32.dll" and then "msimg32".
    std::string folded;
    for (const char* p = base; *p; ++p)
        folded += (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p + 32) : *p;
    // Runs after folding, so ".DLL" is cut too. A bare ".dll" is exactly 4 long, stays whole and
    // matches no module.
    if (folded.size() > 4 && folded.compare(folded.size() - 4, 4, ".dll") == 0)
        folded.resize(folded.size() - 4);
    for (const BuiltinModule& module : modules)
        if (folded == module.name)
            return &module;
    return nullptr;
}

const BuiltinModule* builtin_module_of(HMODULE handle) {
    // Compares addresses without reading through the handle, so a null or foreign one simply
    // matches no entry.
    for (const BuiltinModule& module : modules)
        if (reinterpret_cast<const void*>(handle) == static_cast<const void*>(&module))
            return &module;
    return nullptr;
}

} // namespace skinwin32::kernel32

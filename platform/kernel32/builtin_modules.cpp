// The export tables of the built-in libraries msimg32 and user32.
#include "platform/kernel32/builtin_modules.h"
#include "win32/types.h"

#include <cstring>
#include <string>

// The exported functions live in other areas of the library. They are referred to weakly so that this
// table links on its own; a weak reference does not pull an object out of a static archive, so once every
// function below is part of the library this macro should become empty.
#define SKINWIN32_PENDING_EXPORT __attribute__((weak))

struct _TRIVERTEX;
SKINWIN32_PENDING_EXPORT BOOL WINAPI AlphaBlend(HDC destination, int xDest, int yDest, int widthDest,
                                                int heightDest, HDC source, int xSource, int ySource,
                                                int widthSource, int heightSource, BLENDFUNCTION blend);
SKINWIN32_PENDING_EXPORT BOOL WINAPI GradientFill(HDC dc, _TRIVERTEX* vertices, ULONG vertexCount, PVOID mesh,
                                                  ULONG meshCount, ULONG mode);
SKINWIN32_PENDING_EXPORT BOOL WINAPI SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha,
                                                                DWORD flags);
SKINWIN32_PENDING_EXPORT BOOL WINAPI UpdateLayeredWindow(HWND window, HDC destination, POINT* destinationPoint,
                                                         SIZE* size, HDC source, POINT* sourcePoint, COLORREF key,
                                                         BLENDFUNCTION* blend, DWORD flags);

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
    std::string folded;
    for (const char* p = base; *p; ++p)
        folded += (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p + 32) : *p;
    if (folded.size() > 4 && folded.compare(folded.size() - 4, 4, ".dll") == 0)
        folded.resize(folded.size() - 4);
    for (const BuiltinModule& module : modules)
        if (folded == module.name)
            return &module;
    return nullptr;
}

const BuiltinModule* builtin_module_of(HMODULE handle) {
    for (const BuiltinModule& module : modules)
        if (reinterpret_cast<const void*>(handle) == static_cast<const void*>(&module))
            return &module;
    return nullptr;
}

} // namespace skinwin32::kernel32

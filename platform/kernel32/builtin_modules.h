// The libraries that our platform provides itself, so that LoadLibraryW and GetProcAddress find them
// without a host library of that name.
#pragma once
#include "win32/types.h"

namespace skinwin32::kernel32 {

struct BuiltinExport {
    const char* name;
    FARPROC address; // null while the library lacks the function
};

struct BuiltinModule {
    const char* name; // lower case, without ".dll"
    const BuiltinExport* exports;
    int exportCount;
    bool alwaysLoaded; // resident in every process (GetModuleHandleW finds it without LoadLibraryW)
};

// The module for a library name ("MsImg32.dll", "msimg32", "C:\\x\\msimg32.dll"), or null.
const BuiltinModule* find_builtin_module(const char* name);
// The module a handle stands for, or null when the handle is not a built-in module.
const BuiltinModule* builtin_module_of(HMODULE handle);

} // namespace skinwin32::kernel32

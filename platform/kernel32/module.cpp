// Modules: the executable, the built-in libraries and host libraries opened with dlopen.
#include "platform/common/utf_convert.h"
#include "platform/kernel32/builtin_modules.h"
#include "platform/kernel32/kernel32_private.h"
#include "win32/kernel32.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

using skinwin32::kernel32::BuiltinModule;

// The executable's module handle, as the Windows loader's usual image base.
const HMODULE executableModule = reinterpret_cast<HMODULE>(0x400000);

// Guards the map in load_counts(), which is reached only with this lock held. The mutex is not
// recursive, so host_library, which takes it itself, must not be called by code that already holds
// it.
std::mutex moduleLock;
// Load counts of built-in modules and of the host libraries we handed out.
std::map<const void*, int>& load_counts() {
    // Allocated once and never deleted, so the map outlives static destructors that may still free
    // or look up modules during exit.
    static auto* counts = new std::map<const void*, int>;
    return *counts;
}

// A handle is simply the address of the BuiltinModule or the dlopen handle itself, so the same
// pointer value serves as the key in load_counts().
HMODULE as_module(const void* p) {
    return reinterpret_cast<HMODULE>(const_cast<void*>(p));
}

std::u16string executable_path() {
    // Runs once, and the result is kept, including the empty string after a failed readlink.
    // process_start relies on this when it asks for the name early.
    static const std::u16string path = [] {
        char buffer[4096];
        // readlink writes no terminator, so the string is built from the returned length.
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        return n > 0 ? skinwin32::from_host_path(std::string_view(buffer, static_cast<size_t>(n)))
                     : std::u16string();
    }();
    return path;
}

// Built-in names are tried first, so a name that matches one never reaches dlopen.
HMODULE load_library(const std::string& name) {
    if (const BuiltinModule* builtin = skinwin32::kernel32::find_builtin_module(name.c_str())) {
        std::lock_guard<std::mutex> guard(moduleLock);
        ++load_counts()[builtin];
        return as_module(builtin);
    }
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call. RTLD_LOCAL keeps the
    // library's symbols out of global lookup, so they are found through its own handle.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(moduleLock);
    // dlopen returns the same handle for a library that is already open, so repeated loads raise
    // one entry.
    ++load_counts()[library];
    return as_module(library);
}

// The dlopen handle behind a module we handed out, or null.
void* host_library(HMODULE module) {
    std::lock_guard<std::mutex> guard(moduleLock);
    auto found = load_counts().find(module);
    // Built-in modules share the count map, so they are ruled out here; their pointers must not
    // reach dlsym or dlinfo.
    if (found == load_counts().end() || skinwin32::kernel32::builtin_module_of(module))
        return nullptr;
    return module;
}

} // namespace

// Looks a module up without changing its load count, so the caller gets no reference to give back.
HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
    if (!moduleName)
        return executableModule;
    std::string name = skinwin32::to_utf8(moduleName);
    if (const BuiltinModule* builtin = skinwin32::kernel32::find_builtin_module(name.c_str())) {
        std::lock_guard<std::mutex> guard(moduleLock);
        auto found = load_counts().find(builtin);
        if (builtin->alwaysLoaded || (found != load_counts().end() && found->second > 0))
            return as_module(builtin);
    } else {
        // A host library that is loaded already, without loading it.
        void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (library) {
            // A successful RTLD_NOLOAD open still adds a reference, which dlclose drops again.
            // Only libraries in our count map are reported; one the process loaded by other means
            // is treated as not found.
            std::lock_guard<std::mutex> guard(moduleLock);
            bool ours = load_counts().count(library) != 0;
            dlclose(library);
            if (ours)
                return as_module(library);
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// Vista's truncation rule: a buffer that is too small gets as much as fits with a terminator, the result
// is the buffer size and the last error says the buffer was too small.
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    std::u16string path;
    if (!module || module == executableModule) {
        path = executable_path();
    } else if (const BuiltinModule* builtin = skinwin32::kernel32::builtin_module_of(module)) {
        // A built-in module has no file, so its name comes back without a folder.
        path = skinwin32::to_utf16(std::string(builtin->name) + ".dll");
    } else if (void* library = host_library(module)) {
        link_map* map = nullptr;
        if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
            path = skinwin32::to_utf16(map->l_name);
    } else {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (size == 0 || !fileName) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Strictly less, to leave room for the terminator: a path of 10 characters needs a size of 11.
    // With a size of 5, 4 characters and a terminator are written and 5 is returned.
    if (path.size() < size) {
        memcpy(fileName, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
        return static_cast<DWORD>(path.size());
    }
    memcpy(fileName, path.c_str(), (size - 1) * sizeof(WCHAR));
    fileName[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

HMODULE WINAPI LoadLibraryW(LPCWSTR fileName) {
    if (!fileName || !fileName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return load_library(skinwin32::to_utf8(fileName));
}

HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
    if (!fileName || !fileName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The ANSI code page of our platform is UTF-8 (GetACP), so the name goes on unchanged.
    return load_library(fileName);
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
    if (!procName) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // An ordinal arrives as a small integer in the pointer, so it must be caught before anything
    // reads it as a string.
    if (IS_INTRESOURCE(procName)) {
        KERNEL32_FIXME_ONCE("GetProcAddress: exports by ordinal are not supported");
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    FARPROC address = nullptr;
    if (const BuiltinModule* builtin = skinwin32::kernel32::builtin_module_of(module)) {
        for (int i = 0; i < builtin->exportCount; ++i)
            if (strcmp(builtin->exports[i].name, procName) == 0)
                address = builtin->exports[i].address;
    } else if (!module || module == executableModule) {
        // Searches the global scope, which libraries opened by load_library do not join because of
        // RTLD_LOCAL.
        address = reinterpret_cast<FARPROC>(dlsym(RTLD_DEFAULT, procName));
    } else if (void* library = host_library(module)) {
        address = reinterpret_cast<FARPROC>(dlsym(library, procName));
    } else {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (!address)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return address;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    if (module == executableModule)
        return TRUE;
    const BuiltinModule* builtin = skinwin32::kernel32::builtin_module_of(module);
    std::lock_guard<std::mutex> guard(moduleLock);
    auto found = load_counts().find(module);
    if (found == load_counts().end() || found->second <= 0) {
        // An always-loaded module may be freed without a counted load; that succeeds and changes
        // nothing.
        if (builtin && builtin->alwaysLoaded)
            return TRUE;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (--found->second == 0) {
        // Once the entry is gone, host_library no longer accepts the handle.
        load_counts().erase(found);
        if (!builtin)
            dlclose(module);
    }
    return TRUE;
}

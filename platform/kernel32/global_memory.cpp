// Global memory blocks. A fixed block's handle is its data pointer; a movable block's handle is a
// separate record, so its data may move on reallocation while the handle stays. Every live block is
// registered, so a stale or foreign handle is reported instead of being dereferenced.
#include "win32/kernel32.h"
#include "platform/common/fixme.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
    void* data = nullptr;
    SIZE_T size = 0;
    bool movable = false;
    unsigned locks = 0;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<const void*, Block*> byHandle;
    std::unordered_map<const void*, Block*> byData;
};

Registry& registry() {
    static Registry* instance = new Registry; // never destroyed: blocks may be freed during exit
    return *instance;
}

Block* find_locked(Registry& reg, HGLOBAL memory) {
    auto it = reg.byHandle.find(memory);
    return it == reg.byHandle.end() ? nullptr : it->second;
}

void* allocate_bytes(SIZE_T bytes, bool zero) {
    // A fixed block of zero bytes still needs a distinct address to serve as its handle.
    SIZE_T real = bytes ? bytes : 1;
    return zero ? std::calloc(1, real) : std::malloc(real);
}

} // namespace

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    // The other flags (sharing, discarding, compaction hints) mean nothing to a flat heap; Windows
    // accepts them, and so do we.
    auto* block = new Block;
    block->movable = (flags & GMEM_MOVEABLE) != 0;
    block->size = bytes;
    // A movable block of zero bytes is a "discarded" block: it has a handle but no data to lock.
    if (!block->movable || bytes) {
        block->data = allocate_bytes(bytes, (flags & GMEM_ZEROINIT) != 0);
        if (!block->data) {
            delete block;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    HGLOBAL handle = block->movable ? static_cast<HGLOBAL>(block) : static_cast<HGLOBAL>(block->data);
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.byHandle[handle] = block;
    if (block->data)
        reg.byData[block->data] = block;
    return handle;
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    Block* block = find_locked(reg, memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (flags & GMEM_MODIFY) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            std::fprintf(stderr, "FIXME: GlobalReAlloc with GMEM_MODIFY does not change block flags\n");
        }
        return memory;
    }
    // A fixed block may only move when the caller allows it; growing in place is not something a
    // plain heap can promise, so a fixed block grows only with GMEM_MOVEABLE.
    if (!block->movable && bytes > block->size && !(flags & GMEM_MOVEABLE)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* data = std::realloc(block->data, bytes ? bytes : 1);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if ((flags & GMEM_ZEROINIT) && bytes > block->size)
        std::memset(static_cast<char*>(data) + block->size, 0, bytes - block->size);
    if (block->data)
        reg.byData.erase(block->data);
    reg.byData[data] = block;
    HGLOBAL handle = memory;
    if (!block->movable) {
        reg.byHandle.erase(memory);
        handle = data;
        reg.byHandle[handle] = block;
    }
    block->data = data;
    block->size = bytes;
    return handle;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
    if (!memory)
        return nullptr;
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    Block* block = find_locked(reg, memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    reg.byHandle.erase(memory);
    if (block->data)
        reg.byData.erase(block->data);
    std::free(block->data);
    delete block;
    return nullptr;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    Block* block = find_locked(reg, memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!block->movable)
        return block->data;
    if (!block->data) {
        SetLastError(ERROR_DISCARDED);
        return nullptr;
    }
    if (block->locks < 0xFF)
        ++block->locks;
    return block->data;
}

// Windows keeps no lock count for fixed blocks: unlocking one always reports "still locked".
BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    Block* block = find_locked(reg, memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!block->movable)
        return TRUE;
    if (!block->locks) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    --block->locks;
    if (!block->locks) {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    return TRUE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    Block* block = find_locked(reg, memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return block->size;
}

HGLOBAL WINAPI GlobalHandle(LPCVOID pointer) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto it = reg.byData.find(pointer);
    if (it == reg.byData.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Block* block = it->second;
    return block->movable ? static_cast<HGLOBAL>(block) : static_cast<HGLOBAL>(block->data);
}

UINT WINAPI GlobalFlags(HGLOBAL memory) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    Block* block = find_locked(reg, memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return GMEM_INVALID_HANDLE;
    }
    UINT flags = block->locks & 0xFFu;
    if (block->movable && !block->data)
        flags |= 0x4000u; // GMEM_DISCARDED
    return flags;
}

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
    if (flags & GMEM_MOVEABLE) {
        SKINWIN32_FIXME_ONCE("kernel32", "LocalAlloc: movable local blocks");
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return GlobalAlloc(flags, bytes);
}

HLOCAL WINAPI LocalFree(HLOCAL memory) {
    return GlobalFree(memory);
}

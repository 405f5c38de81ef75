// COM initialisation per thread, task memory and the interface identifiers of the subset.
#include "win32/ole32.h"
#include "win32/kernel32.h"

#include <cstdlib>

// Defines the interface identifiers that stream code compares against, keeps a per-thread count of
// COM initialisations, and maps task memory onto the C heap. Initialisation touches only
// thread-local state, so it needs no lock.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_ISequentialStream = {
    0x0c733a30, 0x2a1c, 0x11ce, {0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44, 0x77, 0x3d}};
const IID IID_IStream = {0x0000000c, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {
// Each thread counts its initialisations; the first one fixes the thread's model.
thread_local unsigned initCount = 0;
thread_local DWORD threadModel = 0;
} // namespace

HRESULT WINAPI CoInitializeEx(LPVOID reserved, DWORD model) {
    if (reserved)
        return E_INVALIDARG;
    DWORD apartment = model & COINIT_APARTMENTTHREADED;
    if (initCount) {
        // A refused call is not counted and so needs no CoUninitialize, while S_FALSE below is
        // counted and does.
        if (apartment != threadModel)
            return RPC_E_CHANGED_MODE;
        ++initCount;
        return S_FALSE;
    }
    threadModel = apartment;
    initCount = 1;
    return S_OK;
}

HRESULT WINAPI CoInitialize(LPVOID reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

void WINAPI CoUninitialize() {
    if (initCount)
        --initCount;
}

LPVOID WINAPI CoTaskMemAlloc(SIZE_T bytes) {
    // A request for zero bytes still asks for one, so null means only that memory ran out.
    return std::malloc(bytes ? bytes : 1);
}

LPVOID WINAPI CoTaskMemRealloc(LPVOID memory, SIZE_T bytes) {
    return std::realloc(memory, bytes ? bytes : 1);
}

void WINAPI CoTaskMemFree(LPVOID memory) {
    std::free(memory);
}

// The library's own heap, used by callers for blocks the library may later free and vice versa.
#include "platform/gdiplus/gdiplus_private.h"

#include <cstdlib>

void* WINAPI GdipAlloc(size_t size) {
    return std::malloc(size ? size : 1);
}

void WINAPI GdipFree(void* pointer) {
    std::free(pointer);
}

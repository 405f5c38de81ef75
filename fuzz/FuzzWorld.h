// The drawing world of the fuzz targets that paint: a paint manager with no window (invalidation and
// post-paint lists only) and a 32-bit surface selected into a memory DC, with small images under names the
// input can hit.
#pragma once

#include "engine/manager/PaintManagerUI.h"

#include <cstddef>
#include <cstdint>

namespace SkinFuzz {

class DrawingWorld {
public:
    DrawingWorld(int width, int height);
    ~DrawingWorld();
    DrawingWorld(const DrawingWorld&) = delete;
    DrawingWorld& operator=(const DrawingWorld&) = delete;

    // Puts an image of `cx` x `cy` pixels, every one `pixel` (0xAARRGGBB as stored), into the manager's
    // cache under `name`.
    void AddImage(LPCWSTR name, int cx, int cy, uint32_t pixel, bool alpha);

    SkinUI::CPaintManagerUI manager;
    HDC dc = NULL;

private:
    HBITMAP surface = NULL;
    HGDIOBJ oldBitmap = NULL;
};

// Image names become file paths when they are not cached. A target skips an input whose text holds one of
// `forbidden` (the path separators, and where a drive could be named ':'), which keeps the fuzzer away from
// the file system beyond its working folder.
bool HoldsAny(const uint8_t* text, size_t size, const char* forbidden);

// The process's one world, made at the first call with that call's size (later calls get the same world):
// a target asks for it in LLVMFuzzerInitialize, so that what it allocates is not taken for a leak of the
// first input.
DrawingWorld& World(int width, int height);

} // namespace SkinFuzz

// The fuzz targets' drawing world: the surface, and the images they put into the manager's cache.
#include "fuzz/FuzzWorld.h"

#include "engine/render/RenderEngine.h"

#include <cstring>

namespace SkinFuzz {

// Provides a memory surface to paint on and fills the manager's cache with single-colour images.
// The constructor keeps the bitmap that the surface displaces; the destructor selects it back
// before deleting the DC and the surface. World shares one instance between its callers.
DrawingWorld::DrawingWorld(int width, int height) {
    BYTE* bits = nullptr;
    surface = SkinUI::CRenderEngine::CreateBitmap(NULL, width, height, &bits);
    dc = ::CreateCompatibleDC(NULL);
    oldBitmap = ::SelectObject(dc, surface);
}

DrawingWorld::~DrawingWorld() {
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
    ::DeleteObject(surface);
}

void DrawingWorld::AddImage(LPCWSTR name, int cx, int cy, uint32_t pixel, bool alpha) {
    BYTE* pixels = nullptr;
    HBITMAP bitmap = SkinUI::CRenderEngine::CreateBitmap(NULL, cx, cy, &pixels);
    for (int i = 0; pixels != nullptr && i < cx * cy; ++i)
        std::memcpy(pixels + i * 4, &pixel, 4);
    manager.AddImage(name, bitmap, cx, cy, alpha);
}

// Zero bytes are skipped because strchr would match them against the terminator of the forbidden
// list. Testing single bytes also covers UTF-16 input, where '/' is 2F 00.
bool HoldsAny(const uint8_t* text, size_t size, const char* forbidden) {
    for (size_t i = 0; i < size; ++i)
        if (text[i] != 0 && std::strchr(forbidden, text[i]) != nullptr)
            return true;
    return false;
}

DrawingWorld& World(int width, int height) {
    static DrawingWorld world(width, height);
    return world;
}

} // namespace SkinFuzz

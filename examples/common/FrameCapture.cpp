// The window's pixels as a PNG file: a snapshot of what the control tree paints (the engine's
// GenerateBitmap), so that the picture is the same whichever display shows the window, written with the
// package's PNG writer.
#include "FrameCapture.h"

#include "engine/controls/ControlUI.h"
#include "engine/render/RenderEngine.h"
#include "imaging/PngFile.h"

#include <cstdint>
#include <vector>

bool WriteWindowFrame(SkinUI::CPaintManagerUI& manager, const char* path) {
    SkinUI::CControlUI* root = manager.GetRoot();
    RECT client = {};
    if (root == nullptr || !::GetClientRect(manager.GetPaintWindow(), &client))
        return false;
    HBITMAP snapshot = SkinUI::CRenderEngine::GenerateBitmap(&manager, root, client);
    if (snapshot == NULL)
        return false;
    // The snapshot's pixels as 32-bit words 0xAARRGGBB, rows top to bottom.
    const int width = client.right, height = client.bottom;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    const bool read = ::GetDIBits(manager.GetPaintDC(), snapshot, 0, height, pixels.data(), &info,
                                  DIB_RGB_COLORS) == height;
    ::DeleteObject(snapshot);
    // The window shows opaque: alpha means nothing where GDI drew, so it is written as 255.
    return read && SkinUI::Imaging::WritePngPixels(path, pixels.data(), width, height, width,
                                                   SkinUI::Imaging::PngAlpha::kOpaque);
}

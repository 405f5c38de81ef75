// The window's pixels as a PNG file: the control tree painted into a DIB section of its own, so that the
// picture is the same whichever display shows the window.
#include "FrameCapture.h"

#include "engine/controls/ControlUI.h"

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Renders the control tree into a memory bitmap and turns its pixels into a PNG. WriteWindowFrame
// takes the client size, paints, and hands the raw rows to EncodePng, which compresses them and
// assembles the chunks through PutChunk and PutBigEndian. The whole image is built in memory
// before the output is opened, so a failed encode leaves an existing file at that path untouched.
void PutBigEndian(std::string& out, unsigned long value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length field counts the data alone, but the CRC covers type and data, hence the joined body.
// Empty data, as for IEND, gives length 0 and a 12-byte chunk.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<unsigned long>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBigEndian(out, crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
}

// Top-down BGRX rows to an 8-bit RGB PNG.
std::string EncodePng(const BYTE* bgrx, int width, int height) {
    std::string rows;
    // One filter byte plus three bytes per pixel: a width of 2 gives 7 bytes a row.
    rows.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        rows.push_back(0); // filter: none
        const BYTE* p = bgrx + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, p += 4) {
            // Pixels lie in memory as blue, green, red, unused, so reading backwards from index 2
            // gives PNG's RGB order.
            rows.push_back(static_cast<char>(p[2]));
            rows.push_back(static_cast<char>(p[1]));
            rows.push_back(static_cast<char>(p[0]));
        }
    }
    // This is the worst-case size; compress replaces it with the real length, to which the buffer
    // is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                 reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size())) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::string header;
    PutBigEndian(header, static_cast<unsigned long>(width));
    PutBigEndian(header, static_cast<unsigned long>(height));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter set, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

} // namespace

bool WriteWindowFrame(SkinUI::CPaintManagerUI& manager, const char* path) {
    SkinUI::CControlUI* root = manager.GetRoot();
    RECT client = {};
    if (root == nullptr || !::GetClientRect(manager.GetPaintWindow(), &client) || client.right <= 0 ||
        client.bottom <= 0)
        return false;
    const int width = client.right;
    const int height = client.bottom;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (bitmap == NULL)
        return false;
    HDC dc = ::CreateCompatibleDC(manager.GetPaintDC());
    HGDIOBJ previous = ::SelectObject(dc, bitmap);
    root->DoPaint(dc, client);
    ::GdiFlush();
    // GDI may batch drawing, so the flush has to come before this direct read, and the bitmap that
    // owns the bits must outlive it.
    const std::string png = EncodePng(static_cast<const BYTE*>(bits), width, height);
    ::SelectObject(dc, previous);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);

    FILE* file = png.empty() ? nullptr : std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing comes first so that it happens even after a short write; it also flushes buffered
    // data, so its failure counts.
    return std::fclose(file) == 0 && written;
}

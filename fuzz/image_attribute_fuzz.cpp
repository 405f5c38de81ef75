// Fuzz entry for image attribute strings: any text parsed, loaded through a paint manager's cache of small
// images, modified and drawn into a small surface with item and paint rectangles taken from the input.
#include "engine/render/ImageAttribute.h"
#include "engine/render/RenderEngine.h"
#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzText.h"
#include "fuzz/FuzzWorld.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const int kWidth = 64;
const int kHeight = 48;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Byte 0: flags (bit 0 UTF-16 text, bit 1 layered window, bit 2 modify after load); bytes 1-4: item
    // rectangle, bytes 5-8: paint rectangle (each a signed byte); the rest: the attribute string, and after
    // a '|' the modifier.
    SkinFuzz::WriteSeedsIfAsked({
        {"bare.txt", std::string("\x00\x01\x01\x30\x20\x00\x00\x40\x30", 9) + "a"},
        {"nine.txt", std::string("\x02\x00\x00\x3C\x2C\x00\x00\x40\x30", 9) +
                         "file='a' corner='2,1,2,1' dest='1,1,50,40' source='0,0,7,5' fade='200'"},
        {"tiled.txt", std::string("\x00\xFC\xFC\x40\x30\x08\x08\x20\x20", 9) +
                          "file='a' xtiled='true' ytiled='true' hole='false' mask='#FF336699'"},
        {"modify.txt",
         std::string("\x06\x00\x00\x40\x30\x00\x00\x40\x30", 9) +
             "file='c' ytiled='true' restype='' corner='-5,99999999999,3,3'|file='b' dest='2,2,9,9'"},
        {"broken.txt",
         std::string("\x00\x00\x00\x40\x30\x00\x00\x40\x30", 9) + "file='a' dest='1,2 source='x"},
    });
    // Images of a few shapes, opaque and translucent, under short names the input can hit.
    SkinFuzz::DrawingWorld& world = SkinFuzz::World(kWidth, kHeight);
    world.AddImage(UITEXT("a"), 7, 5, 0xFF336699, false);
    world.AddImage(UITEXT("b"), 1, 1, 0x80402010, true);
    world.AddImage(UITEXT("c"), 40, 3, 0xFFFFFFFF, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9 || size > 4096)
        return 0;
    if (SkinFuzz::HoldsAny(data + 9, size - 9, "/\\"))
        return 0;
    SkinFuzz::DrawingWorld& world = SkinFuzz::World(kWidth, kHeight);
    const uint8_t flags = data[0];
    const RECT item = {static_cast<int8_t>(data[1]), static_cast<int8_t>(data[2]),
                       static_cast<int8_t>(data[3]), static_cast<int8_t>(data[4])};
    const RECT paint = {static_cast<int8_t>(data[5]), static_cast<int8_t>(data[6]),
                        static_cast<int8_t>(data[7]), static_cast<int8_t>(data[8])};
    std::vector<WCHAR> text = SkinFuzz::Text(data + 9, size - 9, flags & 1);
    std::vector<WCHAR> modifier;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '|') {
            modifier.assign(text.begin() + static_cast<std::ptrdiff_t>(i) + 1, text.end());
            text[i] = 0;
            break;
        }
    }
    world.manager.SetUseLayeredWindow((flags & 2) != 0);
    SkinUI::CImageAttribute image;
    image.SetAttributeString(text.data());
    image.LoadImageW(&world.manager);
    if ((flags & 4) && !modifier.empty())
        image.ModifyAttribute(modifier.data());
    SkinUI::CRenderEngine::DrawImage(world.dc, &world.manager, item, paint, image);
    // Drawn again after a copy, as controls copy their attributes.
    SkinUI::CImageAttribute copy(image);
    copy.LoadImageW(&world.manager);
    SkinUI::CRenderEngine::DrawImage(world.dc, &world.manager, item, paint, copy);
    return 0;
}

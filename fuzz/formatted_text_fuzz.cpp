// Fuzz entry for formatted text: any text read for its tags, laid out and drawn into a small surface, with
// the flags, rectangle and link capacity taken from the input, on both text paths (GDI+ and GDI).
#include "engine/render/FormattedTextReader.h"
#include "engine/render/RenderEngine.h"
#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzText.h"
#include "fuzz/FuzzWorld.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const int kWidth = 96;
const int kHeight = 48;
const int kLinkSlots = 4;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Byte 0: flags (bit 0 UTF-16 text, bit 1 layered window); bytes 1-2: the DrawText flags (low byte
    // first); bytes 3-6: the rectangle (each a signed byte); byte 7: the link capacity (0 to 4, and 255 for
    // no arrays); the rest: the text.
    SkinFuzz::WriteSeedsIfAsked({
        {"styles.txt", std::string("\x02\x24\x00\x02\x02\x5E\x2E\x04", 8) +
                           "plain <b>bold</b> {i}it{/i} <u>u</u> <s>sel</s> <c #FF0000>red</c> <f 0>f0</f>"},
        {"links.txt", std::string("\x00\x01\x80\x00\x00\x30\x30\x02", 8) +
                          "<a one>aaa bbb ccc</a> <a>two</a><n><a three>x</a>"},
        {"blocks.txt",
         std::string("\x02\x0A\x04\x00\x00\x60\x30\x04", 8) +
             "<p 3>para</p><p>two <y 20>tall</y> <x 9999> {i file='a' dest='0,0,9,9'}{i res='b'}"},
        {"raw.txt",
         std::string("\x00\x20\x00\xF0\xF0\x10\x10\xFF", 8) + "<r><b>{b}</r>{r}</r>{/r}<b <c #12>"},
        {"wide.txt", std::string("\x03\x00\x00\x00\x00\x20\x30\x03", 8) +
                         std::string("<\0b\0>\0\x38\x6E\x0F\x62\x20\0\x3D\xD8\x00\xDE<\0/\0b\0>\0", 24)},
    });
    // A font and a small image the input can name; further fonts are the variants the text asks for.
    SkinFuzz::DrawingWorld& world = SkinFuzz::World(kWidth, kHeight);
    world.manager.AddFont(UITEXT("DejaVu Sans"), 12, false, false, false);
    world.AddImage(UITEXT("a"), 6, 4, 0x80808080, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8 || size > 4096)
        return 0;
    if (SkinFuzz::HoldsAny(data + 8, size - 8, "/\\"))
        return 0;
    SkinFuzz::DrawingWorld& world = SkinFuzz::World(kWidth, kHeight);
    const uint8_t flags = data[0];
    const UINT style = static_cast<UINT>(data[1] | data[2] << 8);
    RECT rc = {static_cast<int8_t>(data[3]), static_cast<int8_t>(data[4]), static_cast<int8_t>(data[5]),
               static_cast<int8_t>(data[6])};
    std::vector<WCHAR> text = SkinFuzz::Text(data + 8, size - 8, flags & 1);
    world.manager.SetUseLayeredWindow((flags & 2) != 0);

    SkinUI::formatted_text::ReadMarkup(text.data());

    RECT rects[kLinkSlots + 1];
    SkinUI::CUIString texts[kLinkSlots + 1];
    const bool arrays = data[7] != 0xFF;
    int count = arrays ? data[7] % (kLinkSlots + 1) : 7;
    const int capacity = count;
    SkinUI::CRenderEngine::DrawHtmlText(world.dc, &world.manager, rc, text.data(), 0xFF336699,
                                        arrays ? rects : nullptr, arrays ? texts : nullptr, count, style);
    if (count < 0 || (arrays && count > capacity) || (!arrays && count != 0))
        __builtin_trap();
    return 0;
}

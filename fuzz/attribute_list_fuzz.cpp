// Fuzz entry for attribute lists: arbitrary text applied with ApplyAttributeList to a small tree (a plain
// control, a container or one of the box layouts at the root, with a layout or tab layout and a leaf below:
// a plain control, button, option, check box, Text or slider), which is then laid out in a rectangle taken
// from the input, painted, hit-tested, sent a separator drag, scrolled by keys and wheel, sent a thumb drag
// and clicks on the scroll bars the lists asked for, and pressed by mouse and keys. A Text's links are
// moved over and clicked; a slider is dragged past both ends, clicked, keyed and wheeled.
#include "engine/controls/ButtonUI.h"
#include "engine/controls/CheckBoxUI.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/OptionUI.h"
#include "engine/controls/ScrollBarUI.h"
#include "engine/controls/SliderUI.h"
#include "engine/controls/TabLayoutUI.h"
#include "engine/controls/TextUI.h"
#include "engine/controls/VerticalLayoutUI.h"
#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzText.h"
#include "fuzz/FuzzWorld.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kSize = 32;

int32_t Int32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<int32_t>(v);
}

SkinUI::CControlUI* MakeControl(uint8_t kind) {
    switch (kind & 3) {
    case 1:
        return new SkinUI::CContainerUI;
    case 2:
        return new SkinUI::CVerticalLayoutUI;
    case 3:
        return new SkinUI::CHorizontalLayoutUI;
    default:
        return new SkinUI::CControlUI;
    }
}

// The control below the root beside the nested layout.
SkinUI::CControlUI* MakeLeaf(uint8_t kind) {
    switch ((kind >> 3) & 7) {
    case 1:
        return new SkinUI::CButtonUI;
    case 2:
        return new SkinUI::COptionUI;
    case 3:
        return new SkinUI::CCheckBoxUI;
    case 4:
        return new SkinUI::CTextUI;
    case 5:
        return new SkinUI::CSliderUI;
    default:
        return new SkinUI::CControlUI;
    }
}

void Send(SkinUI::CControlUI* control, int type, POINT pt, WORD key = 0) {
    SkinUI::tagTEventUI event = {};
    event.type = type;
    event.mousePoint = pt;
    event.keyCode = key;
    control->Event(event);
}

// Pointer positions near the target's edges, kept inside the 32-bit range.
POINT Near(const RECT& r, int64_t offset) {
    auto clamp = [](int64_t v) {
        return static_cast<LONG>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    return POINT{clamp(int64_t(r.right) + offset), clamp(int64_t(r.bottom) + offset)};
}

SkinUI::CControlUI* Accept(SkinUI::CControlUI* control, LPVOID) {
    return control;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Byte 0: bits 0-1 the root's kind (plain, container, vertical, horizontal), bit 2 UTF-16 text, bits 3-5
    // the leaf's kind (plain, button, option, check box, Text, slider), bit 6 a tab layout as the nested
    // layout; bytes
    // 1-16: the root's rectangle (four little-endian 32-bit integers); the rest: up to three attribute
    // lists separated by '|', for the root, the nested layout and the plain child.
    auto head = [](uint8_t flags, int32_t l, int32_t t, int32_t r, int32_t b) {
        std::string s(1, static_cast<char>(flags));
        for (int32_t v : {l, t, r, b})
            s.append(reinterpret_cast<const char*>(&v), 4);
        return s;
    };
    SkinFuzz::WriteSeedsIfAsked({
        {"vertical.txt", head(2, 0, 0, 32, 32) + "bkcolor=\"#ff3ed161\" inset=\"1,2,3,4\" childpadding=\"2\"|"
                                                 "height=\"8\" bordersize=\"1\" bordercolor=\"#ffffffff\"|"
                                                 "padding=\"5,6\" minheight=\"50\" maxheight=\"20\""},
        {"float.txt", head(1, -5, -5, 40, 40) + "mousechild=\"false\"|float=\"true\" pos=\"-100,10,-20,30\" "
                                                "relativepos=\"50,0,10,20\"|visible=\"TRUE\""},
        {"separator.txt", head(3, 0, 0, 32, 32) + "sepwidth=\"-4\" sepimm=\"true\"|sepheight=\"3\"|"
                                                  "width=\"-5\" borderround=\"4,4\" bkcolor2=\"#80ff0000\""},
        {"huge.txt", head(2, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX) +
                         "pos=\"-2147483648,0,2147483647,99999999999\" childpadding=\"2147483647\"|"
                         "height=\"99999999999\" maxheight=\"2147483647\" padding=\"2147483647,,,\"|"
                         "width=\"1,2,,\" bordersize=\"1,2,,\" bkcolor=\" #zzzzzz\""},
        {"broken.txt", head(0, 3, 3, 1, 1) + "width=\"5\"height=\"6\" =\"\" text=\"a<n>b|tooltip=\"x"},
        {"scroll.txt", head(2, 0, 0, 32, 32) +
                           "vscrollbar=\"true\" scrollstepsize=\"3\" hscrollbar=\"true\" "
                           "hscrollbarstyle=\"height=4\"|height=\"90\" hscrollbar=\"true\"|"
                           "width=\"70\" height=\"30\""},
        {"text.txt", head(2 | (4 << 3), 0, 0, 32, 32) +
                         "|height=\"4\"|showhtml=\"true\" autocalcheight=\"true\" "
                         "text=\"{a x}ab{/a} cd {a}ef gh{/a}\" valign=\"bottom\""},
        {"option.txt", head(2 | (2 << 3) | 64, 0, 0, 32, 32) +
                           "bkcolor=\"#ff000000\"|selectedid=\"5\"|group=\"g\" selected=\"true\" "
                           "selectedbkcolor=\"#ff00ff00\" pushedbkcolor=\"#ff0000ff\" handcursor=\"true\" "
                           "bindtablayoutname=\"t\" bindtabindex=\"-7\""},
        {"button.txt", head(1 | (1 << 3), 0, 0, 32, 32) +
                           "||hotbkcolor=\"#ff111111\" pushedimage=\"file='x.png'\" hotforeimage=\"y\" "
                           "disabledbkcolor=\"#80ffffff\" hottextcolor=\"#123456\" text=\"go\""},
        {"slider.txt", head(2 | (5 << 3), 0, 0, 32, 32) +
                           "|height=\"4\"|min=\"-2147483648\" max=\"2147483647\" "
                           "value=\"9\" thumbsize=\"8,40\" thumbcolor=\"#ffffffff\" "
                           "forecolor=\"#ff3ed161\" step=\"2147483647\""},
        {"slider_upright.txt", head(1 | (5 << 3), 0, 0, 32, 32) +
                                   "||hor=\"false\" min=\"5\" max=\"-5\" "
                                   "thumbsize=\"-1,99999999999\" isstretchfore=\"true\""},
        {"scrollrow.txt", head(3, 0, 0, 32, 32) +
                              "hscrollbar=\"true\" vscrollbar=\"true\"|width=\"2147483647\" "
                              "maxwidth=\"2147483647\"|"},
    });
    SkinFuzz::World(kSize, kSize);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 17 || size > 4096)
        return 0;
    if (SkinFuzz::HoldsAny(data + 17, size - 17, "/\\:"))
        return 0;
    SkinFuzz::DrawingWorld& world = SkinFuzz::World(kSize, kSize);
    const uint8_t flags = data[0];
    const RECT rect = {Int32(data + 1), Int32(data + 5), Int32(data + 9), Int32(data + 13)};
    std::vector<WCHAR> text = SkinFuzz::Text(data + 17, size - 17, (flags & 4) != 0);

    // Split into the three lists.
    std::vector<const WCHAR*> lists = {text.data()};
    for (size_t i = 0; i + 1 < text.size() && lists.size() < 3; ++i) {
        if (text[i] == '|') {
            text[i] = 0;
            lists.push_back(&text[i + 1]);
        }
    }

    std::unique_ptr<SkinUI::CControlUI> root(MakeControl(flags));
    auto* container = static_cast<SkinUI::CContainerUI*>(root->GetInterface(UITEXT("Container")));
    SkinUI::CVerticalLayoutUI* nested = nullptr;
    SkinUI::CControlUI* leaf = nullptr;
    if (container != nullptr) {
        nested = (flags & 64) != 0 ? new SkinUI::CTabLayoutUI : new SkinUI::CVerticalLayoutUI;
        leaf = MakeLeaf(flags);
        if ((flags & 64) != 0)
            nested->Add(new SkinUI::CControlUI);
        nested->Add(new SkinUI::CControlUI);
        container->Add(nested);
        container->Add(leaf);
    }
    root->SetManager(&world.manager, nullptr, true);
    root->ApplyAttributeList(lists[0]);
    if (nested != nullptr && lists.size() > 1)
        nested->ApplyAttributeList(lists[1]);
    if (leaf != nullptr && lists.size() > 2)
        leaf->ApplyAttributeList(lists[2]);

    root->SetPos(rect);
    root->SetPos(root->GetPos()); // again, as a later layout pass would (float and relative placement)
    root->DoPaint(world.dc, RECT{0, 0, kSize, kSize});

    POINT pt = {rect.left / 2 + rect.right / 2, rect.top / 2 + rect.bottom / 2};
    root->FindControl(&Accept, &pt,
                      SkinUI::FINDFLAG_HITTEST | SkinUI::FINDFLAG_VISIBLE | SkinUI::FINDFLAG_ENABLED);
    root->FindControl(&Accept, &pt,
                      SkinUI::FINDFLAG_HITTEST | SkinUI::FINDFLAG_LAST_CHILD_FIRST |
                          SkinUI::FINDFLAG_SELF_FIRST);

    // A Text's links: the mouse over each piece, a click on it, the cursor asked for, and away.
    if (auto* text =
            leaf != nullptr ? static_cast<SkinUI::CTextUI*>(leaf->GetInterface(UITEXT("Text"))) : nullptr) {
        const std::vector<SkinUI::formatted_text::LinkPiece> pieces = text->GetLinkPieces();
        for (const auto& piece : pieces) {
            const POINT at = {piece.rect.left, piece.rect.top};
            for (int type : {SkinUI::EventMouseEnter, SkinUI::EventMouseMove, SkinUI::EventSetCursor,
                             SkinUI::EventButtonDown, SkinUI::EventButtonUp, SkinUI::EventDoubleClick})
                Send(text, type, at);
            text->GetLinkContent(piece.link);
        }
        Send(text, SkinUI::EventMouseLeave, pt);
        root->DoPaint(world.dc, RECT{0, 0, kSize, kSize});
    }
    // The slider: its thumb dragged past both ends, the track pressed on both sides, keys and the wheel.
    if (auto* slider = leaf != nullptr ? static_cast<SkinUI::CSliderUI*>(leaf->GetInterface(UITEXT("Slider")))
                                       : nullptr) {
        const RECT thumb = slider->GetThumbRect();
        const RECT r = slider->GetPos();
        Send(slider, SkinUI::EventButtonDown, POINT{thumb.left, thumb.top});
        Send(slider, SkinUI::EventMouseMove, Near(r, 1000));
        Send(slider, SkinUI::EventMouseMove, Near(r, -100000));
        Send(slider, SkinUI::EventButtonUp, Near(r, INT32_MAX));
        for (const POINT pt : {POINT{r.left, r.top}, Near(r, -1)}) {
            Send(slider, SkinUI::EventButtonDown, pt);
            Send(slider, SkinUI::EventButtonUp, pt);
        }
        for (WCHAR key : {VK_END, VK_PRIOR, VK_RIGHT, VK_HOME, VK_NEXT, VK_LEFT, VK_UP, VK_DOWN}) {
            SkinUI::tagTEventUI event = {};
            event.type = SkinUI::EventKeyDown;
            event.keyCode = key;
            slider->Event(event);
        }
        for (WPARAM direction : {0, 1, 2}) {
            SkinUI::tagTEventUI event = {};
            event.type = SkinUI::EventScrollWheel;
            event.wParam = direction;
            slider->Event(event);
        }
        root->DoPaint(world.dc, RECT{0, 0, kSize, kSize});
    }
    // The leaf pressed by the mouse inside, dragged out and back, by Space and Return, then disabled.
    if (leaf != nullptr) {
        const RECT r = leaf->GetPos();
        const POINT inside = {r.left, r.top};
        Send(leaf, SkinUI::EventMouseEnter, inside);
        Send(leaf, SkinUI::EventButtonDown, inside);
        Send(leaf, SkinUI::EventMouseMove, Near(r, 5));
        Send(leaf, SkinUI::EventMouseMove, inside);
        Send(leaf, SkinUI::EventButtonUp, inside);
        Send(leaf, SkinUI::EventSetFocus, inside);
        Send(leaf, SkinUI::EventKeyDown, inside, VK_SPACE);
        root->DoPaint(world.dc, RECT{0, 0, kSize, kSize});
        Send(leaf, SkinUI::EventKeyUp, inside, VK_SPACE);
        Send(leaf, SkinUI::EventKeyDown, inside, VK_RETURN);
        Send(leaf, SkinUI::EventSetCursor, inside);
        leaf->SetEnabled(false);
        root->DoPaint(world.dc, RECT{0, 0, kSize, kSize});
        Send(leaf, SkinUI::EventMouseLeave, inside);
    }

    // A separator drag on every layout, from the far edges of the root.
    SkinUI::CControlUI* targets[] = {root.get(), nested};
    for (SkinUI::CControlUI* target : targets) {
        if (target == nullptr)
            continue;
        const RECT r = target->GetPos();
        const POINT corner = Near(r, -1);
        Send(target, SkinUI::EventButtonDown, corner);
        Send(target, SkinUI::EventMouseMove, Near(r, 2));
        Send(target, SkinUI::EventMouseMove, Near(r, -8));
        target->DoPostPaint(world.dc, RECT{0, 0, kSize, kSize});
        Send(target, SkinUI::EventButtonUp, corner);
    }
    // Scrolling: keys and the wheel on the containers, then every bar's parts pressed and its thumb dragged.
    for (SkinUI::CControlUI* target : targets) {
        auto* scroller = target != nullptr
                             ? static_cast<SkinUI::CContainerUI*>(target->GetInterface(UITEXT("Container")))
                             : nullptr;
        if (scroller == nullptr)
            continue;
        for (WCHAR key : {VK_NEXT, VK_END, VK_DOWN, VK_PRIOR, VK_HOME, VK_UP}) {
            SkinUI::tagTEventUI event = {};
            event.type = SkinUI::EventKeyDown;
            event.keyCode = key;
            scroller->Event(event);
        }
        for (WPARAM direction : {1, 0, 2}) {
            SkinUI::tagTEventUI event = {};
            event.type = SkinUI::EventScrollWheel;
            event.wParam = direction;
            scroller->Event(event);
        }
        for (SkinUI::CScrollBarUI* bar :
             {scroller->GetVerticalScrollBar(), scroller->GetHorizontalScrollBar()}) {
            if (bar == nullptr)
                continue;
            for (const RECT& part : {bar->GetButton1Rect(), bar->GetButton2Rect(), bar->GetTrackRect()}) {
                Send(bar, SkinUI::EventButtonDown, POINT{part.left, part.top});
                Send(bar, SkinUI::EventButtonUp, POINT{part.left, part.top});
            }
            const RECT thumb = bar->GetThumbRect();
            Send(bar, SkinUI::EventButtonDown, POINT{thumb.left, thumb.top});
            Send(bar, SkinUI::EventMouseMove, Near(thumb, 5));
            Send(bar, SkinUI::EventMouseMove, Near(thumb, -1000));
            Send(bar, SkinUI::EventButtonUp, Near(thumb, 0));
        }
        root->DoPaint(world.dc, RECT{0, 0, kSize, kSize});
    }
    world.manager.RemovePostPaint(root.get());
    if (nested != nullptr)
        world.manager.RemovePostPaint(nested);
    root->SetVisible(false);
    root->SetEnabled(false);
    root->SetManager(nullptr, nullptr, false);
    return 0;
}

// The slider driven as a user drives it: drags of the thumb (past both ends, inside and outside the
// window, released anywhere), clicks on the track, keys, the wheel, and none of it while disabled or
// hidden; the notifications each sends, the value after it, and the thumb's pixels.
#include "controls/SkinWindow.h"
#include "engine/controls/SliderUI.h"
#include "support/GdiplusTestSupport.h"

#include <climits>
#include <functional>

namespace {

using controls_test::Joined;
using controls_test::SkinWindow;
using controls_test::W;
using namespace SkinUI;

// A horizontal slider 110 pixels long at x 10..120 with a thumb of 10: the thumb's left edge lies at
// 10 + value for 0..100. A vertical one at y 20..130 (bottom is the minimum): the thumb spans
// 120 - value .. 130 - value. Both start at 50. The window is 300 x 200.
const char kSkin[] =
    "<Window><VerticalLayout>"
    "<Slider name=\"s\" float=\"true\" pos=\"10,10,120,30\" thumbsize=\"10,20\" value=\"50\" %s/>"
    "<Slider name=\"v\" float=\"true\" pos=\"200,20,220,130\" thumbsize=\"20,10\" hor=\"false\" value=\"50\" "
    "%s/>"
    "<Control name=\"other\" float=\"true\" pos=\"250,150,290,190\"/>"
    "</VerticalLayout></Window>";

std::string Skin(const char* attributes) {
    char text[1024];
    std::snprintf(text, sizeof text, kSkin, attributes, attributes);
    return text;
}

CSliderUI* SliderOf(SkinWindow& window, const char* name) {
    return static_cast<CSliderUI*>(window.Find(name)->GetInterface(W("Slider")));
}

using Input = std::function<void(SkinWindow&)>;

struct InputCase {
    const char* name;
    const char* attributes; // of both sliders
    Input input;
    std::vector<std::string> notes;
    int value;   // of the slider the case drives
    bool slider; // false: the vertical one ("v") is driven
};

void RunCases(const std::vector<InputCase>& cases) {
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        SkinWindow window(Skin(c.attributes).c_str());
        ASSERT_NE(window.root(), nullptr);
        // Each case starts with no control focused (the first paint gives the first tab stop the focus).
        window.manager().SetFocus(nullptr);
        window.TakeNotes();
        c.input(window);
        const std::vector<std::string> notes = window.TakeNotes();
        EXPECT_EQ(Joined(notes), Joined(c.notes));
        EXPECT_EQ(SliderOf(window, c.slider ? "s" : "v")->GetValue(), c.value);
        EXPECT_FALSE(SliderOf(window, "s")->IsDragging());
        EXPECT_FALSE(SliderOf(window, "v")->IsDragging());
    }
}

// Grabbing the thumb 5 pixels from its left edge (x 65) keeps that grip: the value is the pointer's x
// less 15. Values past the ends are held there however far the pointer goes, in the window or out of it;
// the release settles the value where the button goes up and reports it against the value at the start.
TEST(Slider, DragsFollowThePointerAndSettleOnRelease) {
    const int b = MK_LBUTTON;
    RunCases({
        {"right and release where the last move was",
         "",
         [](SkinWindow& w) {
             w.Move(65, 20);
             w.Down(65, 20);
             EXPECT_TRUE(w.manager().IsCaptured());
             EXPECT_EQ(::GetCapture(), w.handle());
             EXPECT_TRUE(SliderOf(w, "s")->IsDragging());
             w.Move(75, 20, b);
             w.Move(85, 25, b);
             w.Up(85, 25);
             EXPECT_FALSE(w.manager().IsCaptured());
         },
         {"setfocus s", "movevaluechanged s w=60 l=50", "movevaluechanged s w=70 l=60",
          "valuechanged s w=70 l=50"},
         70,
         true},
        {"released past the last move",
         "",
         [b](SkinWindow& w) {
             w.Down(65, 20);
             w.Move(70, 20, b);
             w.Up(95, 20);
         },
         {"setfocus s", "movevaluechanged s w=55 l=50", "valuechanged s w=80 l=50"},
         80,
         true},
        {"past the maximum inside the window, released on another control",
         "",
         [b](SkinWindow& w) {
             w.Down(65, 20);
             w.Move(200, 20, b);
             w.Move(250, 100, b);
             w.Up(260, 160);
         },
         {"setfocus s", "movevaluechanged s w=100 l=50", "valuechanged s w=100 l=50"},
         100,
         true},
        {"past the maximum outside the window",
         "",
         [b](SkinWindow& w) {
             w.Down(65, 20);
             w.Move(400, 300, b);
             w.Up(500, 20);
         },
         {"setfocus s", "movevaluechanged s w=100 l=50", "valuechanged s w=100 l=50"},
         100,
         true},
        {"past the minimum inside and outside the window",
         "",
         [b](SkinWindow& w) {
             w.Down(65, 20);
             w.Move(12, 20, b);
             w.Move(-50, 20, b);
             w.Move(-500, -30, b);
             w.Up(-500, -30);
         },
         {"setfocus s", "movevaluechanged s l=50", "valuechanged s l=50"},
         0,
         true},
        {"back to the start: no valuechanged",
         "",
         [b](SkinWindow& w) {
             w.Down(65, 20);
             w.Move(80, 20, b);
             w.Move(65, 20, b);
             w.Up(65, 20);
         },
         {"setfocus s", "movevaluechanged s w=65 l=50", "movevaluechanged s w=50 l=65"},
         50,
         true},
        {"a press on the thumb without a move",
         "",
         [](SkinWindow& w) {
             w.Down(60, 10);
             w.Up(60, 10);
         },
         {"setfocus s"},
         50,
         true},
        {"sendmove false reports the release only",
         "sendmove=\"false\"",
         [b](SkinWindow& w) {
             w.Down(65, 20);
             w.Move(75, 20, b);
             EXPECT_EQ(SliderOf(w, "s")->GetValue(), 60);
             w.Move(30, 20, b);
             w.Up(30, 20);
         },
         {"setfocus s", "valuechanged s w=15 l=50"},
         15,
         true},
        // Vertical: the grip is 4 rows above the thumb's bottom (y 75 in 70..80); the value is 125 - y.
        {"vertical up, then past both ends outside the window",
         "",
         [b](SkinWindow& w) {
             w.Down(210, 75);
             w.Move(210, 45, b);
             w.Move(210, -100, b);
             w.Move(150, 500, b);
             w.Up(210, 500);
         },
         {"setfocus v", "movevaluechanged v w=80 l=50", "movevaluechanged v w=100 l=80",
          "movevaluechanged v l=100", "valuechanged v l=50"},
         0,
         false},
        {"vertical released inside",
         "",
         [b](SkinWindow& w) {
             w.Down(210, 75);
             w.Move(210, 100, b);
             w.Up(205, 110);
         },
         {"setfocus v", "movevaluechanged v w=25 l=50", "valuechanged v w=15 l=50"},
         15,
         false},
    });
}

// A press on the track beside the thumb steps towards the pointer, once per press; the thumb (x 60..70)
// takes the press on its own pixels only.
TEST(Slider, TrackPressesStepTowardsThePointer) {
    RunCases({
        {"left of the thumb",
         "",
         [](SkinWindow& w) { w.Click(20, 20); },
         {"setfocus s", "valuechanged s w=49 l=50"},
         49,
         true},
        {"just left of the thumb",
         "",
         [](SkinWindow& w) { w.Click(59, 20); },
         {"setfocus s", "valuechanged s w=49 l=50"},
         49,
         true},
        {"just right of the thumb",
         "",
         [](SkinWindow& w) { w.Click(70, 20); },
         {"setfocus s", "valuechanged s w=51 l=50"},
         51,
         true},
        {"right of the thumb with a step of 30, three times",
         "step=\"30\"",
         [](SkinWindow& w) {
             w.Click(110, 20);
             w.Click(115, 20);
             w.Click(119, 20);
         },
         {"setfocus s", "valuechanged s w=80 l=50", "valuechanged s w=100 l=80"},
         100,
         true},
        {"a double click steps twice",
         "",
         [](SkinWindow& w) { w.DoubleClick(20, 20); },
         {"setfocus s", "valuechanged s w=49 l=50", "valuechanged s w=48 l=49"},
         48,
         true},
        {"moving off the track after a press drags nothing",
         "",
         [](SkinWindow& w) {
             w.Down(20, 20);
             w.Move(100, 20, MK_LBUTTON);
             w.Up(100, 20);
         },
         {"setfocus s", "valuechanged s w=49 l=50"},
         49,
         true},
        {"vertical below the thumb",
         "",
         [](SkinWindow& w) { w.Click(210, 125); },
         {"setfocus v", "valuechanged v w=49 l=50"},
         49,
         false},
        {"vertical above the thumb",
         "",
         [](SkinWindow& w) { w.Click(210, 69); },
         {"setfocus v", "valuechanged v w=51 l=50"},
         51,
         false},
    });
}

// Keys reach the slider with the focus; a page is a tenth of the range (never below a step); keys that
// would leave the range do nothing and report nothing. Up is towards the maximum either way up.
TEST(Slider, KeysAndWheelStep) {
    auto focus = [](SkinWindow& w, const char* name) {
        w.manager().SetFocus(w.Find(name));
        w.TakeNotes();
    };
    RunCases({
        {"arrows",
         "",
         [focus](SkinWindow& w) {
             focus(w, "s");
             for (UINT key : {VK_RIGHT, VK_UP, VK_LEFT, VK_LEFT, VK_DOWN})
                 w.Key(key);
         },
         {"valuechanged s w=51 l=50", "valuechanged s w=52 l=51", "valuechanged s w=51 l=52",
          "valuechanged s w=50 l=51", "valuechanged s w=49 l=50"},
         49,
         true},
        {"home, end and pages",
         "",
         [focus](SkinWindow& w) {
             focus(w, "s");
             for (UINT key :
                  {VK_END, VK_END, VK_RIGHT, VK_PRIOR, VK_NEXT, VK_HOME, VK_HOME, VK_LEFT, VK_NEXT, VK_PRIOR})
                 w.Key(key);
         },
         {"valuechanged s w=100 l=50", "valuechanged s w=90 l=100", "valuechanged s l=90",
          "valuechanged s w=10"},
         10,
         true},
        {"a page is at least a step",
         "max=\"20\" step=\"7\"",
         [focus](SkinWindow& w) {
             focus(w, "s");
             w.Key(VK_NEXT);
             w.Key(VK_PRIOR);
         },
         {"valuechanged s w=13 l=20", "valuechanged s w=20 l=13"},
         20,
         true},
        {"other keys go by",
         "",
         [focus](SkinWindow& w) {
             focus(w, "s");
             for (UINT key : {UINT('A'), UINT(VK_RETURN), UINT(VK_SPACE), UINT(VK_ESCAPE)})
                 w.Key(key);
         },
         {},
         50,
         true},
        {"vertical: up raises the value",
         "",
         [focus](SkinWindow& w) {
             focus(w, "v");
             w.Key(VK_UP);
             w.Key(VK_UP);
             w.Key(VK_DOWN);
         },
         {"valuechanged v w=51 l=50", "valuechanged v w=52 l=51", "valuechanged v w=51 l=52"},
         51,
         false},
        {"tab reaches the slider",
         "",
         [](SkinWindow& w) {
             w.Key(VK_TAB);
             w.Key(VK_RIGHT);
         },
         {"setfocus s", "valuechanged s w=51 l=50"},
         51,
         true},
        {"the wheel: away from the user raises",
         "step=\"5\"",
         [](SkinWindow& w) {
             w.Wheel(20, 20, 1);
             w.Wheel(20, 20, 1);
             w.Wheel(20, 20, -1);
         },
         {"valuechanged s w=55 l=50", "valuechanged s w=60 l=55", "valuechanged s w=55 l=60"},
         55,
         true},
        {"the wheel at the end",
         "value=\"100\"",
         [](SkinWindow& w) {
             w.Wheel(20, 20, 1);
             w.Wheel(20, 20, -1);
         },
         {"valuechanged s w=99 l=100"},
         99,
         true},
    });
}

// A disabled slider takes no input and reports nothing; a hidden one is not under the pointer and has no
// focus. Disabling or hiding it in the middle of a drag ends the drag without a report.
TEST(Slider, DisabledAndHiddenSlidersTakeNoInput) {
    auto everything = [](SkinWindow& w) {
        w.manager().SetFocus(w.Find("s"));
        w.Move(65, 20);
        w.Down(65, 20);
        w.Move(90, 20, MK_LBUTTON);
        w.Up(90, 20);
        w.Click(20, 20);
        w.Click(110, 20);
        w.Wheel(65, 20, 1);
        for (UINT key : {VK_RIGHT, VK_END, VK_HOME, VK_PRIOR})
            w.Key(key);
        EXPECT_EQ(SliderOf(w, "s")->GetThumbState(), CSliderUI::ThumbNormal);
    };
    RunCases({
        {"disabled", "enabled=\"false\"", everything, {}, 50, true},
        {"hidden", "visible=\"false\"", everything, {"setfocus (unnamed)"}, 50, true}, // the layout under it
        {"disabled during a drag",
         "",
         [](SkinWindow& w) {
             w.Down(65, 20);
             w.Move(75, 20, MK_LBUTTON);
             w.Find("s")->SetEnabled(false);
             w.Move(95, 20, MK_LBUTTON);
             w.Up(95, 20);
         },
         {"setfocus s", "movevaluechanged s w=60 l=50"},
         60,
         true},
        {"hidden during a drag",
         "",
         [](SkinWindow& w) {
             w.Down(65, 20);
             w.Move(75, 20, MK_LBUTTON);
             w.Find("s")->SetVisible(false);
             w.Move(95, 20, MK_LBUTTON);
             w.Up(95, 20);
         },
         {"setfocus s", "movevaluechanged s w=60 l=50", "killfocus s"},
         60,
         true},
    });
}

// The thumb is hot while the pointer is over it and no drag goes on, pushed during a drag wherever the
// pointer is, and normal otherwise.
TEST(Slider, ThumbLooksFollowThePointer) {
    SkinWindow window(Skin("").c_str());
    CSliderUI* slider = SliderOf(window, "s");
    struct Step {
        std::function<void(SkinWindow&)> input;
        CSliderUI::ThumbState state;
    } steps[] = {
        {[](SkinWindow& w) { w.Move(30, 20); }, CSliderUI::ThumbNormal},
        {[](SkinWindow& w) { w.Move(62, 12); }, CSliderUI::ThumbHot},
        {[](SkinWindow& w) { w.Move(70, 12); }, CSliderUI::ThumbNormal},
        {[](SkinWindow& w) { w.Move(69, 29); }, CSliderUI::ThumbHot},
        {[](SkinWindow& w) { w.Move(150, 100); }, CSliderUI::ThumbNormal},
        {[](SkinWindow& w) { w.Move(65, 20); }, CSliderUI::ThumbHot},
        {[](SkinWindow& w) { w.Down(65, 20); }, CSliderUI::ThumbPushed},
        {[](SkinWindow& w) { w.Move(150, 100, MK_LBUTTON); }, CSliderUI::ThumbPushed},
        {[](SkinWindow& w) { w.Move(85, 20, MK_LBUTTON); }, CSliderUI::ThumbPushed},
        {[](SkinWindow& w) { w.Up(85, 20); }, CSliderUI::ThumbHot},
        {[](SkinWindow& w) { w.Down(85, 20); }, CSliderUI::ThumbPushed},
        {[](SkinWindow& w) { w.Up(200, 100); }, CSliderUI::ThumbNormal},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        s.input(window);
        EXPECT_EQ(slider->GetThumbState(), s.state);
    }
}

// The widest range, an empty one and an inverted one keep the thumb inside the slider and the value
// inside the range, and never divide by zero; a drag past both ends reaches the ends of the range.
TEST(Slider, ExtremeRangesStayDefined) {
    struct Case {
        const char* attributes;
        std::vector<UINT> keys;
        int value;
        LONG thumbLeft;
        int dragLow, dragHigh;
    } cases[] = {
        {"min=\"-2147483648\" max=\"2147483647\" value=\"0\"", {}, 0, 60, INT_MIN, INT_MAX},
        {"min=\"-2147483648\" max=\"2147483647\" value=\"0\"", {VK_END}, INT_MAX, 110, INT_MIN, INT_MAX},
        // A page is a tenth of 2^32 - 1; the thumb is placed rounding down.
        {"min=\"-2147483648\" max=\"2147483647\" value=\"0\"",
         {VK_HOME, VK_PRIOR},
         INT_MIN + 429496729,
         19,
         INT_MIN,
         INT_MAX},
        {"min=\"-2147483648\" max=\"2147483647\" value=\"2147483647\" step=\"2147483647\"",
         {VK_RIGHT},
         INT_MAX,
         110,
         INT_MIN,
         INT_MAX},
        {"min=\"-2147483648\" max=\"2147483647\" step=\"2147483647\"",
         {VK_HOME, VK_LEFT, VK_RIGHT},
         -1,
         59,
         INT_MIN,
         INT_MAX},
        {"min=\"5\" max=\"5\" value=\"9\"", {VK_RIGHT, VK_END}, 5, 10, 5, 5},
        {"min=\"5\" max=\"-5\" value=\"0\"", {VK_RIGHT, VK_END, VK_PRIOR}, 5, 10, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        SkinWindow window(Skin(c.attributes).c_str());
        CSliderUI* slider = SliderOf(window, "s");
        window.manager().SetFocus(slider);
        for (UINT key : c.keys)
            window.Key(key);
        EXPECT_EQ(slider->GetValue(), c.value);
        EXPECT_EQ(slider->GetThumbRect().left, c.thumbLeft);
        const RECT thumb = slider->GetThumbRect();
        window.Down(thumb.left, 20);
        window.Move(-1000, 20, MK_LBUTTON);
        EXPECT_EQ(slider->GetValue(), c.dragLow);
        EXPECT_EQ(slider->GetThumbRect().left, 10);
        window.Move(1000, 20, MK_LBUTTON);
        EXPECT_EQ(slider->GetValue(), c.dragHigh);
        EXPECT_EQ(slider->GetThumbRect().left, c.dragHigh != c.dragLow ? 110 : 10);
        window.Up(1000, 20);
    }
}

// Pixels with colours: background, the covered part, the thumb in its look at the value's place; the
// slider paints nothing outside itself, also with a thumb thicker than the slider.
TEST(Slider, ThumbIsPaintedAtTheValuesPlace) {
    const uint32_t outside = 0xFF000000, back = 0xFF102030, fore = 0xFF3ED161, normal = 0xFFFFFFFF,
                   hot = 0xFFFFFF00, pushed = 0xFFFF00FF;
    SkinWindow window(Skin("bkcolor=\"#FF102030\" forecolor=\"#FF3ED161\" thumbcolor=\"#FFFFFFFF\" "
                           "thumbhotcolor=\"#FFFFFF00\" thumbpushedcolor=\"#FFFF00FF\"")
                          .c_str());
    CSliderUI* h = SliderOf(window, "s");
    CSliderUI* v = SliderOf(window, "v");
    struct Case {
        const char* name;
        CSliderUI* slider;
        std::function<void(SkinWindow&)> input;
        RECT covered;
        RECT thumb;
        uint32_t thumbColor;
    } cases[] = {
        {"at 50", h, [](SkinWindow&) {}, {10, 10, 65, 30}, {60, 10, 70, 30}, normal},
        {"at 0", h, [](SkinWindow& w) { SliderOf(w, "s")->SetValue(0); }, {}, {10, 10, 20, 30}, normal},
        {"at 100",
         h,
         [](SkinWindow& w) { SliderOf(w, "s")->SetValue(100); },
         {10, 10, 120, 30},
         {110, 10, 120, 30},
         normal},
        {"hot at 100", h, [](SkinWindow& w) { w.Move(115, 20); }, {10, 10, 120, 30}, {110, 10, 120, 30}, hot},
        {"pushed while dragged to 30",
         h,
         [](SkinWindow& w) {
             w.Down(115, 20);
             w.Move(45, 20, MK_LBUTTON);
         },
         {10, 10, 43, 30},
         {40, 10, 50, 30},
         pushed},
        {"vertical at 50", v, [](SkinWindow&) {}, {200, 75, 220, 130}, {200, 70, 220, 80}, normal},
        {"vertical at 100",
         v,
         [](SkinWindow& w) { SliderOf(w, "v")->SetValue(100); },
         {200, 20, 220, 130},
         {200, 20, 220, 30},
         normal},
        {"vertical at 0, thumb wider than the slider",
         v,
         [](SkinWindow& w) {
             SliderOf(w, "v")->SetValue(0);
             SliderOf(w, "v")->SetThumbSize(SIZE{40, 6});
         },
         {},
         {200, 124, 220, 130},
         normal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.input(window);
        const RECT pos = c.slider->GetPos();
        gdiplus_test::DibSurface surface(300, 200, outside);
        c.slider->DoPaint(surface.dc(), RECT{0, 0, 300, 200});
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 300; ++x) {
                const POINT p = {x, y};
                uint32_t expected = outside;
                if (::PtInRect(&pos, p))
                    expected = back;
                if (::PtInRect(&c.covered, p))
                    expected = fore;
                if (::PtInRect(&c.thumb, p))
                    expected = c.thumbColor;
                ASSERT_EQ(surface.at(x, y), expected) << "at " << x << "," << y;
            }
        }
    }
}

} // namespace

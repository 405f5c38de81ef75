// Text: wrapped text, the height it asks for, and live links in formatted text (cursor, hover colour,
// the "link" notification), driven through the window as a user would.
#include "controls/SkinWindow.h"
#include "engine/controls/LabelUI.h"
#include "engine/controls/TextUI.h"
#include "engine/render/RenderEngine.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using controls_test::Joined;
using controls_test::SkinWindow;
using SkinUI::CTextUI;
using SkinUI::tagTNotifyUI;

constexpr uint32_t kBackground = 0xFFFFFF;
constexpr uint32_t kLinkColour = 0x0000FF;
constexpr uint32_t kHoverColour = 0xFF0000;

// Solid colours on white and a large bold default font, so that glyph stems have pixels of exactly the
// text's colour.
std::string Skin(const std::string& body) {
    return "<Window defaultfontcolor=\"#000000\" linkfontcolor=\"#0000ff\" linkhoverfontcolor=\"#ff0000\">"
           "<Font name=\"Arial\" size=\"24\" bold=\"true\" default=\"true\"/>"
           "<VerticalLayout bkcolor=\"#ffffffff\">" +
           body + "</VerticalLayout></Window>";
}

CTextUI* TextOf(SkinWindow& window, const char* name) {
    auto* text = static_cast<CTextUI*>(window.Find(name)->GetInterface(UITEXT("Text")));
    EXPECT_NE(text, nullptr);
    return text;
}

int LineHeight(SkinWindow& window) {
    const SkinUI::tagTFontInfo* info = window.manager().GetFontInfo(-1);
    return info != nullptr ? info->metrics.tmHeight : 0;
}

// The first and last rows of `rc` that hold a pixel other than the background; (-1, -1) for none.
std::pair<int, int> InkRows(SkinWindow& window, const RECT& rc) {
    const std::vector<uint32_t> colours = window.Colours(rc);
    const int width = rc.right - rc.left;
    int first = -1, last = -1;
    for (size_t i = 0; i < colours.size(); ++i)
        if (colours[i] != kBackground) {
            const int row = rc.top + static_cast<int>(i) / width;
            if (first < 0)
                first = row;
            last = row;
        }
    return {first, last};
}

int CountColour(SkinWindow& window, const RECT& rc, uint32_t colour) {
    const std::vector<uint32_t> colours = window.Colours(rc);
    return static_cast<int>(std::count(colours.begin(), colours.end(), colour));
}

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The notifications of a window with their link contents: "link <sender> w=N '<content>'".
struct LinkRecorder : SkinUI::INotifyUI {
    explicit LinkRecorder(SkinWindow& window) : window(window) { window.manager().AddNotifier(this); }
    ~LinkRecorder() { window.manager().RemoveNotifier(this); }
    void Notify(tagTNotifyUI& msg) override {
        if (msg.type != UITEXT("link"))
            return;
        const auto* content = reinterpret_cast<const SkinUI::CUIString*>(msg.lParam);
        notes.push_back("link " + controls_test::Narrow(msg.sender->GetName()) +
                        " w=" + std::to_string(static_cast<long long>(msg.wParam)) + " '" +
                        (content != nullptr ? controls_test::Narrow(content->GetData()) : "(null)") + "'");
    }
    SkinWindow& window;
    std::vector<std::string> notes;
};

// A paragraph in a narrow Text draws over several lines, in plain and formatted text and in CJK text
// without spaces; a Label with the same text and size draws one line.
TEST(Text, WrapsAParagraphOverSeveralLinesWhereALabelDrawsOne) {
    struct Case {
        const char* element;
        const char* attributes;
        const char* text;
        bool wraps;
    };
    const Case cases[] = {
        {"Text", "", "one two three four five six", true},
        {"Text", "showhtml=\"true\"", "one {b}two{/b} three four five six", true},
        {"Text", "",
         "\xE6\xB8\xB8\xE6\x88\x8F\xE7\xA7\x9F\xE5\x8F\xB7\xE5\x90\xAF\xE5\x8A\xA8\xE4\xB8\xAD"
         "\xE6\xB8\xB8\xE6\x88\x8F\xE7\xA7\x9F\xE5\x8F\xB7\xE5\x90\xAF\xE5\x8A\xA8\xE4\xB8\xAD",
         true},
        {"Text", "valign=\"center\"", "one two three four five six", true},
        {"Label", "", "one two three four five six", false},
        {"Label", "showhtml=\"true\"", "one {b}two{/b} three four five six", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.attributes + " " + c.text);
        SkinWindow window(Skin(std::string("<") + c.element + " name=\"t\" width=\"120\" height=\"190\" " +
                               c.attributes + " text=\"" + c.text + "\"/>")
                              .c_str());
        const RECT rc = window.Find("t")->GetPos();
        const int line = LineHeight(window);
        ASSERT_GT(line, 0);
        const auto [first, last] = InkRows(window, rc);
        ASSERT_GE(first, 0) << "nothing was drawn";
        // Ink below the first line's height is a second line.
        if (c.wraps)
            EXPECT_GT(last - first, line) << "rows " << first << " to " << last;
        else
            EXPECT_LT(last - first, line) << "rows " << first << " to " << last;
    }
}

// "valign" places the block of wrapped lines: at the top by default, in the middle, at the bottom.
TEST(Text, ValignPlacesTheBlockOfLines) {
    struct Case {
        const char* valign;
        int expectedTop; // 0 top, 1 centre, 2 bottom
    };
    for (const Case& c : {Case{nullptr, 0}, Case{"center", 1}, Case{"bottom", 2}}) {
        for (const char* html : {"false", "true"}) {
            SCOPED_TRACE(std::string(c.valign != nullptr ? c.valign : "(default)") + " showhtml " + html);
            std::string attributes = std::string("showhtml=\"") + html + "\"";
            if (c.valign != nullptr)
                attributes += std::string(" valign=\"") + c.valign + "\"";
            SkinWindow window(
                Skin("<Text name=\"t\" width=\"200\" height=\"190\" " + attributes + " text=\"ab cd\"/>")
                    .c_str());
            const RECT rc = window.Find("t")->GetPos();
            const int line = LineHeight(window);
            const auto [first, last] = InkRows(window, rc);
            ASSERT_GE(first, 0);
            const int middle = (first + last) / 2;
            const int height = rc.bottom - rc.top;
            const int expected = rc.top + (c.expectedTop == 0   ? line / 2
                                           : c.expectedTop == 1 ? height / 2
                                                                : height - line / 2);
            EXPECT_NEAR(middle, expected, line / 2) << "ink rows " << first << " to " << last;
        }
    }
}

// autocalcheight asks for the height the wrapped text needs at the control's width, padding included;
// the next control follows right below it.
TEST(Text, AutoCalcHeightIsTheHeightOfTheWrappedText) {
    struct Case {
        const char* attributes;
        const char* text;
        int lines;    // the height in lines of the font, or -1: more than two lines
        int paddingY; // text padding above and below
    };
    const Case cases[] = {
        {"", "short", 1, 0},
        {"textpadding=\"2,3,4,5\"", "a\nb\nc", 3, 8},
        {"showhtml=\"true\"", "a{n}b", 2, 0},
        {"showhtml=\"true\" textpadding=\"0,1,0,1\"", "{p}a{/p}", 1, 2},
        {"", "one two three four five six seven eight", -1, 0},
        {"showhtml=\"true\"", "one {a}two three{/a} four five six seven eight", -1, 0},
        {"textpadding=\"0,6,0,4\"", "", 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " " + c.text);
        SkinWindow window(Skin(std::string("<Text name=\"t\" autocalcheight=\"true\" width=\"150\" ") +
                               c.attributes + " text=\"" + c.text +
                               "\"/><Control name=\"below\" height=\"10\"/>")
                              .c_str());
        const RECT rc = window.Find("t")->GetPos();
        const int line = LineHeight(window);
        const int height = rc.bottom - rc.top;
        if (c.lines >= 0)
            EXPECT_EQ(height, c.lines * line + c.paddingY);
        else
            EXPECT_GT(height, 2 * line);
        EXPECT_EQ(height % line, c.paddingY % line);
        EXPECT_EQ(window.Find("below")->GetPos().top, rc.bottom);
    }
}

// With autocalcwidth as well, a short text takes its own width and one line; a long one the whole
// width of the layout, and wraps.
TEST(Text, AutoCalcWidthTakesTheTextsWidthUpToTheRoomThenWraps) {
    SkinWindow window(Skin("<Text name=\"short\" autocalcwidth=\"true\" autocalcheight=\"true\" "
                           "textpadding=\"3,0,5,0\" text=\"ab\"/>"
                           "<Text name=\"long\" autocalcwidth=\"true\" autocalcheight=\"true\" "
                           "text=\"one two three four five six seven eight nine ten eleven twelve\"/>")
                          .c_str());
    const int line = LineHeight(window);
    const RECT shortRect = window.Find("short")->GetPos();
    const SIZE ab = SkinUI::CRenderEngine::GetTextSize(window.manager().GetPaintDC(), &window.manager(),
                                                       UITEXT("ab"), -1, 0);
    EXPECT_NEAR(shortRect.right - shortRect.left, ab.cx + 8, 1);
    EXPECT_EQ(shortRect.bottom - shortRect.top, line);
    const RECT longRect = window.Find("long")->GetPos();
    EXPECT_EQ(longRect.right - longRect.left, 300);
    EXPECT_GE(longRect.bottom - longRect.top, 2 * line);
}

// A Text without a height takes the room its layout has left, as a paragraph should, in a vertical layout
// and as a tab page; a label asks for one line.
TEST(Text, WithoutAHeightItTakesTheRoomLeft) {
    SkinWindow window(Skin("<Label name=\"label\" text=\"a\"/><Text name=\"text\" text=\"b\"/>"
                           "<Control height=\"20\"/><TabLayout name=\"tabs\" height=\"50\">"
                           "<Text name=\"page\" text=\"c\"/></TabLayout>")
                          .c_str(),
                      300, 200);
    const RECT label = window.Find("label")->GetPos();
    EXPECT_EQ(label.bottom - label.top, LineHeight(window) + 4);
    const RECT text = window.Find("text")->GetPos();
    EXPECT_EQ(text.top, label.bottom);
    EXPECT_EQ(text.bottom, 200 - 20 - 50);
    const RECT page = window.Find("page")->GetPos();
    EXPECT_EQ(page.bottom - page.top, 50);
}

// Links wrapped over lines in a narrow Text: "{a first}AAA{/a} xx {a}BBB BBB BBB{/a} yy"; the second link
// has no target, so its content is its text.
const char* const kLinks = "<Text name=\"txt\" showhtml=\"true\" width=\"150\" height=\"190\" "
                           "text=\"{a first}AAA{/a} xx {a}BBBB BBBB{/a} yy\"/>";

struct LinkGeometry {
    std::vector<RECT> pieces[2]; // the line pieces of each link
    POINT plain;                 // a point over text that is no link
};

LinkGeometry GeometryOf(CTextUI* text) {
    LinkGeometry g;
    for (const auto& piece : text->GetLinkPieces())
        if (piece.link >= 0 && piece.link < 2)
            g.pieces[piece.link].push_back(piece.rect);
    const RECT first = g.pieces[0].empty() ? RECT{} : g.pieces[0][0];
    g.plain = POINT{first.right + 2, Centre(first).y};
    return g;
}

TEST(Text, LinkPiecesCoverEachLinkAndAWrappedLinkKeepsItsNumber) {
    SkinWindow window(Skin(kLinks).c_str());
    CTextUI* text = TextOf(window, "txt");
    const LinkGeometry g = GeometryOf(text);
    ASSERT_EQ(g.pieces[0].size(), 1u);
    ASSERT_EQ(g.pieces[1].size(), 2u) << "the second link should wrap onto a second line";
    EXPECT_GT(g.pieces[1][1].top, g.pieces[1][0].top);
    EXPECT_EQ(text->GetLinkCount(), 2);
    EXPECT_EQ(controls_test::Narrow(text->GetLinkContent(0).GetData()), "first");
    EXPECT_EQ(controls_test::Narrow(text->GetLinkContent(1).GetData()), "BBBB BBBB");
    EXPECT_TRUE(text->GetLinkContent(2).IsEmpty());
    EXPECT_TRUE(text->GetLinkContent(-1).IsEmpty());
    EXPECT_EQ(text->LinkAt(g.plain), -1);
}

// The cursor is a hand over a link and the arrow elsewhere, through WM_SETCURSOR; a disabled Text shows
// the arrow everywhere.
TEST(Text, TheCursorIsAHandOverALinkAndTheArrowElsewhere) {
    const HCURSOR hand = ::LoadCursorW(NULL, IDC_HAND);
    const HCURSOR arrow = ::LoadCursorW(NULL, IDC_ARROW);
    SkinWindow window(Skin(kLinks).c_str());
    CTextUI* text = TextOf(window, "txt");
    const LinkGeometry g = GeometryOf(text);
    ASSERT_EQ(g.pieces[1].size(), 2u);
    struct Case {
        const char* where;
        POINT pt;
        bool enabled;
        HCURSOR expected;
    };
    const Case cases[] = {
        {"first link", Centre(g.pieces[0][0]), true, hand},
        {"second link, first line", Centre(g.pieces[1][0]), true, hand},
        {"second link, second line", Centre(g.pieces[1][1]), true, hand},
        {"plain text", g.plain, true, arrow},
        {"below the text", {20, 180}, true, arrow},
        {"first link, disabled", Centre(g.pieces[0][0]), false, arrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        text->SetEnabled(c.enabled);
        window.Paint();
        EXPECT_EQ(window.CursorAt(c.pt.x, c.pt.y), c.expected);
    }
}

// A link under the mouse is drawn in the hover colour, every line piece of it; the other links keep the
// link colour; moving within a link repaints nothing, moving to another link or away repaints.
TEST(Text, TheLinkUnderTheMouseIsDrawnInTheHoverColour) {
    SkinWindow window(Skin(kLinks).c_str());
    CTextUI* text = TextOf(window, "txt");
    const LinkGeometry g = GeometryOf(text);
    ASSERT_EQ(g.pieces[1].size(), 2u);
    auto expectColours = [&](int hot) {
        for (int link = 0; link < 2; ++link)
            for (const RECT& piece : g.pieces[link]) {
                SCOPED_TRACE("link " + std::to_string(link) + " piece " + controls_test::Describe(piece));
                const uint32_t shown = link == hot ? kHoverColour : kLinkColour;
                const uint32_t other = link == hot ? kLinkColour : kHoverColour;
                EXPECT_GT(CountColour(window, piece, shown), 0);
                EXPECT_EQ(CountColour(window, piece, other), 0);
            }
    };
    auto repaintPending = [&] {
        RECT update = {};
        const bool pending = ::GetUpdateRect(window.handle(), &update, FALSE) != FALSE;
        window.Paint();
        return pending;
    };
    struct Step {
        const char* what;
        POINT pt;
        int hot;
        bool repaints;
    };
    const RECT a = g.pieces[0][0];
    const Step steps[] = {
        {"onto the plain text", g.plain, -1, false},
        {"onto the first link", Centre(a), 0, true},
        {"within the first link", {a.left + 1, Centre(a).y}, 0, false},
        {"onto the second link's second line", Centre(g.pieces[1][1]), 1, true},
        {"onto its first line", Centre(g.pieces[1][0]), 1, false},
        {"onto the plain text again", g.plain, -1, true},
        {"onto the first link again", Centre(a), 0, true},
        {"out of the control", {250, 100}, -1, true},
    };
    window.Move(g.plain.x, g.plain.y);
    window.Paint();
    expectColours(-1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        window.Move(step.pt.x, step.pt.y);
        EXPECT_EQ(text->GetHotLink(), step.hot);
        EXPECT_EQ(repaintPending(), step.repaints);
        expectColours(step.hot);
    }
    // A disabled Text follows no link.
    window.Move(Centre(a).x, Centre(a).y);
    text->SetEnabled(false);
    EXPECT_EQ(text->GetHotLink(), -1);
    window.Move(Centre(g.pieces[1][0]).x, Centre(g.pieces[1][0]).y);
    EXPECT_EQ(text->GetHotLink(), -1);
}

// A press and a release on the same link sends "link" with the link's number and its content; anything
// else sends nothing.
TEST(Text, AClickOnALinkSendsLinkWithItsNumberAndContent) {
    enum class Act { Move, Down, Up, DoubleClick, Disable, Hide };
    struct Input {
        Act act;
        int target; // 0, 1: a link (1 with `line` 1: its second line); -1 the plain text; -2 outside
        int line;
    };
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"click on the first link", {{Act::Down, 0, 0}, {Act::Up, 0, 0}}, {"link txt w=0 'first'"}},
        {"click on the second link", {{Act::Down, 1, 0}, {Act::Up, 1, 0}}, {"link txt w=1 'BBBB BBBB'"}},
        {"click on the second link's second line",
         {{Act::Down, 1, 1}, {Act::Up, 1, 1}},
         {"link txt w=1 'BBBB BBBB'"}},
        {"down on one line of a link, up on its other line",
         {{Act::Down, 1, 0}, {Act::Up, 1, 1}},
         {"link txt w=1 'BBBB BBBB'"}},
        {"down on one link, up on another", {{Act::Down, 0, 0}, {Act::Up, 1, 0}}, {}},
        {"down on a link, up on plain text", {{Act::Down, 0, 0}, {Act::Up, -1, 0}}, {}},
        {"down on a link, up outside the control", {{Act::Down, 0, 0}, {Act::Up, -2, 0}}, {}},
        {"down on plain text, up on a link", {{Act::Down, -1, 0}, {Act::Up, 0, 0}}, {}},
        {"down on a link, away and back, up on it",
         {{Act::Down, 0, 0}, {Act::Move, -2, 0}, {Act::Move, 0, 0}, {Act::Up, 0, 0}},
         {"link txt w=0 'first'"}},
        {"double click on a link", {{Act::DoubleClick, 0, 0}}, {"link txt w=0 'first'"}},
        {"disabled", {{Act::Disable, 0, 0}, {Act::Down, 0, 0}, {Act::Up, 0, 0}}, {}},
        {"disabled between down and up", {{Act::Down, 0, 0}, {Act::Disable, 0, 0}, {Act::Up, 0, 0}}, {}},
        {"hidden between down and up", {{Act::Down, 0, 0}, {Act::Hide, 0, 0}, {Act::Up, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinWindow window(Skin(kLinks).c_str());
        LinkRecorder recorder(window);
        CTextUI* text = TextOf(window, "txt");
        const LinkGeometry g = GeometryOf(text);
        ASSERT_EQ(g.pieces[1].size(), 2u);
        auto at = [&](const Input& input) {
            if (input.target >= 0)
                return Centre(g.pieces[input.target][static_cast<size_t>(input.line)]);
            return input.target == -1 ? g.plain : POINT{250, 100};
        };
        for (const Input& input : c.inputs) {
            const POINT pt = at(input);
            switch (input.act) {
            case Act::Move:
                window.Move(pt.x, pt.y, MK_LBUTTON);
                break;
            case Act::Down:
                window.Move(pt.x, pt.y);
                window.Down(pt.x, pt.y);
                break;
            case Act::Up:
                window.Move(pt.x, pt.y, MK_LBUTTON);
                window.Up(pt.x, pt.y);
                break;
            case Act::DoubleClick:
                window.DoubleClick(pt.x, pt.y);
                break;
            case Act::Disable:
                text->SetEnabled(false);
                break;
            case Act::Hide:
                text->SetVisible(false);
                break;
            }
        }
        EXPECT_EQ(Joined(recorder.notes), Joined(c.notes));
    }
}

// The content a notification points at stays the control's, unchanged, after the handler returns.
TEST(Text, TheLinkContentOutlivesTheNotification) {
    SkinWindow window(Skin(kLinks).c_str());
    struct Keeper : SkinUI::INotifyUI {
        void Notify(tagTNotifyUI& msg) override {
            if (msg.type == UITEXT("link"))
                content = reinterpret_cast<const SkinUI::CUIString*>(msg.lParam);
        }
        const SkinUI::CUIString* content = nullptr;
    } keeper;
    window.manager().AddNotifier(&keeper);
    const LinkGeometry g = GeometryOf(TextOf(window, "txt"));
    window.Click(Centre(g.pieces[0][0]).x, Centre(g.pieces[0][0]).y);
    window.Paint();
    ASSERT_NE(keeper.content, nullptr);
    EXPECT_EQ(controls_test::Narrow(keeper.content->GetData()), "first");
    window.manager().RemoveNotifier(&keeper);
}

// Plain text has no links: no hand, no notification.
TEST(Text, PlainTextHasNoLiveLinks) {
    SkinWindow window(
        Skin("<Text name=\"txt\" width=\"150\" height=\"190\" text=\"{a x}AAA{/a}\"/>").c_str());
    LinkRecorder recorder(window);
    CTextUI* text = TextOf(window, "txt");
    EXPECT_EQ(text->GetControlFlags() & SkinUI::CONTROLFLAG_SETCURSOR, 0u);
    EXPECT_TRUE(text->GetLinkPieces().empty());
    EXPECT_EQ(text->GetLinkCount(), 0);
    window.Click(10, 10);
    EXPECT_TRUE(recorder.notes.empty());
}

} // namespace

// Options and check boxes driven through the window: selection by mouse and keys, exclusivity in a group
// of three, toggling without a group, the notifications each change sends, a bound tab layout following
// the selection, group membership as options come, go and move between windows, and the selected look.
#include "controls/SkinWindow.h"
#include "engine/controls/CheckBoxUI.h"
#include "engine/controls/TabLayoutUI.h"
#include "support/GdiplusTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using controls_test::Joined;
using controls_test::SkinWindow;
using controls_test::W;
using namespace SkinUI;

// A row of five 60-pixel cells (three options of group "g" bound to the pages, an option without a group, a
// check box) above a tab layout of three pages.
const char kOptions[] =
    "<Window size=\"300,200\"><VerticalLayout><HorizontalLayout height=\"30\">"
    "<Option name=\"o1\" group=\"g\" selected=\"true\" bindtablayoutname=\"pages\" bindtabindex=\"0\" "
    "bkcolor=\"#ff000001\" selectedbkcolor=\"#ff00ff00\" hotbkcolor=\"#ff000080\"/>"
    "<Option name=\"o2\" group=\"g\" bindtablayoutname=\"pages\" bindtabindex=\"1\" bkcolor=\"#ff000001\" "
    "selectedbkcolor=\"#ff00ff00\" hotbkcolor=\"#ff000080\"/>"
    "<Option name=\"o3\" group=\"g\" bindtablayoutname=\"pages\" bindtabindex=\"2\" bkcolor=\"#ff000001\" "
    "selectedbkcolor=\"#ff00ff00\" hotbkcolor=\"#ff000080\"/>"
    "<Option name=\"solo\"/>"
    "<CheckBox name=\"check\"/>"
    "</HorizontalLayout>"
    "<TabLayout name=\"pages\"><Button name=\"p0\"/><Button name=\"p1\"/><Button name=\"p2\"/></TabLayout>"
    "</VerticalLayout></Window>";

// Centres of the five cells of the row.
constexpr int kO1 = 30, kO2 = 90, kO3 = 150, kSolo = 210, kCheck = 270, kRow = 15;

std::vector<std::string> ChangeNotes(SkinWindow& w) {
    std::vector<std::string> kept;
    for (const std::string& note : w.TakeNotes()) {
        if (note.rfind("setfocus", 0) != 0 && note.rfind("killfocus", 0) != 0)
            kept.push_back(note);
    }
    return kept;
}

COptionUI* OptionNamed(SkinWindow& w, const char* name) {
    return static_cast<COptionUI*>(static_cast<CControlUI*>(w.Find(name)->GetInterface(UITEXT("Option"))));
}

CTabLayoutUI* Pages(SkinWindow& w) {
    return static_cast<CTabLayoutUI*>(
        static_cast<CControlUI*>(w.Find("pages")->GetInterface(UITEXT("TabLayout"))));
}

// "10010": which of o1, o2, o3, solo, check are selected.
std::string Selection(SkinWindow& w) {
    std::string s;
    for (const char* name : {"o1", "o2", "o3", "solo", "check"})
        s += OptionNamed(w, name)->IsSelected() ? '1' : '0';
    return s;
}

TEST(Option, InputSelectsExclusivelyInAGroupTogglesWithoutOneAndTellsEachChange) {
    struct Case {
        const char* name;
        std::function<void(SkinWindow&)> input;
        const char* notes;
        const char* selection; // after
        int page;              // the page shown after
    };
    const Case cases[] = {
        {"nothing", [](SkinWindow&) {}, "", "10000", 0},
        {"click another of the group", [](SkinWindow& w) { w.Click(kO2, kRow); },
         "selectchanged o1, tabselect pages w=1, selectchanged o2 w=1, click o2", "01000", 1},
        {"click the selected one", [](SkinWindow& w) { w.Click(kO1, kRow); }, "click o1", "10000", 0},
        {"round the group",
         [](SkinWindow& w) {
             w.Click(kO3, kRow);
             w.Click(kO2, kRow);
         },
         "selectchanged o1, tabselect pages w=2, selectchanged o3 w=1, click o3, selectchanged o3, "
         "tabselect pages w=1 l=2, selectchanged o2 w=1, click o2",
         "01000", 1},
        {"released outside",
         [](SkinWindow& w) {
             w.Down(kO2, kRow);
             w.Up(kO2, 150);
         },
         "", "10000", 0},
        {"without a group a click toggles",
         [](SkinWindow& w) {
             w.Click(kSolo, kRow);
             w.Click(kSolo, kRow);
             w.Click(kSolo, kRow);
         },
         "selectchanged solo w=1, click solo, selectchanged solo, click solo, selectchanged solo w=1, click "
         "solo",
         "10010", 0},
        {"check box by click and Space",
         [](SkinWindow& w) {
             w.Click(kCheck, kRow);
             w.Key(VK_SPACE);
         },
         "selectchanged check w=1, click check, selectchanged check, click check", "10000", 0},
        {"Return selects the focused option",
         [](SkinWindow& w) {
             w.Find("o3")->SetFocus();
             w.Key(VK_RETURN);
         },
         "selectchanged o1, tabselect pages w=2, selectchanged o3 w=1, click o3", "00100", 2},
        {"disabled",
         [](SkinWindow& w) {
             w.Find("o2")->SetEnabled(false);
             w.Click(kO2, kRow);
             w.Find("check")->SetEnabled(false);
             w.Click(kCheck, kRow);
         },
         "", "10000", 0},
        {"hidden",
         [](SkinWindow& w) {
             w.Find("o2")->SetVisible(false);
             w.Paint();
             w.Click(kO2, kRow); // o3 now fills the room o2 left
         },
         "selectchanged o1, tabselect pages w=2, selectchanged o3 w=1, click o3", "00100", 2},
        {"from code, told", [](SkinWindow& w) { OptionNamed(w, "o3")->SetSelected(true); },
         "selectchanged o1, tabselect pages w=2, selectchanged o3 w=1", "00100", 2},
        {"from code, untold", [](SkinWindow& w) { OptionNamed(w, "o3")->SetSelected(true, false); },
         "tabselect pages w=2", "00100", 2},
        {"unselecting from code leaves the group without a selection",
         [](SkinWindow& w) { OptionNamed(w, "o1")->SetSelected(false); }, "selectchanged o1", "00000", 0},
        {"check box from code",
         [](SkinWindow& w) {
             auto* check = static_cast<CCheckBoxUI*>(w.Find("check"));
             check->SetChecked(true);
             check->SetChecked(true);
         },
         "selectchanged check w=1", "10001", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinWindow w(kOptions);
        ASSERT_NE(w.root(), nullptr);
        w.manager().SetFocus(nullptr);
        w.TakeNotes();
        c.input(w);
        EXPECT_EQ(Joined(ChangeNotes(w)), c.notes);
        EXPECT_EQ(Selection(w), c.selection);
        EXPECT_EQ(Pages(w)->GetCurSel(), c.page);
    }
}

// The selected look replaces the normal and hot ones; the others of the group lose it when one is
// selected.
TEST(Option, SelectedLookFollowsTheSelection) {
    SkinWindow w(kOptions);
    ASSERT_NE(w.root(), nullptr);
    auto pixel = [&](int x) {
        gdiplus_test::DibSurface surface(300, 200, 0);
        w.root()->DoPaint(surface.dc(), RECT{0, 0, 300, 200});
        return surface.at(x, kRow);
    };
    const uint32_t normal = 0xFF000001, selected = 0xFF00FF00, hot = 0xFF000080;
    EXPECT_EQ(pixel(kO1), selected);
    EXPECT_EQ(pixel(kO2), normal);
    w.Move(kO2, kRow);
    EXPECT_EQ(pixel(kO2), hot);
    w.Click(kO2, kRow);
    EXPECT_EQ(pixel(kO2), selected) << "selected wins over hot";
    EXPECT_EQ(pixel(kO1), normal);
    EXPECT_EQ(pixel(kO3), normal);
}

// Membership follows the option's place: in the group while part of a window's tree, out of it when
// removed or deleted, in the other window's group when moved there. Of two options selected in the skin
// the later one stays selected.
TEST(Option, GroupMembershipFollowsTheOptionThroughItsLife) {
    SkinWindow w("<Window size=\"300,200\"><HorizontalLayout name=\"row\">"
                 "<Option name=\"a\" group=\"g\" selected=\"true\"/>"
                 "<Option name=\"b\" group=\"g\" selected=\"true\"/>"
                 "<Option name=\"c\" group=\"g\"/>"
                 "</HorizontalLayout></Window>");
    ASSERT_NE(w.root(), nullptr);
    auto members = [](CPaintManagerUI& manager) {
        CStdPtrArray* group = manager.GetOptionGroup(UITEXT("g"));
        std::string names;
        for (int i = 0; group != nullptr && i < group->GetSize(); ++i)
            names += controls_test::Narrow(static_cast<CControlUI*>(group->GetAt(i))->GetName());
        return names;
    };
    EXPECT_EQ(members(w.manager()), "abc");
    EXPECT_FALSE(OptionNamed(w, "a")->IsSelected());
    EXPECT_TRUE(OptionNamed(w, "b")->IsSelected());
    EXPECT_EQ(Joined(ChangeNotes(w)), "") << "the skin's starting state is told to nobody";

    auto* row = static_cast<CContainerUI*>(w.Find("row")->GetInterface(UITEXT("Container")));
    ASSERT_NE(row, nullptr);

    // Removed (deleted later, from the queue): out of the group at once.
    ASSERT_TRUE(row->Remove(w.Find("c")));
    EXPECT_EQ(members(w.manager()), "ab");
    w.Pump();
    EXPECT_EQ(members(w.manager()), "ab");

    // Moved to another window: that window's group holds it, this one's does not.
    SkinWindow other("<Window size=\"100,100\"><HorizontalLayout name=\"row\">"
                     "<Option name=\"x\" group=\"g\" selected=\"true\"/></HorizontalLayout></Window>");
    ASSERT_NE(other.root(), nullptr);
    auto* otherRow = static_cast<CContainerUI*>(other.Find("row")->GetInterface(UITEXT("Container")));
    COptionUI* b = OptionNamed(w, "b");
    row->SetAutoDestroy(false);
    ASSERT_TRUE(row->Remove(b));
    row->SetAutoDestroy(true);
    ASSERT_TRUE(otherRow->Add(b));
    EXPECT_EQ(members(w.manager()), "a");
    EXPECT_EQ(members(other.manager()), "xb");
    b->SetSelected(true);
    EXPECT_FALSE(OptionNamed(other, "x")->IsSelected()) << "exclusive in its new window";
    EXPECT_FALSE(OptionNamed(w, "a")->IsSelected());

    // A new group name moves it from one group to the other; deleting it takes it out.
    b->SetGroup(UITEXT("h"));
    EXPECT_EQ(members(other.manager()), "x");
    ASSERT_NE(other.manager().GetOptionGroup(UITEXT("h")), nullptr);
    otherRow->SetAutoDestroy(false);
    ASSERT_TRUE(otherRow->Remove(b));
    otherRow->SetAutoDestroy(true);
    delete b;
    EXPECT_EQ(other.manager().GetOptionGroup(UITEXT("h")), nullptr);
}

// A check box is never in a group, whatever the skin says.
TEST(Option, CheckBoxIgnoresGroups) {
    SkinWindow w("<Window size=\"200,100\"><HorizontalLayout>"
                 "<CheckBox name=\"a\" group=\"g\" checked=\"true\"/><CheckBox name=\"b\" group=\"g\"/>"
                 "</HorizontalLayout></Window>");
    ASSERT_NE(w.root(), nullptr);
    EXPECT_EQ(w.manager().GetOptionGroup(UITEXT("g")), nullptr);
    w.Click(150, 50);
    auto* a = static_cast<CCheckBoxUI*>(w.Find("a"));
    auto* b = static_cast<CCheckBoxUI*>(w.Find("b"));
    EXPECT_TRUE(a->IsChecked());
    EXPECT_TRUE(b->IsChecked());
    w.Click(150, 50);
    EXPECT_FALSE(b->IsChecked());
}

} // namespace

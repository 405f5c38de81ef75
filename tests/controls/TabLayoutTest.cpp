// The tab layout: one page shown at a time (the others take no room, no input and no focus), the page the
// skin asks for kept within the pages there are, "tabselect" on each change, and a sane page shown as
// pages are added, moved and removed.
#include "controls/SkinWindow.h"
#include "engine/controls/ButtonUI.h"
#include "engine/controls/TabLayoutUI.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using controls_test::Joined;
using controls_test::SkinWindow;
using namespace SkinUI;

// Builds small skins in a test window and checks which tab page is selected, visible, focused and
// told of, as pages are chosen, added, moved and removed. Each test finds its layout by name
// through Tabs, which gives null when the name is missing, so the result is asserted before use.
// Shown turns page visibility into a string that can be compared with a table entry. TakeNotes
// hands over the notes gathered so far, so a test calls it just before the action whose notes it
// wants to measure.
CTabLayoutUI* Tabs(SkinWindow& w, const char* name = "pages") {
    CControlUI* found = w.Find(name);
    return found != nullptr ? static_cast<CTabLayoutUI*>(
                                  static_cast<CControlUI*>(found->GetInterface(UITEXT("TabLayout"))))
                            : nullptr;
}

// Which pages are visible, as "0100".
std::string Shown(CTabLayoutUI* tabs) {
    std::string s;
    for (int i = 0; i < tabs->GetCount(); ++i)
        s += tabs->GetItemAt(i)->IsVisible() ? '1' : '0';
    return s;
}

// A null selectedid leaves the attribute out altogether, which tests the default. For example,
// ("1", 2) gives buttons p0 and p1 under selectedid="1", and 0 pages gives an empty layout.
std::string PagesMarkup(const char* selectedid, int pages) {
    std::string markup = "<Window size=\"200,100\"><TabLayout name=\"pages\"";
    if (selectedid != nullptr)
        markup += std::string(" selectedid=\"") + selectedid + "\"";
    markup += ">";
    for (int i = 0; i < pages; ++i)
        markup += "<Button name=\"p" + std::to_string(i) + "\"/>";
    return markup + "</TabLayout></Window>";
}

TEST(TabLayout, TheSkinsPageIsKeptWithinThePages) {
    struct Case {
        const char* selectedid;
        int pages;
        int expected;
        const char* shown;
    };
    // Out of range goes to the nearest end: "9" of 3 pages gives 2 and "-4" gives 0. Text that is
    // no number counts as 0, and without pages the selection is -1 whatever was asked for.
    const Case cases[] = {
        {nullptr, 3, 0, "100"}, {"1", 3, 1, "010"}, {"2", 3, 2, "001"},         {"9", 3, 2, "001"},
        {"-4", 3, 0, "100"},    {"x", 3, 0, "100"}, {"2147483647", 2, 1, "01"}, {"1", 0, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selectedid != nullptr ? c.selectedid : "(none)") + " of " +
                     std::to_string(c.pages));
        SkinWindow w(PagesMarkup(c.selectedid, c.pages).c_str());
        ASSERT_NE(Tabs(w), nullptr);
        EXPECT_EQ(Tabs(w)->GetCurSel(), c.expected);
        EXPECT_EQ(Shown(Tabs(w)), c.shown);
        // Only "tabselect" is ruled out; other notes from building the window are let through.
        EXPECT_EQ(Joined(w.TakeNotes()).find("tabselect"), std::string::npos)
            << "the skin's choice is not told";
    }
}

TEST(TabLayout, SelectItemShowsOnePageAndTellsEachChange) {
    SkinWindow w(PagesMarkup(nullptr, 3).c_str());
    CTabLayoutUI* tabs = Tabs(w);
    ASSERT_NE(tabs, nullptr);
    // The notes below are compared whole, so the focus is dropped first: a focused page being
    // hidden could add notes of its own.
    w.manager().SetFocus(nullptr);
    w.TakeNotes();
    struct Step {
        int index;
        bool result;
        int after;
        const char* notes;
    };
    // The steps share one layout, so each starts from the page the last one left. In the notes w
    // is the new index and l the old one, and a zero is left out: 0 to 2 reads "w=2", 2 to 0 reads
    // "l=2". Choosing the current page succeeds silently; an index outside the pages fails and
    // changes nothing.
    const Step steps[] = {
        {2, true, 2, "tabselect pages w=2"},
        {2, true, 2, ""},
        {0, true, 0, "tabselect pages l=2"},
        {3, false, 0, ""},
        {-1, false, 0, ""},
        {1, true, 1, "tabselect pages w=1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.index);
        EXPECT_EQ(tabs->SelectItem(step.index), step.result);
        EXPECT_EQ(tabs->GetCurSel(), step.after);
        EXPECT_EQ(Joined(w.TakeNotes()), step.notes);
    }
}

// Hidden pages are not hit and are no tab stops: the pages lie on top of one another, and only the shown
// one's buttons answer the mouse and Tab. A focus inside a page that goes away is dropped.
TEST(TabLayout, HiddenPagesGetNoInputAndNoFocus) {
    SkinWindow w("<Window size=\"200,100\"><TabLayout name=\"pages\">"
                 "<HorizontalLayout><Button name=\"a1\"/><Button name=\"a2\"/></HorizontalLayout>"
                 "<HorizontalLayout><Button name=\"b1\"/><Button name=\"b2\"/></HorizontalLayout>"
                 "</TabLayout></Window>");
    CTabLayoutUI* tabs = Tabs(w);
    ASSERT_NE(tabs, nullptr);
    auto focusName = [&] {
        CControlUI* focus = w.manager().GetFocus();
        return focus != nullptr ? controls_test::Narrow(focus->GetName()) : std::string("-");
    };
    EXPECT_EQ(focusName(), "a1");
    EXPECT_RECT((RECT{0, 0, 200, 100}), tabs->GetItemAt(0)->GetPos()) << "the page shown fills the layout";
    // Two tab stops make the second Tab return to a1; if the hidden page counted, it would land on
    // b1.
    w.Key(VK_TAB);
    w.Key(VK_TAB);
    EXPECT_EQ(focusName(), "a1") << "round the shown page only";
    tabs->SelectItem(1);
    EXPECT_EQ(focusName(), "-") << "the focus went with its page";
    w.Paint();
    EXPECT_RECT((RECT{0, 0, 200, 100}), tabs->GetItemAt(1)->GetPos());
    w.Key(VK_TAB);
    EXPECT_EQ(focusName(), "b1");
    w.Key(VK_TAB);
    EXPECT_EQ(focusName(), "b2");
    w.Key(VK_TAB);
    EXPECT_EQ(focusName(), "b1");
    w.TakeNotes();
    // The point lies in the right half, where a2 and b2 overlap, so the click shows which page is
    // hit.
    w.Click(150, 50);
    EXPECT_EQ(Joined(w.TakeNotes()), "killfocus b1, setfocus b2, click b2");
}

TEST(TabLayout, AddingAndRemovingPagesKeepsASanePageShown) {
    struct Case {
        const char* name;
        int selected;                            // before
        std::function<void(CTabLayoutUI&)> edit; // on pages p0..p3
        int after;
        const char* shown;
        const char* notes;
    };
    // The test never deletes the button; it goes straight to Add or AddAt.
    auto named = [](const char* name) {
        auto* button = new CButtonUI;
        button->SetName(controls_test::W(name));
        return button;
    };
    // A note is due only when another page becomes the shown one, not when its index shifts.
    // Removing p0 while p2 is shown moves the selection from 2 to 1 silently; removing the shown
    // p1 keeps index 1 but shows p2, hence "w=1 l=1".
    const Case cases[] = {
        {"remove before the shown", 2, [](CTabLayoutUI& t) { t.RemoveAt(0); }, 1, "010", ""},
        {"remove after the shown", 1, [](CTabLayoutUI& t) { t.RemoveAt(3); }, 1, "010", ""},
        {"remove the shown: the next", 1, [](CTabLayoutUI& t) { t.RemoveAt(1); }, 1, "010",
         "tabselect pages w=1 l=1"},
        {"remove the shown last: the one before", 3, [](CTabLayoutUI& t) { t.RemoveAt(3); }, 2, "001",
         "tabselect pages w=2 l=3"},
        {"remove all", 2, [](CTabLayoutUI& t) { t.RemoveAll(); }, -1, "", ""},
        {"remove all then add", 2,
         [&](CTabLayoutUI& t) {
             t.RemoveAll();
             t.Add(named("n"));
         },
         0, "1", ""},
        {"add at the end", 1, [&](CTabLayoutUI& t) { t.Add(named("n")); }, 1, "01000", ""},
        {"add before the shown", 1, [&](CTabLayoutUI& t) { t.AddAt(named("n"), 0); }, 2, "00100", ""},
        {"add after the shown", 1, [&](CTabLayoutUI& t) { t.AddAt(named("n"), 2); }, 1, "01000", ""},
        {"move the shown page", 1, [](CTabLayoutUI& t) { t.SetItemIndex(t.GetItemAt(1), 3); }, 3, "0001", ""},
        {"move another page past it", 2, [](CTabLayoutUI& t) { t.SetItemIndex(t.GetItemAt(0), 3); }, 1,
         "0100", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinWindow w(PagesMarkup(std::to_string(c.selected).c_str(), 4).c_str());
        CTabLayoutUI* tabs = Tabs(w);
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->GetCurSel(), c.selected);
        // Kept as a pointer because the edit may change the page's index; it is only compared,
        // never dereferenced, as the edit may remove the page.
        CControlUI* shownBefore = tabs->GetItemAt(c.selected);
        const bool sameShown = std::string(c.notes).empty() && c.after >= 0;
        w.TakeNotes();
        c.edit(*tabs);
        EXPECT_EQ(tabs->GetCurSel(), c.after);
        EXPECT_EQ(Shown(tabs), c.shown);
        std::string notes;
        // Focus and other notes are dropped here, so the table lists page changes alone.
        for (const std::string& note : w.TakeNotes())
            if (note.rfind("tabselect", 0) == 0)
                notes += (notes.empty() ? "" : ", ") + note;
        EXPECT_EQ(notes, c.notes);
        // "remove all then add" also ends with a page and no note, but that page is a new one, so
        // it is excluded by name.
        if (sameShown && std::string(c.name).find("remove all") == std::string::npos) {
            EXPECT_EQ(tabs->GetItemAt(c.after), shownBefore) << "the same page stays shown";
        }
        w.Pump();
    }
}

} // namespace

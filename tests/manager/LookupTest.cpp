// Finding controls by name (the registry filled at attach), by point, by name and class below a parent,
// and what the searches give with no tree.
#include "tests/manager/ManagerWorld.h"

namespace {

using namespace mgrtest;

// root(row) -> first "dup" (leaf, 30 wide), box (container) -> "Dup" (leaf), second "dup" (leaf)
struct LookupWorld {
    // The tree is finished before AttachDialog, because the attach is what puts the names below
    // into the registry. The pointers kept here only observe: nothing in this struct deletes a
    // control.
    LookupWorld() {
        root = new Row(&log, "root");
        first = new Leaf(&log, "dup");
        first->SetFixedWidth(30);
        box = new Box(&log, "box");
        upper = new Leaf(&log, "Dup");
        second = new Leaf(&log, "dup");
        box->Add(upper);
        box->Add(second);
        root->Add(first);
        root->Add(box);
        host.manager.AttachDialog(root);
        // The point searches need real rectangles, which this paint's layout provides: in the 100
        // pixel wide window the first leaf takes x 0 to 30 and the box the remaining 70.
        host.Paint();
    }
    // The controls hold a pointer to this log, so it is declared before the host and is destroyed
    // after it.
    Log log;
    Host host;
    Row* root = nullptr;
    Leaf* first = nullptr;
    Box* box = nullptr;
    Leaf* upper = nullptr;
    Leaf* second = nullptr;
};

// The registry keeps one control per exact name. Both "dup" leaves are visited at the attach, and
// the second one, inside the box, replaces the first.
TEST(Lookup, ByNameTheControlVisitedLaterWins) {
    LookupWorld world;
    EXPECT_EQ(world.host.manager.FindControl(UITEXT("dup")), world.second);
    EXPECT_EQ(world.host.manager.FindControl(UITEXT("Dup")), world.upper) << "names are exact";
    EXPECT_EQ(world.host.manager.FindControl(UITEXT("box")), world.box);
    EXPECT_EQ(world.host.manager.FindControl(UITEXT("nobody")), nullptr);
}

TEST(Lookup, SubControlByNameTakesTheFirstIgnoringCase) {
    LookupWorld world;
    // A NULL parent means the search starts at the root. Unlike the registry, this search walks
    // the tree and stops at the first hit, so "DUP" gives the first leaf, and inside the box "dup"
    // already matches "Dup".
    EXPECT_EQ(world.host.manager.FindSubControlByName(NULL, UITEXT("DUP")), world.first);
    EXPECT_EQ(world.host.manager.FindSubControlByName(world.box, UITEXT("dup")), world.upper);
    EXPECT_EQ(world.host.manager.FindSubControlByName(world.box, UITEXT("root")), nullptr);
}

TEST(Lookup, ByPointTheTopmostVisibleControl) {
    LookupWorld world;
    // The box's children overlap (a plain container gives each its whole area): the last one is on top.
    EXPECT_EQ(world.host.manager.FindControl(POINT{10, 10}), world.first);
    // x = 50 is past the first leaf's 30 pixels, so it falls in the box, where both children cover
    // the point. Hiding the upper one of them uncovers the other.
    EXPECT_EQ(world.host.manager.FindControl(POINT{50, 10}), world.second);
    EXPECT_EQ(world.host.manager.FindSubControlByPoint(world.box, POINT{50, 10}), world.second);
    world.second->SetVisible(false);
    EXPECT_EQ(world.host.manager.FindControl(POINT{50, 10}), world.upper);
    EXPECT_EQ(world.host.manager.FindControl(POINT{500, 10}), nullptr);
}

struct ClassCase {
    const char* className;
    int index;
    const char* expected; // name of the control, or "" for none
};

// Children are visited before their parent, so "*" counts dup 0, Dup 1, dup 2, box 3, root 4, and
// index 5 finds nothing. Class names compare with case, "ContainerUI" does not count the row, and
// a negative index gives no control.
const ClassCase kClassCases[] = {
    {"ControlUI", 0, "dup"},
    {"ControlUI", 1, "Dup"},
    {"ControlUI", 2, "dup"},
    {"ControlUI", 3, ""},
    {"ContainerUI", 0, "box"},
    {"ContainerUI", 1, ""},
    {"*", 0, "dup"},
    {"*", 3, "box"},
    {"*", 4, "root"},
    {"*", 5, ""},
    {"ControlUI", -1, ""},
    {"ControlUI", -2, ""},
    {"HorizontalLayoutUI", 0, "root"},
    {"controlui", 0, ""},
};

class LookupByClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(LookupByClass, TheIndexedMatchInVisitOrder) {
    const ClassCase& c = GetParam();
    LookupWorld world;
    CControlUI* found = world.host.manager.FindSubControlByClass(NULL, Wide(c.className), c.index);
    // Null turns into an empty string, the table's mark for no match. Names cannot tell index 0
    // from index 2, since both leaves are called "dup".
    EXPECT_EQ(found != nullptr ? Narrow(found->GetName()) : std::string(), c.expected);
    // The second "ControlUI" leaf is the "Dup" one; the class search names them by object too.
    if (std::string(c.className) == "ControlUI" && c.index == 2) {
        EXPECT_EQ(found, world.second);
    }
}

INSTANTIATE_TEST_SUITE_P(Lookup, LookupByClass, ::testing::ValuesIn(kClassCases));

TEST(Lookup, AllOfAClassBelowAParent) {
    LookupWorld world;
    // The array stays with the manager, which hands out the same pointer again through
    // GetSubControlsByClass, so the test does not free it.
    SkinUI::CStdPtrArray* all = world.host.manager.FindSubControlsByClass(NULL, UITEXT("ControlUI"));
    ASSERT_EQ(all->GetSize(), 3);
    EXPECT_EQ(all->GetAt(0), world.first);
    EXPECT_EQ(all->GetAt(1), world.upper);
    EXPECT_EQ(all->GetAt(2), world.second);
    EXPECT_EQ(world.host.manager.GetSubControlsByClass(), all);
    // The new search starts from an empty result: had the three leaves of the last one stayed, the
    // size would be 6.
    all = world.host.manager.FindSubControlsByClass(world.box, UITEXT("*"));
    EXPECT_EQ(all->GetSize(), 3) << "the box and its two children";
}

TEST(Lookup, WithoutATreeEverySearchIsEmpty) {
    Host host;
    EXPECT_EQ(host.manager.FindControl(POINT{1, 1}), nullptr);
    EXPECT_EQ(host.manager.FindControl(UITEXT("x")), nullptr);
    EXPECT_EQ(host.manager.FindSubControlByPoint(NULL, POINT{1, 1}), nullptr);
    EXPECT_EQ(host.manager.FindSubControlByName(NULL, UITEXT("x")), nullptr);
    EXPECT_EQ(host.manager.FindSubControlByClass(NULL, UITEXT("*"), 0), nullptr);
    // The list search still returns an array when there is no tree, an empty one, so callers can
    // read its size without a null check.
    EXPECT_EQ(host.manager.FindSubControlsByClass(NULL, UITEXT("*"))->GetSize(), 0);
}

TEST(Lookup, AReapedControlLeavesNoNameBehindEvenWhenRenamed) {
    LookupWorld world;
    world.first->SetName(UITEXT("renamed"));
    world.box->SetName(UITEXT("boxed"));
    // The lookups follow the removal directly, with no cleanup messages pumped, so delayed
    // destruction is off first. After the box is removed, world.box, world.upper and world.second
    // must not be used.
    world.root->SetDelayedDestroy(false);
    ASSERT_TRUE(world.root->Remove(world.box));
    EXPECT_EQ(world.host.manager.FindControl(UITEXT("box")), nullptr);
    EXPECT_EQ(world.host.manager.FindControl(UITEXT("dup")), nullptr);
    EXPECT_EQ(world.host.manager.FindControl(UITEXT("Dup")), nullptr);
    ASSERT_TRUE(world.root->Remove(world.first));
    EXPECT_EQ(world.host.manager.FindControl(UITEXT("renamed")), nullptr);
}

TEST(Lookup, OptionGroups) {
    Host host;
    Log log;
    Leaf one(&log, "one");
    Leaf two(&log, "two");
    EXPECT_EQ(host.manager.GetOptionGroup(UITEXT("g")), nullptr);
    // The first add creates the group. Adding the same control again is refused and leaves the
    // group as it was, which is why the count after "two" is 2 and not 3.
    EXPECT_TRUE(host.manager.AddOptionGroup(UITEXT("g"), &one));
    EXPECT_FALSE(host.manager.AddOptionGroup(UITEXT("g"), &one));
    EXPECT_TRUE(host.manager.AddOptionGroup(UITEXT("g"), &two));
    ASSERT_NE(host.manager.GetOptionGroup(UITEXT("g")), nullptr);
    EXPECT_EQ(host.manager.GetOptionGroup(UITEXT("g"))->GetSize(), 2);
    host.manager.RemoveOptionGroup(UITEXT("g"), &one);
    EXPECT_EQ(host.manager.GetOptionGroup(UITEXT("g"))->GetSize(), 1);
    // Removing the last member removes the group itself, so the lookup gives null again and not an
    // empty array.
    host.manager.RemoveOptionGroup(UITEXT("g"), &two);
    EXPECT_EQ(host.manager.GetOptionGroup(UITEXT("g")), nullptr);
    EXPECT_TRUE(host.manager.AddOptionGroup(UITEXT("h"), &one));
    host.manager.RemoveAllOptionGroups();
    EXPECT_EQ(host.manager.GetOptionGroup(UITEXT("h")), nullptr);
}

} // namespace

// The control tree: adding and removing children, ownership and teardown, initialisation order,
// propagation of visibility and enabled state, focus, invalidation and searching.
#include "controls/ControlsTestSupport.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/VerticalLayoutUI.h"

#include <string>
#include <vector>

namespace {

using controls_test::DestroyLog;
using controls_test::ManagedWindow;
using controls_test::Narrow;
using controls_test::W;
using namespace SkinUI;

// ---- Adding and removing
// -----------------------------------------------------------------------------------

TEST(ContainerList, AddRefusesNullDuplicatesAndCycles) {
    // Root sits on the stack while a and b are on the heap, because an owning container deletes
    // its children when it is destroyed.
    CContainerUI root;
    CContainerUI* a = new CContainerUI;
    CContainerUI* b = new CContainerUI;
    EXPECT_FALSE(root.Add(nullptr));
    EXPECT_FALSE(root.Add(&root));
    ASSERT_TRUE(root.Add(a));
    EXPECT_FALSE(root.Add(a)) << "a child held twice would be deleted twice";
    EXPECT_FALSE(root.AddAt(a, 0));
    ASSERT_TRUE(a->Add(b));
    // Without parent links (no manager yet) the cycle is found through the children.
    EXPECT_FALSE(b->Add(&root));
    EXPECT_FALSE(b->Add(a));
    // Even without a manager this call walks the tree and sets the parent links, so the same cycle
    // is now tried with the links in place.
    root.SetManager(nullptr, nullptr, false);
    EXPECT_FALSE(b->Add(&root));
    // None of the refused calls may leave a trace: root still holds a, a holds b, and b holds
    // nothing.
    EXPECT_EQ(root.GetCount(), 1);
    EXPECT_EQ(a->GetCount(), 1);
    EXPECT_EQ(b->GetCount(), 0);

    // A control held by one container cannot be added to another; once removed (and not deleted) it can.
    CContainerUI other;
    // Both containers see b while this test keeps hold of it, so neither may own it at the moment
    // it is taken out.
    other.SetAutoDestroy(false);
    EXPECT_FALSE(other.Add(b));
    // Ownership has to be switched off before Remove. With it on and no manager, Remove would
    // delete b at once and the next Add would use a dead pointer.
    a->SetAutoDestroy(false);
    ASSERT_TRUE(a->Remove(b));
    EXPECT_TRUE(other.Add(b));
    other.RemoveAll();
    delete b;
}

// A child that outlives a container which did not own it loses its parent link with it.
TEST(ContainerList, SurvivingChildrenForgetTheirContainer) {
    CControlUI* survivor = new CControlUI;
    CControlUI* removed = new CControlUI;
    {
        // The inner scope makes the container's destructor run while both controls are still alive
        // and can be asked about their parent.
        CContainerUI borrowing;
        borrowing.SetAutoDestroy(false);
        ASSERT_TRUE(borrowing.Add(survivor));
        ASSERT_TRUE(borrowing.Add(removed));
        // Add alone gives no parent link while the container has no manager; this call sets it, so
        // that there is a link to lose.
        borrowing.SetManager(nullptr, nullptr, false);
        ASSERT_EQ(survivor->GetParent(), &borrowing);
        ASSERT_TRUE(borrowing.Remove(removed));
        // Remove clears the link by itself. The other control stays in the list, so its link has
        // to be cleared by the container's destructor.
        EXPECT_EQ(removed->GetParent(), nullptr);
    }
    EXPECT_EQ(survivor->GetParent(), nullptr);
    survivor->NeedParentUpdate(); // would reach the destroyed container
    EXPECT_EQ(survivor->GetVirtualWnd().GetLength(), 0);
    delete survivor;
    delete removed;
}

// AddAt with an index outside the list leaves the control as it was: not attached, no parent link.
TEST(ContainerList, AddAtOutsideTheListLeavesTheControlAlone) {
    CPaintManagerUI manager;
    CContainerUI root;
    // With a manager set, an accepted child gets its parent and manager straight from the add, so
    // both are worth checking after a refusal.
    root.SetManager(&manager, nullptr, false);
    CControlUI stranger;
    // Root is empty, so the append position is 0: index 1 is already one too far and -1 lies below
    // the list.
    EXPECT_FALSE(root.AddAt(&stranger, 1));
    EXPECT_FALSE(root.AddAt(&stranger, -1));
    EXPECT_EQ(stranger.GetParent(), nullptr);
    EXPECT_EQ(stranger.GetManager(), nullptr);
    // Takes the manager out of the tree before the locals are destroyed; this root was never
    // handed over through AttachDialog.
    root.SetManager(nullptr, nullptr, false);
}

// A child deleted directly leaves its container's list instead of staying there as a dangling pointer.
TEST(ContainerList, DeletingAChildTakesItOutOfTheList) {
    CContainerUI root;
    CControlUI* a = new CControlUI;
    CControlUI* b = new CControlUI;
    ASSERT_TRUE(root.Add(a));
    ASSERT_TRUE(root.Add(b));
    // Deleted while root still lists it. b moves from index 1 to 0, and root's own teardown then
    // has just b to delete.
    delete a;
    EXPECT_EQ(root.GetCount(), 1);
    EXPECT_EQ(root.GetItemAt(0), b);
}

TEST(ContainerList, IndexOperations) {
    CContainerUI root;
    CControlUI* c[3];
    for (CControlUI*& child : c) {
        child = new CControlUI;
        ASSERT_TRUE(root.Add(child));
    }
    // Never gets into the list, so a stack object is fine here even though root owns its children.
    CControlUI stranger;
    EXPECT_EQ(root.GetItemAt(-1), nullptr);
    EXPECT_EQ(root.GetItemAt(3), nullptr);
    EXPECT_EQ(root.GetItemAt(1), c[1]);
    EXPECT_EQ(root.GetItemIndex(&stranger), -1);
    EXPECT_EQ(root.GetItemIndex(nullptr), -1);
    EXPECT_FALSE(root.SetItemIndex(&stranger, 0));
    // The move shifts the others up: c0, c1, c2 becomes c2, c0, c1.
    EXPECT_TRUE(root.SetItemIndex(c[2], 0));
    EXPECT_EQ(root.GetItemAt(0), c[2]);
    EXPECT_EQ(root.GetItemAt(1), c[0]);
    // An index outside the list fails and leaves the child where it was instead of dropping it.
    EXPECT_FALSE(root.SetItemIndex(c[0], 7));
    EXPECT_EQ(root.GetCount(), 3);
    EXPECT_EQ(root.GetItemIndex(c[0]), 1);
    EXPECT_FALSE(root.SetItemIndex(c[0], -1));
    EXPECT_EQ(root.GetItemIndex(c[0]), 1);

    CControlUI* extra = new CControlUI;
    // With three children the valid insert positions are 0 to 3. The refused call does not take
    // ownership, so extra can be offered again on the next line.
    EXPECT_FALSE(root.AddAt(extra, 5));
    EXPECT_TRUE(root.AddAt(extra, 3));
    EXPECT_EQ(root.GetItemAt(3), extra);
    // Four children now occupy indices 0 to 3. An insert could use 4 as the append position, but a
    // removal cannot.
    EXPECT_FALSE(root.RemoveAt(4));
    EXPECT_FALSE(root.Remove(&stranger));
    EXPECT_FALSE(root.Remove(nullptr));
    // Root owns extra and has no manager, so this deletes it on the spot; the pointer must not be
    // used afterwards.
    EXPECT_TRUE(root.RemoveAt(3));
    EXPECT_EQ(root.GetCount(), 3);
}

TEST(ContainerList, RemoveDeletesOnlyWhatTheContainerOwns) {
    // The log is reached through static calls and shared between tests, so entries of earlier
    // tests must go before the first control is watched.
    DestroyLog::Entries().clear();
    CContainerUI root;
    CControlUI* owned = new CControlUI;
    CControlUI* kept = new CControlUI;
    DestroyLog::Watch(owned, "owned");
    DestroyLog::Watch(kept, "kept");
    ASSERT_TRUE(root.Add(owned));
    ASSERT_TRUE(root.Add(kept));
    EXPECT_TRUE(root.Remove(owned)); // no manager: at once
    EXPECT_EQ(DestroyLog::Entries(), std::vector<std::string>{"owned"});
    // Ownership is looked at when a child is removed, not when it is added: kept went in under an
    // owning container and still survives RemoveAll.
    root.SetAutoDestroy(false);
    root.RemoveAll();
    EXPECT_EQ(root.GetCount(), 0);
    EXPECT_EQ(DestroyLog::Entries(), std::vector<std::string>{"owned"});
    delete kept;
}

// Children are destroyed before their container, in list order, however the tree is torn down.
TEST(ContainerList, TeardownDestroysChildrenFirstInOrder) {
    DestroyLog::Entries().clear();
    {
        // Layouts and plain containers are mixed on purpose, since the order of destruction must
        // not depend on the container's type.
        CVerticalLayoutUI root;
        DestroyLog::Watch(&root, "root");
        CContainerUI* a = new CContainerUI;
        CControlUI* a1 = new CControlUI;
        CHorizontalLayoutUI* a2 = new CHorizontalLayoutUI;
        CControlUI* a21 = new CControlUI;
        CControlUI* b = new CControlUI;
        DestroyLog::Watch(a, "a");
        DestroyLog::Watch(a1, "a1");
        DestroyLog::Watch(a2, "a2");
        DestroyLog::Watch(a21, "a21");
        DestroyLog::Watch(b, "b");
        // Builds root with children a and b, where a holds a1 and a2, and a2 holds a21. The
        // subtrees are filled before they are hung into their parents.
        ASSERT_TRUE(a2->Add(a21));
        ASSERT_TRUE(a->Add(a1));
        ASSERT_TRUE(a->Add(a2));
        ASSERT_TRUE(root.Add(a));
        ASSERT_TRUE(root.Add(b));
    }
    // The order is depth first: a1 is a leaf, a21 goes before its container a2, a follows once
    // both its children are gone, then b, and root comes last.
    EXPECT_EQ(DestroyLog::Entries(), (std::vector<std::string>{"a1", "a21", "a2", "a", "b", "root"}));
}

// A container that does not own its children leaves them alive when it goes.
TEST(ContainerList, TeardownSparesChildrenOfNonOwningContainers) {
    DestroyLog::Entries().clear();
    CControlUI* survivor = new CControlUI;
    DestroyLog::Watch(survivor, "survivor");
    {
        // Ownership is a matter of each container for itself. Root owns borrowing and deletes it,
        // but that does not extend to what borrowing merely holds.
        CContainerUI root;
        CContainerUI* borrowing = new CContainerUI;
        borrowing->SetAutoDestroy(false);
        DestroyLog::Watch(borrowing, "borrowing");
        ASSERT_TRUE(borrowing->Add(survivor));
        ASSERT_TRUE(root.Add(borrowing));
    }
    EXPECT_EQ(DestroyLog::Entries(), std::vector<std::string>{"borrowing"});
    delete survivor;
}

TEST(ContainerList, UnderAManagerRemovedChildrenGoThroughTheDelayedCleanup) {
    ManagedWindow window;
    DestroyLog::Entries().clear();
    // Root is on the heap and not deleted here, because AttachDialog hands it to the manager.
    CContainerUI* root = new CContainerUI;
    CControlUI* one = new CControlUI;
    CControlUI* two = new CControlUI;
    CControlUI* three = new CControlUI;
    DestroyLog::Watch(one, "one");
    DestroyLog::Watch(two, "two");
    DestroyLog::Watch(three, "three");
    // One child goes in before the tree is attached and two after it, so both ways of getting a
    // manager are followed by a removal.
    ASSERT_TRUE(root->Add(one));
    ASSERT_TRUE(window.manager().AttachDialog(root));
    ASSERT_TRUE(root->Add(two));
    ASSERT_TRUE(root->Add(three));
    EXPECT_EQ(two->GetManager(), &window.manager());
    EXPECT_EQ(two->GetParent(), root);

    EXPECT_TRUE(root->Remove(one));
    // Removal has two halves: the child leaves the list at once, while its deletion waits for a
    // posted message that PumpUntil lets through.
    EXPECT_EQ(root->GetItemIndex(one), -1);
    EXPECT_TRUE(DestroyLog::Entries().empty()) << "deleted before the posted clean-up";
    EXPECT_TRUE(window.PumpUntil([] { return DestroyLog::Entries().size() == 1; }));

    // RemoveAll queues its children in the same way. The list is empty right away, yet the log
    // stays at one entry until messages are pumped again.
    root->RemoveAll();
    EXPECT_EQ(root->GetCount(), 0);
    EXPECT_EQ(DestroyLog::Entries().size(), 1u);
    EXPECT_TRUE(window.PumpUntil([] { return DestroyLog::Entries().size() == 3; }));
    EXPECT_EQ(DestroyLog::Entries(), (std::vector<std::string>{"one", "two", "three"}));

    // Without delayed destroy the child goes at once, manager or not.
    CControlUI* four = new CControlUI;
    DestroyLog::Watch(four, "four");
    ASSERT_TRUE(root->Add(four));
    // The flag is read at removal, so changing it after the Add still takes effect for this child.
    root->SetDelayedDestroy(false);
    EXPECT_TRUE(root->Remove(four));
    EXPECT_EQ(DestroyLog::Entries().back(), "four");
}

// A control that takes itself out of its container from its own event handler is still alive when the
// event goes on to its DoEvent; it is deleted from the posted clean-up afterwards.
class SelfRemover : public CDelegateBase {
public:
    // Tag is not called. Its address fills the base class's function argument with a pointer that
    // belongs to this class, while CallTarget does the work.
    explicit SelfRemover(CControlUI* control) : CDelegateBase(control, reinterpret_cast<void*>(&Tag)) {}
    // The test adds a temporary to eventHandlers, which is gone at the end of that statement, so
    // the list needs a heap copy of its own.
    CDelegateBase* MakeCopy() const override { return new SelfRemover(*this); }
    // The parent is looked up when the event arrives, so the control must by then sit in a
    // container and have its parent link. After returning true the event still goes on to DoEvent,
    // now for a control that is no longer in the tree.
    bool CallTarget(void*) override {
        CControlUI* self = static_cast<CControlUI*>(GetObjectW());
        static_cast<CContainerUI*>(self->GetParent())->Remove(self);
        return true;
    }

private:
    static void Tag() {}
};

TEST(ContainerList, ControlRemovingItselfFromItsOwnEvent) {
    ManagedWindow window;
    DestroyLog::Entries().clear();
    CContainerUI* root = new CContainerUI;
    CControlUI* leaf = new CControlUI;
    DestroyLog::Watch(leaf, "leaf");
    ASSERT_TRUE(root->Add(leaf));
    // Attaching sets the parent link that the handler follows; without it the handler would call
    // Remove through a null parent.
    ASSERT_TRUE(window.manager().AttachDialog(root));
    leaf->eventHandlers += SelfRemover(leaf);
    tagTEventUI event = {};
    event.type = EventSetFocus;
    leaf->Event(event); // DoEvent runs on the removed control
    // The focus flag is set by DoEvent, after the handler has run, so this shows that the event
    // was carried through on the removed control.
    EXPECT_TRUE(leaf->IsFocused());
    EXPECT_EQ(root->GetCount(), 0);
    EXPECT_TRUE(DestroyLog::Entries().empty());
    EXPECT_TRUE(window.PumpUntil([] { return !DestroyLog::Entries().empty(); }));
    EXPECT_EQ(DestroyLog::Entries(), std::vector<std::string>{"leaf"});
}

// ---- Attaching
// -----------------------------------------------------------------------------------------------

std::vector<std::string> initOrder;
// The init handler receives the control itself as its parameter. A plain function has no state of
// its own, hence the list at namespace scope, which the test clears before use.
bool RecordInit(void* param) {
    initOrder.push_back(Narrow(static_cast<CControlUI*>(param)->GetName()));
    return true;
}

TEST(ControlTree, SetManagerInitialisesChildrenBeforeTheirContainerButNeverTheRoot) {
    initOrder.clear();
    CPaintManagerUI manager;
    // Declared after the manager and therefore destroyed before it.
    CVerticalLayoutUI root;
    CContainerUI* a = new CContainerUI;
    CControlUI* a1 = new CControlUI;
    CControlUI* b = new CControlUI;
    const std::pair<CControlUI*, const char*> named[] = {{&root, "root"}, {a, "a"}, {a1, "a1"}, {b, "b"}};
    for (const auto& n : named) {
        n.first->SetName(W(n.second));
        n.first->initHandlers += &RecordInit;
    }
    ASSERT_TRUE(a->Add(a1));
    ASSERT_TRUE(root.Add(a));
    ASSERT_TRUE(root.Add(b));
    // The last argument decides about initialisation. With false the tree gets its parent and
    // manager links, but no init handler runs.
    root.SetManager(&manager, nullptr, false);
    EXPECT_TRUE(initOrder.empty());
    EXPECT_EQ(a1->GetParent(), a);
    EXPECT_EQ(a1->GetManager(), &manager);
    root.SetManager(&manager, nullptr, true);
    // Children come first, so a1 is reported before a, and b follows as the next sibling. Root has
    // a handler too, yet is left for its caller to initialise.
    EXPECT_EQ(initOrder, (std::vector<std::string>{"a1", "a", "b"}));
    root.SetManager(nullptr, nullptr, false); // the manager here is not the tree's owner
}

// ---- Visibility, enabled state, focus
// ----------------------------------------------------------------------

TEST(ControlState, ContainerVisibilityReachesChildrenWithoutTouchingTheirOwnFlag) {
    CContainerUI root;
    CContainerUI* mid = new CContainerUI;
    CControlUI* shown = new CControlUI;
    CControlUI* ownHidden = new CControlUI;
    // Hidden by its own flag before it has a container, to tell this apart from being hidden from
    // above.
    ownHidden->SetVisible(false);
    ASSERT_TRUE(mid->Add(shown));
    ASSERT_TRUE(mid->Add(ownHidden));
    ASSERT_TRUE(root.Add(mid));
    // The change has to travel two levels, through mid down to shown.
    root.SetVisible(false);
    EXPECT_FALSE(mid->IsVisible());
    EXPECT_FALSE(shown->IsVisible());
    root.SetVisible(true);
    EXPECT_TRUE(mid->IsVisible());
    EXPECT_TRUE(shown->IsVisible());
    // Showing root lifts just the part inherited from above. This child's own flag was false all
    // along and still counts.
    EXPECT_FALSE(ownHidden->IsVisible());

    // A child added to a hidden container is hidden from above.
    root.SetVisible(false);
    CControlUI* late = new CControlUI;
    ASSERT_TRUE(root.Add(late));
    EXPECT_FALSE(late->IsVisible());
    root.SetVisible(true);
    EXPECT_TRUE(late->IsVisible());

    // Changing a child's own flag under a hidden parent keeps it hidden, and the flag holds afterwards.
    mid->SetVisible(false);
    shown->SetVisible(false);
    mid->SetVisible(true);
    EXPECT_FALSE(shown->IsVisible());
}

TEST(ControlState, ContainerEnabledStateOverridesEveryChild) {
    CContainerUI root;
    CControlUI* a = new CControlUI;
    CControlUI* b = new CControlUI;
    // Disabled on its own before the container's state is changed, as a counterpart to the hidden
    // child in the visibility test.
    b->SetEnabled(false);
    ASSERT_TRUE(root.Add(a));
    ASSERT_TRUE(root.Add(b));
    root.SetEnabled(false);
    EXPECT_FALSE(a->IsEnabled());
    EXPECT_FALSE(b->IsEnabled());
    EXPECT_FALSE(root.Activate());
    root.SetEnabled(true);
    EXPECT_TRUE(a->IsEnabled());
    // Here the enabled state differs from visibility: the container's value replaces the child's,
    // so b comes back enabled although it had been disabled by itself.
    EXPECT_TRUE(b->IsEnabled());
    EXPECT_TRUE(root.Activate());
    root.SetMouseEnabled(false);
    EXPECT_FALSE(root.IsMouseEnabled());
    // Mouse input is a third case. The container's flag is not passed on, and its children keep
    // theirs.
    EXPECT_TRUE(a->IsMouseEnabled());
}

TEST(ControlState, HidingTheFocusedControlOrItsContainerClearsTheManagersFocus) {
    ManagedWindow window;
    CContainerUI* root = new CContainerUI;
    CContainerUI* mid = new CContainerUI;
    CControlUI* leaf = new CControlUI;
    ASSERT_TRUE(mid->Add(leaf));
    ASSERT_TRUE(root->Add(mid));
    ASSERT_TRUE(window.manager().AttachDialog(root));
    CPaintManagerUI& manager = window.manager();

    // Focus is recorded in the manager, so the tree must be attached before this call.
    leaf->SetFocus();
    ASSERT_EQ(manager.GetFocus(), leaf);
    EXPECT_TRUE(leaf->IsFocused());
    leaf->SetVisible(false);
    EXPECT_EQ(manager.GetFocus(), nullptr);
    EXPECT_FALSE(leaf->IsFocused());

    // The first half left the control hidden and without focus; both have to be restored before
    // the container's case can be tried.
    leaf->SetVisible(true);
    leaf->SetFocus();
    ASSERT_EQ(manager.GetFocus(), leaf);
    // The leaf's own flag stays true this time. Losing visibility through an ancestor must release
    // the focus just the same.
    mid->SetVisible(false);
    EXPECT_EQ(manager.GetFocus(), nullptr);
}

// Invalidation covers the control's rectangle clipped by every ancestor, and nothing while hidden.
TEST(ControlState, InvalidationIsClippedByTheAncestors) {
    ManagedWindow window(200, 100);
    CContainerUI* root = new CContainerUI;
    CContainerUI* mid = new CContainerUI;
    CControlUI* leaf = new CControlUI;
    ASSERT_TRUE(mid->Add(leaf));
    ASSERT_TRUE(root->Add(mid));
    ASSERT_TRUE(window.manager().AttachDialog(root));
    // Positions are set from the outside in, so that laying out a container cannot undo a
    // rectangle already given to its child.
    root->SetPos(RECT{0, 0, 200, 100});
    mid->SetPos(RECT{10, 10, 60, 60});
    leaf->SetPos(RECT{40, 40, 120, 120});
    // The SetPos calls leave an update region behind. Validating the whole client area empties it,
    // so that the next query reports the leaf's request alone.
    ValidateRect(window.window(), NULL);

    leaf->Invalidate();
    RECT update = {};
    ASSERT_TRUE(GetUpdateRect(window.window(), &update, FALSE));
    // The leaf spans 40 to 120 in both directions and mid ends at 60, so 40 to 60 remains; root's
    // 200 by 100 cuts off nothing more.
    EXPECT_RECT((RECT{40, 40, 60, 60}), update);

    // Moving repaints the old place and the new one, within the ancestors.
    ValidateRect(window.window(), NULL);
    leaf->SetPos(RECT{100, 80, 150, 90});
    ASSERT_TRUE(GetUpdateRect(window.window(), &update, FALSE));
    // The new place starts at x = 100, beyond mid's right edge at 60, and adds nothing. What
    // remains is the visible part of the old place.
    EXPECT_RECT((RECT{40, 40, 60, 60}), update);
    ValidateRect(window.window(), NULL);
    leaf->SetPos(RECT{110, 80, 150, 95}); // from outside mid to outside mid: nothing to repaint
    EXPECT_FALSE(GetUpdateRect(window.window(), &update, FALSE));
    leaf->SetVisible(false);
    ValidateRect(window.window(), NULL);
    leaf->Invalidate();
    EXPECT_FALSE(GetUpdateRect(window.window(), &update, FALSE));
}

// ---- Searching
// -----------------------------------------------------------------------------------------------

CControlUI* Accept(CControlUI* control, LPVOID) {
    // Takes whatever it is offered, so the result of FindControl is the first control that passes
    // the flags in search order.
    return control;
}

std::vector<CControlUI*> visited;
// Returning null means "not this one", so the search never ends early and the list records the
// complete order of visits.
CControlUI* Visit(CControlUI* control, LPVOID) {
    visited.push_back(control);
    return nullptr;
}

struct HitCase {
    const char* name;
    POINT pt;
    UINT flags;
    int expected; // index into the test's controls, -1 for none
};

TEST(ControlSearch, HitTestsAndFlags) {
    // container (0,0,100,100) with inset 10; a at (0,0,50,50) reaches into the inset; f is float in the
    // inset's corner; d is disabled; h is hidden; m takes no mouse input.
    CContainerUI container;
    // Leaves 10 to 90 in both directions as the area where non-float children can be hit.
    container.SetAttribute(W("inset"), W("10,10,10,10"));
    CControlUI* a = new CControlUI;
    CControlUI* f = new CControlUI;
    CControlUI* d = new CControlUI;
    CControlUI* h = new CControlUI;
    CControlUI* m = new CControlUI;
    f->SetFloat(true);
    d->SetEnabled(false);
    // The order of adding is the search order, and it also matches the indices used by the cases
    // below, with the container itself as 0.
    for (CControlUI* c : {a, f, d, h, m})
        ASSERT_TRUE(container.Add(c));
    container.SetPos(RECT{0, 0, 100, 100});
    a->SetPos(RECT{0, 0, 50, 50});
    f->SetPos(RECT{0, 0, 20, 20});
    d->SetPos(RECT{60, 60, 80, 80});
    h->SetPos(RECT{20, 60, 40, 80});
    h->SetVisible(false);
    m->SetPos(RECT{60, 20, 80, 40});
    m->SetMouseEnabled(false);
    CControlUI* controls[] = {&container, a, f, d, h, m};

    const UINT hit = FINDFLAG_HITTEST | FINDFLAG_VISIBLE | FINDFLAG_ENABLED;
    // The point (15, 15) lies in both a and f and inside the inset, so order alone decides: a by
    // default, f when the last child goes first, the container when it precedes its children. At
    // (5, 5) both rectangles match as well, but a is not float and may not be hit in the inset.
    const HitCase cases[] = {
        {"inside a", {30, 30}, hit, 1},
        {"right edge of the container is outside", {100, 50}, hit, -1},
        {"bottom edge of the container is outside", {50, 100}, hit, -1},
        {"a's right edge belongs to the container", {50, 30}, hit, 0},
        {"last column of a", {49, 30}, hit, 1},
        {"non-float child in the inset is not hit", {5, 30}, hit, 0},
        {"float child in the inset is hit", {5, 5}, hit, 2},
        {"overlap: first child first", {15, 15}, hit, 1},
        {"overlap: last child first", {15, 15}, hit | FINDFLAG_LAST_CHILD_FIRST, 2},
        {"self first", {15, 15}, hit | FINDFLAG_SELF_FIRST, 0},
        {"disabled child skipped", {70, 70}, hit, 0},
        {"disabled child found without the enabled flag", {70, 70}, FINDFLAG_HITTEST, 3},
        {"hidden child skipped", {30, 70}, hit, 0},
        {"hidden child found without the visible flag", {30, 70}, FINDFLAG_HITTEST, 4},
        {"mouse-disabled child never hit", {70, 30}, FINDFLAG_HITTEST, 0},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // FindControl passes the point on as an untyped, non-const pointer, so each case works on
        // its own copy.
        POINT pt = c.pt;
        CControlUI* found = container.FindControl(&Accept, &pt, c.flags);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : controls[c.expected]);
    }

    POINT inA = {30, 30};
    container.SetMouseChildEnabled(false);
    // The point is inside a, but with child input switched off the children are skipped and the
    // container answers itself.
    EXPECT_EQ(container.FindControl(&Accept, &inA, hit), &container);
    container.SetMouseChildEnabled(true);
    container.SetMouseEnabled(false);
    EXPECT_EQ(container.FindControl(&Accept, &inA, hit), a) << "children are still searched";
    // This point is in the container's inset and in no child's rectangle. With the container's own
    // mouse input off, nobody is left to answer.
    POINT inInset = {5, 95};
    EXPECT_EQ(container.FindControl(&Accept, &inInset, hit), nullptr);

    // Flags 0 visit every control, hidden and disabled ones too, children before the container.
    visited.clear();
    // Without the hit-test flag no point is needed. Mouse settings do not matter either: the
    // container still has its input switched off and is visited.
    EXPECT_EQ(container.FindControl(&Visit, nullptr, 0), nullptr);
    EXPECT_EQ(visited, (std::vector<CControlUI*>{a, f, d, h, m, &container}));
    visited.clear();
    // The visible flag drops h alone. The disabled d stays because the enabled flag is not given,
    // and the remaining children come in reverse behind the container.
    container.FindControl(&Visit, nullptr,
                          FINDFLAG_SELF_FIRST | FINDFLAG_LAST_CHILD_FIRST | FINDFLAG_VISIBLE);
    EXPECT_EQ(visited, (std::vector<CControlUI*>{&container, m, d, f, a}));
}

TEST(ControlSearch, PlainControlHitTestExcludesRightAndBottomEdges) {
    CControlUI control;
    control.SetPos(RECT{10, 10, 20, 20});
    // Left and top belong to the rectangle, right and bottom do not: from 10 to 20 the coordinates
    // 10 and 19 hit, while 20 and 9 miss.
    const std::pair<POINT, bool> cases[] = {
        {{10, 10}, true}, {{19, 19}, true}, {{20, 15}, false}, {{15, 20}, false}, {{9, 15}, false},
    };
    for (const auto& c : cases) {
        POINT pt = c.first;
        EXPECT_EQ(control.FindControl(&Accept, &pt, FINDFLAG_HITTEST) != nullptr, c.second)
            << pt.x << "," << pt.y;
    }
    // A hit test without a point finds nothing; the null pointer must not be read.
    EXPECT_EQ(control.FindControl(&Accept, nullptr, FINDFLAG_HITTEST), nullptr);
}

} // namespace

// What a control does differently once it has a manager: size handlers, float placement recorded back into
// the fixed values, the update flag, virtual windows and sub-controls looked up by name.
#include "controls/ControlsTestSupport.h"
#include "engine/controls/VerticalLayoutUI.h"

namespace {

using controls_test::ManagedWindow;
using controls_test::Narrow;
using controls_test::W;
using namespace SkinUI;

// Shared by the handler and the test, since the handler is a plain function with no state of its
// own. A test must reset it before counting.
int sizeEvents = 0;
// Counts a call and places the control again at its current rectangle. The param is the control
// being placed. If nested placements fired the handlers too, this would recurse without end.
bool CountSize(void* param) {
    ++sizeEvents;
    // A nested placement from inside the handler does not fire the handlers again.
    CControlUI* control = static_cast<CControlUI*>(param);
    RECT r = control->GetPos();
    control->SetPos(r);
    return true;
}

TEST(ManagedControl, SizeHandlersAndTheUpdateFlagNeedAManager) {
    CControlUI loose;
    loose.sizeHandlers += &CountSize;
    sizeEvents = 0;
    loose.SetPos(RECT{0, 0, 10, 10});
    EXPECT_EQ(sizeEvents, 0);
    EXPECT_TRUE(loose.IsUpdateNeeded()) << "without a manager the flag keeps its value";

    ManagedWindow window;
    CControlUI* root = new CControlUI;
    root->sizeHandlers += &CountSize;
    // Gives root its manager. From here on, placement fires the handlers and clears the update
    // flag.
    ASSERT_TRUE(window.manager().AttachDialog(root));
    root->SetPos(RECT{0, 0, 10, 10});
    // Not reset since the loose control, which added nothing. One event, although the handler
    // itself called SetPos.
    EXPECT_EQ(sizeEvents, 1);
    EXPECT_FALSE(root->IsUpdateNeeded());
    root->NeedUpdate();
    EXPECT_TRUE(root->IsUpdateNeeded());
    root->SetVisible(false);
    // The earlier NeedUpdate raised the flag. It must be down before the next call, or the last
    // check could not tell an ignored request from an old one.
    root->SetPos(RECT{0, 0, 10, 10});
    root->NeedUpdate();
    EXPECT_FALSE(root->IsUpdateNeeded()) << "a hidden control asks for nothing";
}

// A placed float control records where it ended up, measured from the edge its sign refers to.
TEST(ManagedControl, FloatPlacementIsRecordedIntoTheFixedValues) {
    ManagedWindow window;
    CContainerUI* root = new CContainerUI;
    CControlUI* child = new CControlUI;
    child->ApplyAttributeList(W("float=\"true\" pos=\"-100,10,-20,30\""));
    ASSERT_TRUE(root->Add(child));
    ASSERT_TRUE(window.manager().AttachDialog(root));
    root->SetPos(RECT{0, 0, 400, 300});
    EXPECT_RECT((RECT{300, 10, 380, 30}), child->GetPos());
    // The negative cx refers to the right edges: 380 - 400 = -20. The positive cy refers to the
    // top ones: 10 - 0 = 10.
    EXPECT_EQ(child->GetFixedXY().cx, -20);
    EXPECT_EQ(child->GetFixedXY().cy, 10);

    // Placing the child directly, without its parent, is recorded too. The fixed size follows as
    // well: 400 - 310 = 90 and 40 - 15 = 25.
    child->SetPos(RECT{310, 15, 400, 40});
    EXPECT_EQ(child->GetFixedXY().cx, 0); // right edge - parent's right edge, as cx was negative
    EXPECT_EQ(child->GetFixedXY().cy, 15);
    EXPECT_EQ(child->GetFixedWidth(), 90);
    EXPECT_EQ(child->GetFixedHeight(), 25);
}

// The leaf never gets a name of its own. Its answer changes as its ancestors are named, so the
// lookup walks up the parents at each call and stops at the first name found.
TEST(ManagedControl, VirtualWindowComesFromTheNearestAncestorThatNamesOne) {
    CContainerUI root;
    CContainerUI* mid = new CContainerUI;
    CControlUI* leaf = new CControlUI;
    ASSERT_TRUE(mid->Add(leaf));
    ASSERT_TRUE(root.Add(mid));
    root.SetManager(nullptr, nullptr, false);
    EXPECT_EQ(Narrow(leaf->GetVirtualWnd()), "");
    root.SetVirtualWnd(W("page"));
    EXPECT_EQ(Narrow(leaf->GetVirtualWnd()), "page");
    mid->SetAttribute(W("virtualwnd"), W("tab"));
    EXPECT_EQ(Narrow(leaf->GetVirtualWnd()), "tab");
    // Naming the middle container affects what lies below it, not its parent.
    EXPECT_EQ(Narrow(root.GetVirtualWnd()), "page");
}

TEST(ManagedControl, SubControlsByName) {
    ManagedWindow window;
    CVerticalLayoutUI* root = new CVerticalLayoutUI;
    CControlUI* named = new CControlUI;
    named->SetName(W("caption"));
    ASSERT_TRUE(root->Add(named));
    // Attached after the child is added and before the first lookup by name.
    ASSERT_TRUE(window.manager().AttachDialog(root));

    EXPECT_EQ(root->FindSubControl(W("caption")), named);
    EXPECT_TRUE(root->SetSubControlText(W("caption"), W("hi")));
    EXPECT_EQ(Narrow(root->GetSubControlText(W("caption"))), "hi");
    EXPECT_TRUE(root->SetSubControlUserData(W("caption"), W("u")));
    EXPECT_EQ(Narrow(root->GetSubControlUserData(W("caption"))), "u");
    EXPECT_TRUE(root->SetSubControlFixedWdith(W("caption"), 12));
    EXPECT_TRUE(root->SetSubControlFixedHeight(W("caption"), 13));
    EXPECT_EQ(root->GetSubControlFixedWdith(W("caption")), 12);
    EXPECT_EQ(root->GetSubControlFixedHeight(W("caption")), 13);

    // A missing name is reported through the result: null from the lookup, false from a setter, -1
    // for a size. Missing text reads as an empty string, which a control without text could give
    // as well.
    EXPECT_EQ(root->FindSubControl(W("nobody")), nullptr);
    EXPECT_FALSE(root->SetSubControlText(W("nobody"), W("x")));
    EXPECT_EQ(root->GetSubControlFixedWdith(W("nobody")), -1);
    EXPECT_EQ(root->GetSubControlFixedHeight(W("nobody")), -1);
    EXPECT_EQ(Narrow(root->GetSubControlText(W("nobody"))), "");

    // A container without a manager or children answers null as well.
    CContainerUI loose;
    EXPECT_EQ(loose.FindSubControl(W("caption")), nullptr);
}

} // namespace

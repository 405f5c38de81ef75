// A tree as deep as the controls allow goes through the manager's attach, layout, paint, searches, events
// and teardown.
#include "tests/manager/ManagerTestSupport.h"

namespace {

using namespace mgrtest;

TEST(DeepTree, AttachPaintSearchAndTearDown) {
    // Declared before the host and so destroyed after it, because the leaf in the host's tree is
    // given a pointer to this log.
    Log log;
    Host host(true);
    SkinUI::CContainerUI* root = new SkinUI::CContainerUI;
    SkinUI::CContainerUI* level = root;
    // The root is the first level, so the chain has kMaxControlDepth - 2 containers. With a limit
    // of 10, the loop adds depths 1 to 7, which makes 8 containers with the root and puts the leaf
    // at level 9.
    for (int depth = 1; depth < SkinUI::kMaxControlDepth - 2; ++depth) {
        SkinUI::CContainerUI* next = new SkinUI::CContainerUI;
        ASSERT_TRUE(level->Add(next)) << depth;
        level = next;
    }
    Leaf* deep = new Leaf(&log, "deep", SkinUI::CONTROLFLAG_TABSTOP);
    ASSERT_TRUE(level->Add(deep));
    ASSERT_TRUE(host.manager.AttachDialog(root));
    host.Settle();
    EXPECT_EQ(RectText(deep->GetPos()), "0,0,100,80");
    EXPECT_EQ(host.manager.GetFocus(), deep) << "the first paint's tab search reaches the bottom";
    EXPECT_EQ(host.manager.FindControl(UITEXT("deep")), deep);
    EXPECT_EQ(host.manager.FindControl(POINT{5, 5}), deep);
    EXPECT_EQ(host.manager.FindSubControlByName(NULL, UITEXT("DEEP")), deep);
    // The expected count includes the root but not the leaf.
    EXPECT_EQ(host.manager.FindSubControlsByClass(NULL, UITEXT("ContainerUI"))->GetSize(),
              SkinUI::kMaxControlDepth - 2);
    log.Clear();
    host.Send(WM_MOUSEMOVE, 0, Pt(5, 5));
    EXPECT_EQ(log.events, "deep.enter deep.move");
}

} // namespace

// The nesting limit: trees built by code stop at kMaxControlDepth levels whichever way they are put
// together, and a tree at the limit is attached, laid out, painted, searched, updated and torn down.
#include "controls/ControlsTestSupport.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/VerticalLayoutUI.h"
#include "support/GdiplusTestSupport.h"

#include <vector>

namespace {

using controls_test::DestroyLog;
using controls_test::ManagedWindow;
using controls_test::W;
using namespace SkinUI;

constexpr int kAttempted = 100000;

// A layout per level, alternating the two kinds.
CContainerUI* NewLevel(int level) {
    if (level % 2 == 0)
        return new CVerticalLayoutUI;
    return new CHorizontalLayoutUI;
}

TEST(DeepTree, ChainBuiltBottomUpStopsAtTheLimit) {
    CControlUI* top = new CControlUI;
    int levels = 1;
    int refusedAt = -1;
    for (int i = 0; i < kAttempted; ++i) {
        CContainerUI* parent = NewLevel(i);
        if (!parent->Add(top)) {
            delete parent;
            refusedAt = i;
            break;
        }
        top = parent;
        ++levels;
    }
    EXPECT_EQ(levels, kMaxControlDepth);
    EXPECT_EQ(refusedAt, kMaxControlDepth - 1);
    delete top;
}

TEST(DeepTree, ChainBuiltTopDownStopsAtTheLimit) {
    CContainerUI* root = NewLevel(0);
    CContainerUI* bottom = root;
    int levels = 1;
    for (int i = 1; i < kAttempted; ++i) {
        CContainerUI* child = NewLevel(i);
        if (!bottom->Add(child)) {
            delete child;
            break;
        }
        bottom = child;
        ++levels;
    }
    EXPECT_EQ(levels, kMaxControlDepth);
    CControlUI leaf;
    EXPECT_FALSE(bottom->Add(&leaf));
    EXPECT_FALSE(bottom->AddAt(&leaf, 0));
    delete root;
}

// A subtree fits under a container exactly when both together span at most the limit.
TEST(DeepTree, GraftingChecksDepthPlusSubtreeHeight) {
    auto chain = [](int levels, CContainerUI** bottom) {
        CContainerUI* top = NewLevel(0);
        *bottom = top;
        for (int i = 1; i < levels; ++i) {
            CContainerUI* next = NewLevel(i);
            EXPECT_TRUE((*bottom)->Add(next));
            *bottom = next;
        }
        return top;
    };
    CContainerUI* stockBottom = nullptr;
    CContainerUI* stock = chain(100, &stockBottom); // stockBottom at depth 100
    CContainerUI* ignored = nullptr;
    CContainerUI* tooTall = chain(kMaxControlDepth - 99, &ignored);
    CContainerUI* fits = chain(kMaxControlDepth - 100, &ignored);
    EXPECT_FALSE(stockBottom->Add(tooTall));
    EXPECT_TRUE(stockBottom->Add(fits));
    EXPECT_FALSE(stockBottom->Add(tooTall)) << "still too tall";
    delete tooTall;
    delete stock;
}

// The control at the limit takes part in everything: attaching, layout, painting, hit tests, events,
// state propagation and teardown. The walks recurse once per level, which the limit keeps small.
using DeepTreePainted = gdiplus_test::GdiplusTest;

TEST_F(DeepTreePainted, TreeAtTheLimitWorksThroughTheManager) {
    ManagedWindow window(64, 64);
    DestroyLog::Entries().clear();
    std::vector<CContainerUI*> levels;
    CContainerUI* root = NewLevel(0);
    root->SetName(W("root"));
    levels.push_back(root);
    for (int i = 1; i < kMaxControlDepth - 1; ++i) {
        CContainerUI* next = NewLevel(i);
        ASSERT_TRUE(levels.back()->Add(next));
        levels.push_back(next);
    }
    CControlUI* leaf = new CControlUI;
    leaf->SetBkColor(0xFF00FF00);
    leaf->SetName(W("leaf"));
    DestroyLog::Watch(root, "root");
    DestroyLog::Watch(leaf, "leaf");
    ASSERT_TRUE(levels.back()->Add(leaf));
    ASSERT_TRUE(window.manager().AttachDialog(root));
    EXPECT_EQ(leaf->GetManager(), &window.manager());
    EXPECT_EQ(window.manager().FindControl(W("leaf")), leaf);

    root->SetPos(RECT{0, 0, 64, 64});
    EXPECT_RECT((RECT{0, 0, 64, 64}), leaf->GetPos());

    POINT pt = {10, 10};
    EXPECT_EQ(window.manager().FindControl(pt), leaf);

    gdiplus_test::DibSurface surface(64, 64, 0);
    root->DoPaint(surface.dc(), RECT{0, 0, 64, 64});
    EXPECT_EQ(surface.at(63, 63), 0xFF00FF00u);

    root->SetVisible(false);
    EXPECT_FALSE(leaf->IsVisible());
    root->SetVisible(true);
    EXPECT_TRUE(leaf->IsVisible());
    root->SetEnabled(false);
    EXPECT_FALSE(leaf->IsEnabled());
    root->SetEnabled(true);

    // An unhandled event climbs through every level to the root, which drops it.
    tagTEventUI event = {};
    event.type = EventKeyDown;
    leaf->Event(event);

    // The manager's own layout and paint pass.
    InvalidateRect(window.window(), NULL, FALSE);
    UpdateWindow(window.window());

    EXPECT_TRUE(DestroyLog::Entries().empty());
    window.manager().AttachDialog(nullptr); // hands the old root to the delayed clean-up
    EXPECT_TRUE(window.PumpUntil([] { return DestroyLog::Entries().size() == 2; }));
    EXPECT_EQ(DestroyLog::Entries(), (std::vector<std::string>{"leaf", "root"}));
}

} // namespace

// The splash's tree laid out by the paint manager of a 410 x 280 window: the worked example of the box
// layouts, built by code. A stand-in for the label estimates its height as font 0's text height + 4, as
// the label does; a plain control with the GIF's fixed 238 x 8 takes the animated strip's place.
#include "controls/ControlsTestSupport.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/VerticalLayoutUI.h"

namespace {

using controls_test::ManagedWindow;
using controls_test::W;
using namespace SkinUI;

class TextLine : public CControlUI {
public:
    SIZE EstimateSize(SIZE) override {
        return SIZE{GetFixedWidth(), GetManager()->GetFontInfo(0)->metrics.tmHeight + 4};
    }
};

TEST(SplashLayout, WorkedExampleThroughThePaintManager) {
    ManagedWindow window(410, 280);
    CPaintManagerUI& manager = window.manager();
    const WCHAR yaHei[] = {0x5FAE, 0x8F6F, 0x96C5, 0x9ED1, 0}; // 微软雅黑
    ASSERT_NE(manager.AddFont(yaHei, 12, false, false, false), nullptr);

    CVerticalLayoutUI* root = new CVerticalLayoutUI;
    CControlUI* top = new CControlUI;
    CHorizontalLayoutUI* strip = new CHorizontalLayoutUI;
    CControlUI* left = new CControlUI;
    CControlUI* gif = new CControlUI;
    CControlUI* right = new CControlUI;
    CControlUI* gap = new CControlUI;
    TextLine* label = new TextLine;
    top->SetAttribute(W("height"), W("135"));
    strip->SetAttribute(W("height"), W("8"));
    gif->ApplyAttributeList(W("width=\"238\" height=\"8\""));
    gap->SetAttribute(W("height"), W("10"));
    ASSERT_TRUE(strip->Add(left));
    ASSERT_TRUE(strip->Add(gif));
    ASSERT_TRUE(strip->Add(right));
    ASSERT_TRUE(root->Add(top));
    ASSERT_TRUE(root->Add(strip));
    ASSERT_TRUE(root->Add(gap));
    ASSERT_TRUE(root->Add(label));
    ASSERT_TRUE(manager.AttachDialog(root));

    // The first paint lays the tree out against the client rectangle.
    InvalidateRect(window.window(), NULL, FALSE);
    UpdateWindow(window.window());

    const int T = manager.GetFontInfo(0)->metrics.tmHeight;
    ASSERT_GT(T, 0);
    EXPECT_RECT((RECT{0, 0, 410, 280}), root->GetPos());
    EXPECT_RECT((RECT{0, 0, 410, 135}), top->GetPos());
    EXPECT_RECT((RECT{0, 135, 410, 143}), strip->GetPos());
    EXPECT_RECT((RECT{0, 143, 410, 153}), gap->GetPos());
    EXPECT_RECT((RECT{0, 153, 410, 157 + T}), label->GetPos());
    EXPECT_RECT((RECT{0, 135, 86, 143}), left->GetPos());
    EXPECT_RECT((RECT{86, 135, 324, 143}), gif->GetPos());
    EXPECT_RECT((RECT{324, 135, 410, 143}), right->GetPos());
    EXPECT_FALSE(root->IsUpdateNeeded());
    EXPECT_FALSE(gif->IsUpdateNeeded());

    // A child's size change asks for a new layout, which the next paint carries out.
    gif->SetFixedWidth(200);
    EXPECT_TRUE(strip->IsUpdateNeeded());
    InvalidateRect(window.window(), NULL, FALSE);
    UpdateWindow(window.window());
    EXPECT_RECT((RECT{105, 135, 305, 143}), gif->GetPos());
}

} // namespace

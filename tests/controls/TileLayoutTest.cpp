// TileLayout: the cells of its grid by column count and by item size, with inset, child padding, the
// children's own paddings, invisible and float children; scrolling the rows with the bar and the wheel;
// hostile values.
#include "controls/SkinWindow.h"
#include "engine/controls/ScrollBarUI.h"
#include "engine/controls/TileLayoutUI.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SkinUI;
using controls_test::Describe;
using controls_test::SkinWindow;
using controls_test::W;

struct Cell {
    const char* name;
    RECT pos;
};

struct TileCase {
    const char* what;
    std::string tile; // the TileLayout's attributes
    std::string children;
    std::vector<Cell> cells;
};

// Children named c0, c1, … each with the attributes given.
std::string Children(const std::vector<std::string>& attributes) {
    std::string text;
    for (size_t i = 0; i < attributes.size(); ++i)
        text += "<Control name=\"c" + std::to_string(i) + "\" " + attributes[i] + "/>";
    return text;
}

std::string Same(int count, const std::string& attributes) {
    return Children(std::vector<std::string>(static_cast<size_t>(count), attributes));
}

// The window is 300 x 200 and the tile fills it.
TEST(TileLayout, PlacesChildrenInTheCellsOfItsGrid) {
    const TileCase cases[] = {
        {"three columns share the width",
         "columns=\"3\"",
         Same(4, "height=\"20\""),
         {{"c0", {0, 0, 100, 20}},
          {"c1", {100, 0, 200, 20}},
          {"c2", {200, 0, 300, 20}},
          {"c3", {0, 20, 100, 40}}}},
        {"the remainder of the share stays empty on the right",
         "columns=\"7\"",
         Same(7, "height=\"10\""),
         {{"c0", {0, 0, 42, 10}}, {"c6", {252, 0, 294, 10}}}},
        {"inset and child padding",
         "columns=\"3\" inset=\"10,5,10,5\" childpadding=\"6\"",
         Same(4, "height=\"20\""),
         {{"c0", {10, 5, 99, 25}},
          {"c1", {105, 5, 194, 25}},
          {"c2", {200, 5, 289, 25}},
          {"c3", {10, 31, 99, 51}}}},
        {"item size: as many columns as fit, children fill the cell",
         "itemsize=\"70,30\"",
         Same(5, ""),
         {{"c0", {0, 0, 70, 30}}, {"c3", {210, 0, 280, 30}}, {"c4", {0, 30, 70, 60}}}},
        {"item width with padding; a row is as tall as its tallest child",
         "itemsize=\"70,0\" childpadding=\"10\"",
         Children({"height=\"20\"", "height=\"40\"", "", "height=\"20\""}),
         {{"c0", {0, 0, 70, 20}},
          {"c1", {80, 0, 150, 40}},
          {"c2", {160, 0, 230, 40}},
          {"c3", {0, 50, 70, 70}}}},
        {"an item width wider than the tile still makes one column",
         "itemsize=\"500,10\"",
         Same(2, ""),
         {{"c0", {0, 0, 500, 10}}, {"c1", {0, 10, 500, 20}}}},
        {"invisible children take no cell; float ones are placed by their own position",
         "columns=\"2\"",
         Children({"height=\"20\"", "height=\"20\" visible=\"false\"", "height=\"20\"",
                   "float=\"true\" pos=\"5,6,15,16\"", "height=\"20\""}),
         {{"c0", {0, 0, 150, 20}},
          {"c2", {150, 0, 300, 20}},
          {"c3", {5, 6, 15, 16}},
          {"c4", {0, 20, 150, 40}}}},
        {"a child's padding is inside its cell and counts for the row's height",
         "columns=\"2\"",
         Children({"height=\"20\" padding=\"2,3,4,5\"", "", "height=\"10\""}),
         {{"c0", {2, 3, 146, 23}}, {"c1", {150, 0, 300, 28}}, {"c2", {0, 28, 150, 38}}}},
        {"fixed width, minimum and maximum",
         "columns=\"3\"",
         Children({"width=\"30\" height=\"10\"", "minwidth=\"120\" height=\"10\"",
                   "maxheight=\"5\" height=\"10\""}),
         {{"c0", {0, 0, 30, 10}}, {"c1", {100, 0, 220, 10}}, {"c2", {200, 0, 300, 5}}}},
        {"no columns attribute: one column",
         "",
         Same(2, "height=\"15\""),
         {{"c0", {0, 0, 300, 15}}, {"c1", {0, 15, 300, 30}}}},
        {"columns 0 counts as 1",
         "columns=\"0\"",
         Same(2, "height=\"15\""),
         {{"c0", {0, 0, 300, 15}}, {"c1", {0, 15, 300, 30}}}},
        {"negative columns count as 1",
         "columns=\"-4\"",
         Same(2, "height=\"15\""),
         {{"c0", {0, 0, 300, 15}}, {"c1", {0, 15, 300, 30}}}},
        {"a negative item size is no item size",
         "columns=\"2\" itemsize=\"-50,-50\"",
         Same(3, "height=\"15\""),
         {{"c0", {0, 0, 150, 15}}, {"c2", {0, 15, 150, 30}}}},
        {"item width wins over columns",
         "columns=\"2\" itemsize=\"100,10\"",
         Same(4, ""),
         {{"c2", {200, 0, 300, 10}}, {"c3", {0, 10, 100, 20}}}},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.what);
        SkinWindow window(
            ("<Window><TileLayout name=\"tile\" " + c.tile + ">" + c.children + "</TileLayout></Window>")
                .c_str(),
            300, 200);
        ASSERT_NE(window.root(), nullptr);
        for (const Cell& cell : c.cells) {
            SCOPED_TRACE(cell.name);
            CControlUI* child = window.Find(cell.name);
            ASSERT_NE(child, nullptr);
            EXPECT_RECT(cell.pos, child->GetPos());
        }
    }
}

// The rows that do not fit scroll with the vertical bar: the range is what they need beyond the height,
// the columns share the width left of the bar, and the wheel steps the rows through the window.
TEST(TileLayout, RowsThatDoNotFitScrollWithTheBarAndTheWheel) {
    const std::string skin =
        "<Window><Default name=\"VScrollBar\" value=\"width=&quot;20&quot;\"/>"
        "<TileLayout name=\"tile\" columns=\"2\" childpadding=\"10\" vscrollbar=\"true\" "
        "scrollstepsize=\"30\">" +
        Same(7, "height=\"50\"") + "</TileLayout></Window>";
    SkinWindow window(skin.c_str(), 300, 200);
    ASSERT_NE(window.root(), nullptr);
    auto* tile = static_cast<CTileLayoutUI*>(window.root()->GetInterface(UITEXT("TileLayout")));
    ASSERT_NE(tile, nullptr);
    // Four rows of 50 with three paddings of 10: 230 in 200.
    EXPECT_EQ(tile->GetScrollRange().cy, 30);
    EXPECT_TRUE(tile->GetVerticalScrollBar()->IsVisible());
    EXPECT_RECT((RECT{280, 0, 300, 200}), tile->GetVerticalScrollBar()->GetPos());
    EXPECT_RECT((RECT{145, 0, 280, 50}), window.Find("c1")->GetPos());

    struct Step {
        const char* what;
        int delta; // wheel notches, 1 away from the user
        int position;
    };
    const Step steps[] = {
        {"down one line", -1, 30},
        {"down at the end", -1, 30},
        {"up one line", 1, 0},
        {"up at the top", 1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        window.Wheel(100, 100, step.delta);
        EXPECT_EQ(tile->GetScrollPos().cy, step.position);
        EXPECT_RECT((RECT{0, 180 - step.position, 135, 230 - step.position}), window.Find("c6")->GetPos());
    }

    // Keys reach the layout from the child with the focus, as in every container.
    window.manager().SetFocus(window.Find("c0"));
    window.Key(VK_END);
    EXPECT_EQ(tile->GetScrollPos().cy, 30);
    window.Key(VK_HOME);
    EXPECT_EQ(tile->GetScrollPos().cy, 0);

    // Fewer rows fit without the bar: it goes, and the columns take the whole width again.
    tile->Remove(window.Find("c6"));
    tile->Remove(window.Find("c5"));
    window.Paint();
    EXPECT_FALSE(tile->GetVerticalScrollBar()->IsVisible());
    EXPECT_EQ(tile->GetScrollRange().cy, 0);
    EXPECT_RECT((RECT{155, 0, 300, 50}), window.Find("c1")->GetPos());
}

// Columns, item sizes and paddings from the ends of the integer range, and ten thousand children, lay out
// in one pass over the children with every position saturated, never wrapped.
TEST(TileLayout, HostileValuesGiveADefinedLayout) {
    struct HostileCase {
        const char* what;
        std::string tile;
        std::string children;
        std::vector<Cell> cells;
    };
    const std::string big = std::to_string(INT_MAX);
    const std::string small = std::to_string(INT_MIN);
    const HostileCase cases[] = {
        {"huge column count",
         "columns=\"" + big + "\"",
         Same(3, "height=\"10\""),
         {{"c0", {0, 0, 0, 10}}, {"c2", {0, 0, 0, 10}}}},
        {"huge item size",
         "itemsize=\"" + big + "," + big + "\"",
         Same(3, ""),
         // Children keep to their maximum size (9999 by default); the rows do not.
         {{"c0", {0, 0, 9999, 9999}}, {"c1", {0, INT_MAX, 9999, INT_MAX}}}},
        {"padding that takes back more than the item width adds: one row",
         "itemsize=\"1,1\" childpadding=\"" + small + "\"",
         Same(3, ""),
         {{"c0", {0, 0, 1, 1}}, {"c1", {INT_MIN + 1, 0, INT_MIN + 2, 1}}, {"c2", {INT_MIN, 0, INT_MIN, 1}}}},
        {"huge padding",
         "columns=\"2\" childpadding=\"" + big + "\"",
         Same(3, "height=\"10\""),
         {{"c0", {0, 0, 0, 10}}, {"c1", {INT_MAX, 0, INT_MAX, 10}}, {"c2", {0, INT_MAX, 0, INT_MAX}}}},
        {"huge heights with the bar",
         "columns=\"1\" vscrollbar=\"true\"",
         Same(3, "height=\"" + big + "\" maxheight=\"" + big + "\""),
         {{"c0", {0, 0, 284, INT_MAX}}, {"c2", {0, INT_MAX, 284, INT_MAX}}}},
        // With the tile, as many controls as one build makes.
        {"ten thousand children",
         "columns=\"7\" itemsize=\"0,3\"",
         Same(9999, ""),
         {{"c0", {0, 0, 42, 3}}, {"c9998", {84, 4284, 126, 4287}}}},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        SkinWindow window(
            ("<Window><TileLayout " + c.tile + ">" + c.children + "</TileLayout></Window>").c_str(), 300,
            200);
        ASSERT_NE(window.root(), nullptr);
        for (const Cell& cell : c.cells) {
            SCOPED_TRACE(cell.name);
            CControlUI* child = window.Find(cell.name);
            ASSERT_NE(child, nullptr);
            EXPECT_RECT(cell.pos, child->GetPos());
        }
    }
}

} // namespace

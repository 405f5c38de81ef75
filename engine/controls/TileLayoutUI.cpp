// CTileLayoutUI: the grid layout of a tile container and its two attributes.
#include "engine/controls/TileLayoutUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/ControlUIDetail.h"
#include "engine/controls/ScrollBarUI.h"
#include "engine/core/SkinValue.h"

#include <vector>

namespace SkinUI {

using detail::ClampToInt;

CTileLayoutUI::CTileLayoutUI() = default;

CTileLayoutUI::~CTileLayoutUI() = default;

const TSkinAttribute<CControlUI> CTileLayoutUI::attributeRows[] = {
    {UITEXT("columns"), SkinValueForm::Int, "1", "3",
     "number of columns sharing the width equally (below 1 counts as 1); not used when itemsize has a width",
     [](CControlUI& c, LPCWSTR v) { static_cast<CTileLayoutUI&>(c).SetColumns(ParseSkinInt(v)); }},
    {UITEXT("itemsize"), SkinValueForm::Size, "0,0", "80,60",
     "cell size: a width makes as many columns of it as fit; a height makes every row that tall (0: as "
     "tall as the row's tallest child)",
     [](CControlUI& c, LPCWSTR v) { static_cast<CTileLayoutUI&>(c).SetItemSize(ParseSkinSize(v)); }},
};

const TControlDescriptor CTileLayoutUI::descriptor = {
    .element = UITEXT("TileLayout"),
    .className = UITEXT("TileLayoutUI"),
    .interfaceName = UITEXT("TileLayout"),
    .create = CreateControlOf<CTileLayoutUI>,
    .base = &CContainerUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary = "A container that places its children in a grid, left to right and then top to bottom, by "
               "column count or cell size; rows that do not fit scroll vertically.",
};

LPCWSTR CTileLayoutUI::GetClass() const {
    return descriptor.className;
}

LPVOID CTileLayoutUI::GetInterface(LPCWSTR interfaceName) {
    return AnswerControlInterface(descriptor, *this, interfaceName);
}

void CTileLayoutUI::SetAttribute(LPCWSTR attrName, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, attrName, value);
}

int CTileLayoutUI::GetColumns() const {
    return columns;
}

void CTileLayoutUI::SetColumns(int count) {
    columns = count;
    NeedUpdate();
}

SIZE CTileLayoutUI::GetItemSize() const {
    return itemSize;
}

void CTileLayoutUI::SetItemSize(SIZE size) {
    itemSize = size;
    NeedUpdate();
}

// The grid runs over the visible, non-float children in list order; float children are placed as in
// every container and invisible ones take no cell.
//
// Columns: with an item width above 0, as many columns of that width as fit into the content with the
// child padding between them (at least one, and at most as many as there are children when the padding
// takes back more than the width adds); otherwise the column count (below 1 counts as 1), whose columns
// share what the content's width leaves after the paddings, rounding down, the remainder staying empty on
// the right. Rows: the item height above 0, otherwise the tallest child of the row (its estimated height,
// clamped to its minimum and maximum, plus its padding above and below); the child padding separates them.
//
// In its cell a child sits inside its own padding; it is as wide and tall as it estimates itself, clamped
// to its minimum and maximum, and fills the cell where it estimates 0.
//
// Scrolling: the rows move up by the vertical bar's position, and ProcessScrollBar keeps the bar from the
// height the rows need. The grid never runs wider than the content, so a horizontal bar has nothing to do
// and is kept hidden.
//
// The work is linear in the number of children whatever the attributes say; every sum runs in 64 bits
// and positions are saturated when stored.
void CTileLayoutUI::SetPos(RECT rc) {
    CControlUI::SetPos(rc);
    if (horizontalScrollBar != nullptr && horizontalScrollBar->IsVisible())
        horizontalScrollBar->SetVisible(false);
    const RECT content = GetInnerRect();

    std::vector<CControlUI*> placed;
    for (int i = 0; i < items.GetSize(); ++i) {
        CControlUI* child = static_cast<CControlUI*>(items.GetAt(i));
        if (!child->IsVisible())
            continue;
        if (child->IsFloat())
            SetFloatPos(i);
        else
            placed.push_back(child);
    }
    if (placed.empty()) {
        ProcessScrollBar(content, 0, 0);
        return;
    }

    const int64_t count = static_cast<int64_t>(placed.size());
    int64_t width = int64_t(content.right) - content.left;
    if (width < 0)
        width = 0;
    const int64_t padding = childPadding;
    int64_t columnCount = 0;
    int64_t cellWidth = 0;
    if (itemSize.cx > 0) {
        cellWidth = itemSize.cx;
        const int64_t step = cellWidth + padding;
        columnCount = step > 0 ? (width + padding) / step : count;
    } else {
        columnCount = columns;
        if (columnCount < 1)
            columnCount = 1;
        cellWidth = (width - padding * (columnCount - 1)) / columnCount;
    }
    if (columnCount < 1)
        columnCount = 1;
    if (columnCount > count)
        columnCount = count;
    if (cellWidth < 0)
        cellWidth = 0;

    const CScrollBarUI* bar = verticalScrollBar;
    const int64_t scrolled = bar != nullptr && bar->IsVisible() ? bar->GetScrollPos() : 0;
    const SIZE available = {ClampToInt(cellWidth), detail::RectHeight(content)};
    std::vector<SIZE> estimates(placed.size());
    for (size_t i = 0; i < placed.size(); ++i)
        estimates[i] = placed[i]->EstimateSize(available);

    int64_t rowTop = int64_t(content.top) - scrolled;
    int64_t needed = 0;
    for (int64_t first = 0; first < count; first += columnCount) {
        const int64_t last = first + columnCount < count ? first + columnCount : count;
        int64_t rowHeight = itemSize.cy;
        if (rowHeight <= 0) {
            rowHeight = 0;
            for (int64_t i = first; i < last; ++i) {
                CControlUI* child = placed[i];
                const RECT p = child->GetPadding();
                const int64_t h =
                    estimates[i].cy != 0
                        ? ClampChildSize(estimates[i].cy, child->GetMinHeight(), child->GetMaxHeight())
                        : 0;
                if (int64_t(p.top) + h + p.bottom > rowHeight)
                    rowHeight = int64_t(p.top) + h + p.bottom;
            }
        }
        for (int64_t i = first; i < last; ++i) {
            CControlUI* child = placed[i];
            const RECT p = child->GetPadding();
            int64_t w = estimates[i].cx != 0 ? estimates[i].cx : cellWidth - p.left - p.right;
            int64_t h = estimates[i].cy != 0 ? estimates[i].cy : rowHeight - p.top - p.bottom;
            w = ClampChildSize(w < 0 ? 0 : w, child->GetMinWidth(), child->GetMaxWidth());
            h = ClampChildSize(h < 0 ? 0 : h, child->GetMinHeight(), child->GetMaxHeight());
            const int64_t left = int64_t(content.left) + (i - first) * (cellWidth + padding) + p.left;
            const int64_t top = rowTop + p.top;
            child->SetPos(detail::MakeRect(left, top, left + w, top + h));
        }
        rowTop += rowHeight + padding;
        needed += rowHeight + (first > 0 ? padding : 0);
    }
    ProcessScrollBar(content, 0, ClampToInt(needed));
}

} // namespace SkinUI

// CBoxLayoutUI: the box layout written once over an axis; CVerticalLayoutUI and CHorizontalLayoutUI are its
// two instances. Skins never name it: it is the common body of those two classes, not a control of its own.
#pragma once

#include "engine/controls/ContainerUI.h"

namespace SkinUI {

// Everything that tells a vertical box from a horizontal one. The main axis is the one the children are
// lined up along; the cross axis is the other one.
struct BoxAxis {
    LONG SIZE::*mainSize;
    LONG SIZE::*crossSize;
    LONG POINT::*coordinate; // what a separator drag follows
    LONG RECT::*nearEdge;    // where the first child goes
    LONG RECT::*farEdge;
    LONG RECT::*crossNear;
    LONG RECT::*crossFar;
    int (CControlUI::*minMain)() const;
    int (CControlUI::*maxMain)() const;
    int (CControlUI::*fixedCross)() const;
    int (CControlUI::*minCross)() const;
    int (CControlUI::*maxCross)() const;
    LPCWSTR sepAttribute; // the skin attribute that sets the separator size
    LPCWSTR element;      // the skin element and class of the layout along this axis
    LPCWSTR className;
    LPCWSTR (*resizeCursor)();
    // Whether a separator thicker than the layout is cut to the layout. The horizontal strip is not: it
    // then reaches out beyond the layout's near (or far) edge, and the hit test and the drag preview
    // follow it there.
    bool stripLimitedToLayout;
    // The bar that scrolls along the axis and the one that scrolls across it.
    CScrollBarUI* (CContainerUI::*mainScrollBar)() const;
    CScrollBarUI* (CContainerUI::*crossScrollBar)() const;
    // An empty layout hands on its rectangle less the inset only, not less its bars as well.
    bool emptyIgnoresScrollBars;
    // Whether the children scroll across the axis too: the bar across the axis then moves them by its
    // position and widens those that fill the cross size by its range. Otherwise they start at the
    // content's cross edge and fill the content.
    bool crossScrolls;
};

inline constexpr BoxAxis kVerticalAxis = {
    .mainSize = &SIZE::cy,
    .crossSize = &SIZE::cx,
    .coordinate = &POINT::y,
    .nearEdge = &RECT::top,
    .farEdge = &RECT::bottom,
    .crossNear = &RECT::left,
    .crossFar = &RECT::right,
    .minMain = &CControlUI::GetMinHeight,
    .maxMain = &CControlUI::GetMaxHeight,
    .fixedCross = &CControlUI::GetFixedWidth,
    .minCross = &CControlUI::GetMinWidth,
    .maxCross = &CControlUI::GetMaxWidth,
    .sepAttribute = UITEXT("sepheight"),
    .element = UITEXT("VerticalLayout"),
    .className = UITEXT("VerticalLayoutUI"),
    .resizeCursor = []() -> LPCWSTR { return IDC_SIZENS; },
    .stripLimitedToLayout = true,
    .mainScrollBar = &CContainerUI::GetVerticalScrollBar,
    .crossScrollBar = &CContainerUI::GetHorizontalScrollBar,
    .emptyIgnoresScrollBars = false,
    .crossScrolls = true,
};

inline constexpr BoxAxis kHorizontalAxis = {
    .mainSize = &SIZE::cx,
    .crossSize = &SIZE::cy,
    .coordinate = &POINT::x,
    .nearEdge = &RECT::left,
    .farEdge = &RECT::right,
    .crossNear = &RECT::top,
    .crossFar = &RECT::bottom,
    .minMain = &CControlUI::GetMinWidth,
    .maxMain = &CControlUI::GetMaxWidth,
    .fixedCross = &CControlUI::GetFixedHeight,
    .minCross = &CControlUI::GetMinHeight,
    .maxCross = &CControlUI::GetMaxHeight,
    .sepAttribute = UITEXT("sepwidth"),
    .element = UITEXT("HorizontalLayout"),
    .className = UITEXT("HorizontalLayoutUI"),
    .resizeCursor = []() -> LPCWSTR { return IDC_SIZEWE; },
    .stripLimitedToLayout = false,
    .mainScrollBar = &CContainerUI::GetHorizontalScrollBar,
    .crossScrollBar = &CContainerUI::GetVerticalScrollBar,
    .emptyIgnoresScrollBars = true,
    .crossScrolls = false,
};

// Adds no virtual operation to CContainerUI, and its fields are the ones both layouts add to a container.
template <const BoxAxis& axis> class CBoxLayoutUI : public CContainerUI {
public:
    ~CBoxLayoutUI() override;

    UINT GetControlFlags() const override;
    void SetPos(RECT rc) override;
    void DoEvent(tagTEventUI& event) override;
    void DoPostPaint(HDC hDC, const RECT& paint) override;

    bool IsSepImmMode() const;
    void SetSepImmMode(bool immediately);
    // The separator strip of newPos (when `useNew` and a drag is in progress) or of the current rectangle.
    RECT GetThumbRect(bool useNew = false) const;

protected:
    CBoxLayoutUI();
    static const TSkinAttribute<CControlUI> attributeRows[2];

    int sepSize = 0;
    UINT buttonState = 0;
    POINT lastMouse = {};
    RECT newPos = {};
    bool immMode = false;

private:
    // Brings the horizontal bar in line with the width the children need; true when that took a second
    // layout, which then has done the rest.
    bool KeepHorizontalScrollBar(RECT& content, int64_t neededWidth);

    // Set during the second layout KeepHorizontalScrollBar asks for, which never asks for a third.
    bool secondLayout = false;
};

extern template class CBoxLayoutUI<kVerticalAxis>;
extern template class CBoxLayoutUI<kHorizontalAxis>;

} // namespace SkinUI

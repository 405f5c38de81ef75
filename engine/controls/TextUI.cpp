#include "engine/controls/TextUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/core/SkinValue.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/FormattedTextReader.h"
#include "engine/render/RenderEngine.h"

#include <algorithm>

namespace SkinUI {

CTextUI::CTextUI() {
    // A paragraph reads from the top left; "valign" and "align" move the whole block.
    textStyle = DT_WORDBREAK;
}

CTextUI::~CTextUI() = default;

const TSkinAttribute<CControlUI> CTextUI::attributeRows[] = {
    {UITEXT("autocalcheight"), SkinValueForm::Bool, "false", "true",
     "take the height the wrapped text needs at the control's width",
     [](CControlUI& c, LPCWSTR value) { static_cast<CTextUI&>(c).SetAutoCalcHeight(ParseSkinBool(value)); }},
};

const TControlDescriptor CTextUI::descriptor = {
    .element = UITEXT("Text"),
    .className = UITEXT("TextUI"),
    .interfaceName = UITEXT("Text"),
    .create = CreateControlOf<CTextUI>,
    .base = &CLabelUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary = "Text wrapped over as many lines as its width needs, from the top left unless \"align\" and "
               "\"valign\" move it; as formatted text its links are live (a hand over them, "
               "`linkhoverfontcolor`, a \"link\" notification on a click).",
};

LPCWSTR CTextUI::GetClass() const {
    return descriptor.className;
}

LPVOID CTextUI::GetInterface(LPCWSTR name) {
    return AnswerControlInterface(descriptor, *this, name);
}

void CTextUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, name, value);
}

UINT CTextUI::GetControlFlags() const {
    // Only formatted text has links to show a hand over.
    return showHtml ? CONTROLFLAG_SETCURSOR : 0;
}

void CTextUI::SetText(LPCWSTR newText) {
    // The links of the old text are gone; the next paint finds the new ones.
    hotLink = -1;
    pressedLink = -1;
    linkPieces.clear();
    CLabelUI::SetText(newText);
}

void CTextUI::SetEnabled(bool enable) {
    if (!enable) {
        hotLink = -1;
        pressedLink = -1;
    }
    CLabelUI::SetEnabled(enable);
}

bool CTextUI::GetAutoCalcHeight() const {
    return autoCalcHeight;
}

void CTextUI::SetAutoCalcHeight(bool value) {
    autoCalcHeight = value;
}

UINT CTextUI::WrapStyle() const {
    // "valign" on a label asks for one line; a text always wraps and places its block of lines instead.
    return (textStyle & ~DT_SINGLELINE) | DT_WORDBREAK;
}

bool CTextUI::LinksLive() const {
    return showHtml && IsEnabled() && IsVisible();
}

int CTextUI::GetLinkCount() const {
    if (!showHtml)
        return 0;
    return static_cast<int>(formatted_text::ReadMarkup(text).links.size());
}

CUIString CTextUI::GetLinkContent(int index) const {
    if (!showHtml || index < 0)
        return CUIString();
    const formatted_text::Markup markup = formatted_text::ReadMarkup(text);
    if (static_cast<size_t>(index) >= markup.links.size())
        return CUIString();
    const formatted_text::Link& link = markup.links[static_cast<size_t>(index)];
    return link.hasTarget ? link.target : link.text;
}

int CTextUI::GetHotLink() const {
    return hotLink;
}

int CTextUI::LinkAt(POINT pt) const {
    for (const formatted_text::LinkPiece& piece : linkPieces)
        if (::PtInRect(&piece.rect, pt))
            return piece.link;
    return -1;
}

const std::vector<formatted_text::LinkPiece>& CTextUI::GetLinkPieces() const {
    return linkPieces;
}

void CTextUI::SetHotLink(int link) {
    if (link == hotLink)
        return;
    hotLink = link;
    Invalidate();
}

void CTextUI::DoEvent(tagTEventUI& event) {
    const bool live = LinksLive();
    switch (event.type) {
    case EventSetCursor:
        ::SetCursor(::LoadCursorW(NULL, live && LinkAt(event.mousePoint) >= 0 ? IDC_HAND : IDC_ARROW));
        return;
    case EventMouseEnter:
    case EventMouseMove:
        SetHotLink(live ? LinkAt(event.mousePoint) : -1);
        break;
    case EventMouseLeave:
        SetHotLink(-1);
        break;
    case EventButtonDown:
        pressedLink = live ? LinkAt(event.mousePoint) : -1;
        if (pressedLink >= 0)
            return;
        break;
    case EventDoubleClick:
        // The first click of the pair has told the link already.
        pressedLink = -1;
        if (live && LinkAt(event.mousePoint) >= 0)
            return;
        break;
    case EventButtonUp: {
        const int pressed = pressedLink;
        pressedLink = -1;
        if (pressed < 0)
            break;
        // Only a press and a release on the same link is a click on it.
        if (live && LinkAt(event.mousePoint) == pressed && manager != nullptr) {
            clickedLink = GetLinkContent(pressed);
            manager->SendNotify(this, UITEXT("link"), static_cast<WPARAM>(pressed),
                                reinterpret_cast<LPARAM>(&clickedLink));
        }
        return;
    }
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

SIZE CTextUI::EstimateSize(SIZE available) {
    if (manager == nullptr)
        return CControlUI::EstimateSize(available);
    HDC dc = manager->GetPaintDC();
    // Measures the text within `width` (0: lines break only where the text breaks them).
    auto measure = [&](int width) {
        RECT measured = {0, 0, std::max(width, 0), 0};
        UINT style = (WrapStyle() & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT;
        if (width <= 0)
            style &= ~DT_WORDBREAK;
        if (showHtml) {
            int links = 0;
            CRenderEngine::DrawHtmlText(dc, manager, measured, text, textColor, nullptr, nullptr, links,
                                        style);
        } else {
            CRenderEngine::DrawTextW(dc, manager, measured, text, textColor, font, style);
        }
        return SIZE{measured.right - measured.left, measured.bottom - measured.top};
    };
    const int paddingX = textPadding.left + textPadding.right;
    if (autoCalcWidth) {
        // The widest line as the text breaks it, but no wider than the room: past that the text wraps.
        int cx = measure(0).cx + paddingX;
        if (available.cx > 0)
            cx = std::min<int>(cx, available.cx);
        fixedSize.cx = cx;
    }
    if (autoCalcHeight) {
        int width = fixedSize.cx;
        if (width == 0) {
            const RECT margin = GetPadding();
            width = std::clamp<int>(available.cx - margin.left - margin.right, GetMinWidth(),
                                    std::max(GetMinWidth(), GetMaxWidth()));
        }
        // Set directly, as the width above: the layout asking is already running.
        fixedSize.cy = text.IsEmpty() ? textPadding.top + textPadding.bottom
                                      : measure(width - paddingX).cy + textPadding.top + textPadding.bottom;
    }
    // Without a height it asks for none: like a layout, a paragraph takes the room its parent has left
    // (a label asks for one line of its font, which would cut the paragraph after its first line).
    return CControlUI::EstimateSize(available);
}

void CTextUI::PaintText(HDC hDC) {
    const DWORD color = TextColorToPaint();
    RECT rc = TextRect();
    linkPieces.clear();
    if (text.IsEmpty())
        return;
    const UINT style = WrapStyle();
    if (showHtml) {
        // The formatted-text layout places its block of lines itself.
        formatted_text::DrawFormattedText(hDC, manager, rc, text, color, style, LinksLive() ? hotLink : -1,
                                          &linkPieces);
        return;
    }
    // DrawText centres and bottom-aligns only single lines: the block of wrapped lines is placed here, by
    // its measured height, and drawn from its top. A block taller than the room starts at the top.
    if ((style & (DT_VCENTER | DT_BOTTOM)) != 0) {
        RECT measured = {rc.left, rc.top, rc.right, rc.top};
        CRenderEngine::DrawTextW(hDC, manager, measured, text, color, font,
                                 (style & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
        const int room = rc.bottom - rc.top;
        const int height = measured.bottom - measured.top;
        if (height < room)
            rc.top += (style & DT_VCENTER) ? (room - height) / 2 : room - height;
    }
    CRenderEngine::DrawTextW(hDC, manager, rc, text, color, font, style & ~(DT_VCENTER | DT_BOTTOM));
}

} // namespace SkinUI

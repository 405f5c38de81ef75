// CTextUI: text that wraps over as many lines as its width needs; as formatted text its links follow the
// mouse (a hand over them, the window's hover colour) and a click on one is told as "link".
#pragma once

#include "engine/controls/LabelUI.h"
#include "engine/render/FormattedTextLayout.h"

#include <vector>

namespace SkinUI {

class CTextUI : public CLabelUI {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    CTextUI();
    ~CTextUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    UINT GetControlFlags() const override;
    void SetText(LPCWSTR text) override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(tagTEventUI& event) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintText(HDC hDC) override;

    // Appended virtual operations, in this order (after CLabelUI's).
    virtual bool GetAutoCalcHeight() const;
    virtual void SetAutoCalcHeight(bool autoCalcHeight);

    // The links of formatted text, numbered from 0 in the order their tags open in the text (the numbers
    // "link" notifications carry). A link's content is its target, or its text when it has none; an index
    // outside the links gives an empty string. Plain text (showhtml off) has no links.
    int GetLinkCount() const;
    CUIString GetLinkContent(int index) const;
    // The link under the mouse (drawn in the hover colour), or -1.
    int GetHotLink() const;
    // The link drawn at a point of the window at the last paint, or -1.
    int LinkAt(POINT pt) const;
    // Where the last paint drew the line pieces of the links, in window coordinates and reading order,
    // each with its link's number (a link that wraps has a piece on each of its lines).
    const std::vector<formatted_text::LinkPiece>& GetLinkPieces() const;

protected:
    static const TSkinAttribute<CControlUI> attributeRows[];

    // The DrawText flags the text is drawn and measured with: always wrapping, never one line.
    UINT WrapStyle() const;
    // Whether the links answer the mouse: formatted text in a control that is enabled and visible.
    bool LinksLive() const;
    void SetHotLink(int link);

    bool autoCalcHeight = false;
    int hotLink = -1;
    int pressedLink = -1; // the link the button went down on, until it comes up
    // Where the last paint drew each line piece of each link, in window coordinates.
    std::vector<formatted_text::LinkPiece> linkPieces;
    // What the last "link" notification's lParam points at: the clicked link's content.
    CUIString clickedLink;
};

} // namespace SkinUI

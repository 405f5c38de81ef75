// CButtonUI: a label the user presses with the mouse, Space or Return, which then sends "click". It draws
// a look per state (normal, hot, pushed, focused, disabled) and repaints only when the look changes.
#pragma once

#include "engine/controls/LabelUI.h"

#include <initializer_list>

namespace SkinUI {

class CButtonUI : public CLabelUI {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    CButtonUI();
    ~CButtonUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    UINT GetControlFlags() const override;
    // Sends "click" when the button is visible and enabled; false otherwise.
    bool Activate() override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(tagTEventUI& event) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    // The states the looks are chosen from.
    bool IsHot() const;
    bool IsPushed() const;

    DWORD GetHotBkColor() const;
    void SetHotBkColor(DWORD color);
    DWORD GetPushedBkColor() const;
    void SetPushedBkColor(DWORD color);
    DWORD GetFocusedBkColor() const;
    void SetFocusedBkColor(DWORD color);
    DWORD GetDisabledBkColor() const;
    void SetDisabledBkColor(DWORD color);
    DWORD GetHotTextColor() const;
    void SetHotTextColor(DWORD color);
    DWORD GetPushedTextColor() const;
    void SetPushedTextColor(DWORD color);
    DWORD GetFocusedTextColor() const;
    void SetFocusedTextColor(DWORD color);
    LPCWSTR GetHotForeImage() const;
    void SetHotForeImage(LPCWSTR image);
    LPCWSTR GetPushedForeImage() const;
    void SetPushedForeImage(LPCWSTR image);
    bool IsHandCursor() const;
    void SetHandCursor(bool hand);

protected:
    static const TSkinAttribute<CControlUI> attributeRows[];

    // A look of one kind for one state: `applies` says whether the control is in that state, `set` whether
    // the skin gave that state a look of this kind.
    struct LookChoice {
        bool applies;
        bool set;
    };
    // The first state in the list that applies and has a look; -1 when none does (the normal look).
    static int ChooseLook(std::initializer_list<LookChoice> choices);
    // Fills the control with `color` as the base fills bkcolor (opaque: the part being painted only).
    void FillBackground(HDC hDC, DWORD color);
    // Draws the label's text in `color` (0: the normal text colour).
    void PaintTextIn(HDC hDC, DWORD color);
    // The first image of the list that draws; false when none does.
    bool DrawFirstImage(HDC hDC, std::initializer_list<CImageAttribute*> images);

    // Sets the transient input state bits, repainting only when that changes what is drawn.
    void SetButtonState(UINT state);

    // Bits of buttonState.
    static constexpr UINT kHot = 0x1;       // the pointer is over the button
    static constexpr UINT kPressed = 0x2;   // the left button went down on it and is still down
    static constexpr UINT kInside = 0x4;    // while pressed: the pointer is inside
    static constexpr UINT kKeyPushed = 0x8; // Space is held while the button has the focus

    UINT buttonState = 0;
    DWORD hotBkColor = 0;
    DWORD pushedBkColor = 0;
    DWORD focusedBkColor = 0;
    DWORD disabledBkColor = 0;
    DWORD hotTextColor = 0;
    DWORD pushedTextColor = 0;
    DWORD focusedTextColor = 0;
    CImageAttribute hotForeImage;
    CImageAttribute pushedForeImage;
    bool handCursor = false;
};

} // namespace SkinUI

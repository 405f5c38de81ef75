// CLabelUI: one line of text in one of the manager's fonts, aligned inside the control's rectangle with
// an inner margin and separate colours for the enabled and disabled states.
#pragma once

#include "engine/controls/ControlUI.h"

namespace SkinUI {

class CLabelUI : public CControlUI {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    CLabelUI();
    ~CLabelUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    void DoEvent(tagTEventUI& event) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintText(HDC hDC) override;

    // Appended virtual operations, in this order.
    virtual bool GetAutoCalcWidth() const;
    virtual void SetAutoCalcWidth(bool autoCalcWidth);

    DWORD GetTextColor() const;
    void SetTextColor(DWORD color);
    DWORD GetDisabledTextColor() const;
    void SetDisabledTextColor(DWORD color);
    int GetFont() const;
    void SetFont(int index);
    UINT GetTextStyle() const;
    void SetTextStyle(UINT style);
    RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);
    bool IsShowHtml() const;
    void SetShowHtml(bool showHtml = true);

protected:
    static const TSkinAttribute<CControlUI> attributeRows[];

    // What painting the text starts from, for the label and the controls built on it: the colour of the
    // current state (a colour left 0 is first replaced, for good, by the window's default) and the item
    // rectangle less the text padding.
    DWORD TextColorToPaint();
    RECT TextRect() const;

    DWORD textColor = 0;
    DWORD disabledTextColor = 0;
    int font = -1;
    UINT textStyle = DT_VCENTER;
    RECT textPadding = {};
    bool showHtml = false;
    bool autoCalcWidth = false;
};

} // namespace SkinUI

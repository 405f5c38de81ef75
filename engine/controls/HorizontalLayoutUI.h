// CHorizontalLayoutUI: a container that lines its children up from left to right, sharing the free room among
// the children that ask for none; optionally a splitter whose separator strip resizes the layout itself.
#pragma once

#include "engine/controls/ContainerUI.h"

namespace SkinUI {

class CHorizontalLayoutUI : public CContainerUI {
public:
    CHorizontalLayoutUI();
    ~CHorizontalLayoutUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    UINT GetControlFlags() const override;
    void SetPos(RECT rc) override;
    void DoEvent(tagTEventUI& event) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void DoPostPaint(HDC hDC, const RECT& paint) override;

    int GetSepWidth() const;
    void SetSepWidth(int size);
    bool IsSepImmMode() const;
    void SetSepImmMode(bool immediately);
    // The separator strip of newPos (when `useNew` and a drag is in progress) or of the current rectangle.
    RECT GetThumbRect(bool useNew = false) const;

protected:
    int sepSize = 0;
    UINT buttonState = 0;
    POINT lastMouse = {};
    RECT newPos = {};
    bool immMode = false;
};

} // namespace SkinUI

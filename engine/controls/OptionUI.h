// COptionUI: a button with a selected state. Options sharing a group name in a window are exclusive (a
// click selects one and unselects the others); an option without a group toggles on each click. A selected
// option may pick a page of a TabLayout of the window.
#pragma once

#include "engine/controls/ButtonUI.h"

namespace SkinUI {

class COptionUI : public CButtonUI {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    COptionUI();
    ~COptionUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    // Joins the group in the window the option becomes part of, and leaves the one it was part of.
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    // Selects (in a group) or toggles (without one), then sends "click"; false when hidden or disabled.
    bool Activate() override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    // The group name; empty for none.
    LPCWSTR GetGroup() const;
    void SetGroup(LPCWSTR group);
    bool IsSelected() const;
    // Changes the state; selecting unselects the others of the group and shows the bound tab page. With
    // `notify` each option whose state changed sends "selectchanged" (wParam 1 now selected, 0 not).
    void SetSelected(bool selected, bool notify = true);

    LPCWSTR GetBindTabLayoutName() const;
    void SetBindTabLayoutName(LPCWSTR name);
    int GetBindTabIndex() const;
    void SetBindTabIndex(int index);

    LPCWSTR GetSelectedImage() const;
    void SetSelectedImage(LPCWSTR image);
    LPCWSTR GetSelectedHotImage() const;
    void SetSelectedHotImage(LPCWSTR image);
    LPCWSTR GetSelectedForeImage() const;
    void SetSelectedForeImage(LPCWSTR image);
    DWORD GetSelectedBkColor() const;
    void SetSelectedBkColor(DWORD color);
    DWORD GetSelectedTextColor() const;
    void SetSelectedTextColor(DWORD color);

protected:
    static const TSkinAttribute<CControlUI> attributeRows[];

    // Check boxes clear it: they never join a group.
    bool groupsAllowed = true;

private:
    // In the group only while part of a window's tree (the builder lends controls a manager without a
    // parent while it applies attributes; that is no membership).
    bool InTree() const;
    void JoinGroup();
    void LeaveGroup();
    void SelectBoundTab();

    CUIString group;
    CPaintManagerUI* groupManager = nullptr; // the manager whose group holds this option, or null
    bool selected = false;
    CUIString bindTabLayoutName;
    int bindTabIndex = -1;
    CImageAttribute selectedImage;
    CImageAttribute selectedHotImage;
    CImageAttribute selectedForeImage;
    DWORD selectedBkColor = 0;
    DWORD selectedTextColor = 0;
};

} // namespace SkinUI

// CTabLayoutUI: a vertical layout that shows one of its children (a page) at a time; the others are hidden,
// so they take no room, get no input and are no tab stops. Options bound to it pick the page.
#pragma once

#include "engine/controls/VerticalLayoutUI.h"

namespace SkinUI {

class CTabLayoutUI : public CVerticalLayoutUI {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    CTabLayoutUI();
    ~CTabLayoutUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;

    // IContainerUI: the page shown stays the one shown (its index follows it); removing it shows the page
    // after it, or the one before when it was the last.
    bool SetItemIndex(CControlUI* control, int index) override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;

    // The index of the page shown; -1 when there is no page.
    int GetCurSel() const;
    // Shows page `index` and sends "tabselect" (wParam the new index, lParam the old one) when that changes
    // the page shown. An index outside the pages changes nothing and gives false.
    bool SelectItem(int index);
    // The same for a page given by pointer.
    bool SelectItem(CControlUI* control);

protected:
    static const TSkinAttribute<CControlUI> attributeRows[];

private:
    // Shows the page at curSel and hides every other.
    void ShowOnly();
    // SelectItem, with the notification only when `notify`.
    bool Select(int index, bool notify);

    int curSel = -1;
};

} // namespace SkinUI

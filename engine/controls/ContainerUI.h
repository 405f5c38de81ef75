// CContainerUI: a control that owns an ordered list of children, passes the manager and its states down,
// paints them clipped to itself, searches them, places float children, and scrolls them with the two bars
// it may own. Its list face is IContainerUI (IContainerUI.h).
#pragma once

#include "engine/controls/ControlUI.h"
#include "engine/controls/IContainerUI.h"
#include "engine/core/StdPtrArray.h"

#include <cstdint>

namespace SkinUI {

class CScrollBarUI;

class CContainerUI : public CControlUI, public IContainerUI {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    CContainerUI();
    ~CContainerUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void SetPos(RECT rc) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void SetMouseEnabled(bool enabled = true) override;
    CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) override;
    void DoEvent(tagTEventUI& event) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void DoPaint(HDC hDC, const RECT& paint) override;

    // IContainerUI
    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    // Appended virtual operations, in this order.
    virtual RECT GetInset() const;
    virtual void SetInset(RECT rc);
    virtual int GetChildPadding() const;
    virtual void SetChildPadding(int padding);
    virtual bool IsAutoDestroy() const;
    virtual void SetAutoDestroy(bool autoDestroy);
    virtual bool IsDelayedDestroy() const;
    virtual void SetDelayedDestroy(bool delayedDestroy);
    virtual bool IsMouseChildEnabled() const;
    virtual void SetMouseChildEnabled(bool enabled = true);
    virtual int FindSelectable(int index, bool forward = true) const;
    virtual SIZE GetScrollPos() const;
    virtual SIZE GetScrollRange() const;
    virtual void SetScrollPos(SIZE pos);
    virtual void SetScrollStepSize(int size);
    virtual int GetScrollStepSize() const;
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void HomeUp();
    virtual void EndDown();
    virtual void LineLeft();
    virtual void LineRight();
    virtual void PageLeft();
    virtual void PageRight();
    virtual void HomeLeft();
    virtual void EndRight();
    virtual void EnableScrollBar(bool enableVertical = true, bool enableHorizontal = false);
    virtual CScrollBarUI* GetVerticalScrollBar() const;
    virtual CScrollBarUI* GetHorizontalScrollBar() const;
    virtual void SetFloatPos(int index);
    virtual void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);

    CControlUI* FindSubControl(LPCWSTR name);
    CUIString GetSubControlText(LPCWSTR name);
    CUIString GetSubControlUserData(LPCWSTR name);
    int GetSubControlFixedWdith(LPCWSTR name);
    int GetSubControlFixedHeight(LPCWSTR name);
    bool SetSubControlText(LPCWSTR name, LPCWSTR text);
    bool SetSubControlUserData(LPCWSTR name, LPCWSTR text);
    bool SetSubControlFixedWdith(LPCWSTR name, int cx);
    bool SetSubControlFixedHeight(LPCWSTR name, int cy);

protected:
    // The container's rectangle less its inset and visible scroll bars.
    RECT GetInnerRect() const;
    // The children as DoPaint paints them, inside the inner rectangle (float ones may reach further).
    void PaintChildren(HDC hDC, const RECT& paint);
    // Deletes a control with its owned subtree, children first, without recursion.
    static void DestroyTree(CControlUI* control);

private:
    friend class CControlUI;
    // Levels from this container up through the containers holding it (1 when none holds it), counted no
    // further than kMaxControlDepth + 1.
    int DepthFromRoot() const;
    // Whether `control` may become a child: not null, held by no container, no cycle, depth limit kept.
    bool CanAdopt(CControlUI* control);
    // The body of Add and AddAt: adopts `control` and puts it at `index`, or with -1 at the end of the list
    // as it is once the control has been initialised.
    bool Insert(CControlUI* control, int index);
    // Clears the links of a child that leaves the list.
    void Release(CControlUI* control);
    // Takes a child that is being deleted out of the list without touching it further.
    void ForgetChild(CControlUI* control);
    // Deletes a removed child now or, under a manager with delayed destroy, from a posted message.
    void Discard(CControlUI* control);
    CScrollBarUI* MakeScrollBar(bool horizontal);
    void DeleteScrollBar(CScrollBarUI*& bar);
    CControlUI* FindInScrollBars(FINDCONTROLPROC proc, LPVOID data, UINT flags);
    bool ScrollByInput(bool horizontal, const tagTEventUI& event);
    // The step sizes: a line is the step size or, vertically, 8 more than the default font's height; a
    // page is what the inner rectangle shows.
    int VerticalLineSize() const;
    int VerticalPageSize() const;
    int HorizontalPageSize() const;
    void ScrollBy(int64_t dx, int64_t dy);

protected:
    CStdPtrArray items;
    static const TSkinAttribute<CControlUI> attributeRows[];

    RECT inset = {};
    int childPadding = 0;
    bool autoDestroy = true;
    bool delayedDestroy = true;
    bool mouseChildEnabled = true;
    bool scrollProcessing = false;
    int scrollStepSize = 0;
    CScrollBarUI* verticalScrollBar = nullptr;
    CScrollBarUI* horizontalScrollBar = nullptr;

private:
    // Set once the destructor runs: no scroll bar is made any more.
    bool tearingDown = false;
};

} // namespace SkinUI

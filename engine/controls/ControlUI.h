// CControlUI: the base of every windowless control: its place in the tree, size constraints, background,
// border, texts, state flags, the shared skin attribute vocabulary, painting, events and tree search.
#pragma once

#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/EventSource.h"
#include "engine/core/SkinAttribute.h"
#include "engine/core/UIPlatform.h"
#include "engine/core/UIString.h"
#include "engine/manager/UIEvents.h"
#include "engine/render/ImageAttribute.h"

namespace SkinUI {

class CContainerUI;
class CPaintManagerUI;

// The deepest control tree the engine builds: a root and its descendants span at most this many levels.
// CContainerUI::Add/AddAt refuse a child whose subtree would make the tree deeper, however the tree is
// put together (top-down or bottom-up), and the dialog builder refuses deeper skins. The walks over the
// tree (attaching, layout, painting, searching, state propagation, events climbing to the parents)
// recurse once per level, so this bounds their stack use.
constexpr int kMaxControlDepth = 256;

struct tagTRelativePosUI {
    bool relative;
    SIZE parentSize;
    int moveXPercent;
    int moveYPercent;
    int zoomXPercent;
    int zoomYPercent;
};

class CControlUI {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // The virtual operations, in this order.
    virtual ~CControlUI();
    virtual CUIString GetName() const;
    virtual void SetName(LPCWSTR name);
    virtual LPCWSTR GetClass() const;
    virtual LPVOID GetInterface(LPCWSTR name);
    virtual UINT GetControlFlags() const;
    virtual bool Activate();
    virtual CPaintManagerUI* GetManager() const;
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
    virtual CControlUI* GetParent() const;
    virtual CUIString GetText() const;
    virtual void SetText(LPCWSTR text);
    virtual const RECT& GetPos() const;
    virtual void SetPos(RECT rc);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetX() const;
    virtual int GetY() const;
    virtual RECT GetPadding() const;
    virtual void SetPadding(RECT rc);
    virtual SIZE GetFixedXY() const;
    virtual void SetFixedXY(SIZE xy);
    virtual int GetFixedWidth() const;
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const;
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const;
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const;
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const;
    virtual void SetMaxHeight(int cy);
    virtual void SetRelativePos(SIZE move, SIZE zoom);
    virtual void SetRelativeParentSize(SIZE size);
    virtual tagTRelativePosUI GetRelativePos() const;
    virtual bool IsRelativePos() const;
    virtual CUIString GetToolTip() const;
    virtual void SetToolTip(LPCWSTR text);
    virtual void SetToolTipWidth(int width);
    virtual int GetToolTipWidth() const;
    virtual WCHAR GetShortcut() const;
    virtual void SetShortcut(WCHAR ch);
    virtual bool IsContextMenuUsed() const;
    virtual void SetContextMenuUsed(bool used);
    virtual const CUIString& GetUserData();
    virtual void SetUserData(LPCWSTR text);
    virtual UINT GetTag() const;
    virtual void SetTag(UINT tag);
    virtual bool IsVisible() const;
    virtual void SetVisible(bool visible = true);
    virtual void SetInternVisible(bool visible = true);
    virtual bool IsEnabled() const;
    virtual void SetEnabled(bool enabled = true);
    virtual bool IsMouseEnabled() const;
    virtual void SetMouseEnabled(bool enabled = true);
    virtual bool IsKeyboardEnabled() const;
    virtual void SetKeyboardEnabled(bool enabled = true);
    virtual bool IsFocused() const;
    virtual void SetFocus();
    virtual bool IsFloat() const;
    virtual void SetFloat(bool floating = true);
    virtual CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags);
    virtual void Init();
    virtual void DoInit();
    virtual void Event(tagTEventUI& event);
    virtual void DoEvent(tagTEventUI& event);
    virtual void SetAttribute(LPCWSTR name, LPCWSTR value);
    virtual SIZE EstimateSize(SIZE available);
    virtual void DoPaint(HDC hDC, const RECT& paint);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC);
    virtual void PaintText(HDC hDC);
    virtual void PaintBorder(HDC hDC);
    virtual void DoPostPaint(HDC hDC, const RECT& paint);

    // Non-virtual services.
    CUIString GetVirtualWnd() const;
    void SetVirtualWnd(LPCWSTR name);

    void Invalidate();
    bool IsUpdateNeeded() const;
    void NeedUpdate();
    void NeedParentUpdate();

    CControlUI* ApplyAttributeList(LPCWSTR list);
    DWORD GetAdjustColor(DWORD color);

    DWORD GetBkColor() const;
    void SetBkColor(DWORD color);
    DWORD GetBkColor2() const;
    void SetBkColor2(DWORD color);
    DWORD GetBkColor3() const;
    void SetBkColor3(DWORD color);
    LPCWSTR GetBkImage() const;
    void SetBkImage(LPCWSTR image);
    LPCWSTR GetNormalImage() const;
    void SetNormalImage(LPCWSTR image);
    LPCWSTR GetHotImage() const;
    void SetHotImage(LPCWSTR image);
    LPCWSTR GetPushedImage() const;
    void SetPushedImage(LPCWSTR image);
    LPCWSTR GetFocusedImage() const;
    void SetFocusedImage(LPCWSTR image);
    LPCWSTR GetDisabledImage() const;
    void SetDisabledImage(LPCWSTR image);
    LPCWSTR GetForeImage() const;
    void SetForeImage(LPCWSTR image);
    DWORD GetBorderColor() const;
    void SetBorderColor(DWORD color);
    DWORD GetFocusBorderColor() const;
    void SetFocusBorderColor(DWORD color);
    bool IsColorHSL() const;
    void SetColorHSL(bool colorHSL);
    int GetBorderSize() const;
    void SetBorderSize(int size);
    void SetBorderSize(RECT rc);
    int GetLeftBorderSize() const;
    void SetLeftBorderSize(int size);
    int GetTopBorderSize() const;
    void SetTopBorderSize(int size);
    int GetRightBorderSize() const;
    void SetRightBorderSize(int size);
    int GetBottomBorderSize() const;
    void SetBottomBorderSize(int size);
    int GetBorderStyle() const;
    void SetBorderStyle(int style);
    SIZE GetBorderRound() const;
    void SetBorderRound(SIZE cxyRound);

    bool DrawImage(HDC hDC, CImageAttribute& image);
    bool DrawImage(HDC hDC, CImageAttribute& image, const RECT& dest);
    bool DrawImage(HDC hDC, CImageAttribute& image, LPCWSTR modify);

    CEventSource initHandlers;
    CEventSource destroyHandlers;
    CEventSource sizeHandlers;
    CEventSource eventHandlers;
    CEventSource notifyHandlers;

protected:
    static const TSkinAttribute<CControlUI> attributeRows[];

    CPaintManagerUI* manager = nullptr;
    CControlUI* parent = nullptr;
    CUIString virtualWnd;
    CUIString name;
    bool updateNeeded = true;
    bool menuUsed = false;
    RECT itemRect = {};
    RECT padding = {};
    SIZE fixedXY = {};
    SIZE fixedSize = {};
    SIZE minSize = {};
    SIZE maxSize = {9999, 9999};
    bool visible = true;
    bool internVisible = true;
    bool enabled = true;
    bool mouseEnabled = true;
    bool keyboardEnabled = true;
    bool focused = false;
    bool floating = false;
    bool inSizeEvent = false;
    tagTRelativePosUI relativePos = {};
    CUIString text;
    CUIString toolTip;
    WCHAR shortcut = 0;
    CUIString userData;
    UINT tag = 0;
    DWORD bkColor = 0;
    DWORD bkColor2 = 0;
    DWORD bkColor3 = 0;
    CImageAttribute bkImage;
    CImageAttribute foreImage;
    CImageAttribute normalImage;
    CImageAttribute hotImage;
    CImageAttribute pushedImage;
    CImageAttribute focusedImage;
    CImageAttribute disabledImage;
    DWORD borderColor = 0;
    DWORD focusBorderColor = 0;
    bool colorHSL = false;
    int borderSize = 0;
    int borderStyle = 0;
    int toolTipWidth = 300;
    SIZE borderRound = {};
    RECT paintRect = {};
    RECT sideBorders = {};

private:
    friend class CContainerUI;
    // The container whose list holds this control (set by Add/AddAt, cleared when the control leaves the
    // list). Unlike `parent` it is known from the moment of Add, which the depth limit relies on.
    CContainerUI* owner = nullptr;
};

} // namespace SkinUI

// CPaintManagerUI: the per-window paint manager: window messages, layout and painting, events,
// notifications, focus, control timers and lookups; the window's fonts, images and attributes; and the
// engine-wide settings.
#pragma once

#include "engine/core/StdPtrArray.h"
#include "engine/core/StdStringPtrMap.h"
#include "engine/core/StringOrId.h"
#include "engine/core/UIPlatform.h"
#include "engine/core/UIString.h"
#include "engine/manager/FontInfo.h"
#include "engine/manager/UIEvents.h"
#include "engine/render/ImageInfo.h"

#include <string>
#include <unordered_map>

namespace SkinUI {

class CControlUI;
class CRichEditUI;
struct tagTTimerRecord;

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Binds the window and its DC and lists the manager for pre-translation.
    void Init(HWND window);
    HWND GetPaintWindow() const;
    HDC GetPaintDC() const;
    CControlUI* GetRoot() const;
    POINT GetMousePos() const;
    SIZE GetClientSize() const;

    // The control tree.
    bool AttachDialog(CControlUI* control);
    bool InitControls(CControlUI* control, CControlUI* parent = NULL);
    void ReapObjects(CControlUI* control);
    void AddDelayedCleanup(CControlUI* control);

    // Window messages. True: handled, and `result` holds the window procedure's result where one is due.
    bool MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool PreMessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool TranslateAcceleratorW(LPMSG msg);
    static void MessageLoop();

    // Layout and painting.
    void Invalidate(RECT& rc);
    void NeedUpdate();
    // The bitmap the last paint drew into and showed; null before the first paint and after a layout
    // pass of the root until the next paint. Skin tools read finished frames from it.
    HBITMAP GetOffscreenBitmap() const;

    bool AddPreMessageFilter(IMessageFilterUI* filter);
    bool RemovePreMessageFilter(IMessageFilterUI* filter);
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);
    bool AddTranslateAccelerator(ITranslateAccelerator* translator);
    bool RemoveTranslateAccelerator(ITranslateAccelerator* translator);
    bool AddPostPaint(CControlUI* control);
    bool RemovePostPaint(CControlUI* control);
    bool SetPostPaintIndex(CControlUI* control, int index);
    int GetPostPaintCount() const;

    // Notifications.
    void SendNotify(tagTNotifyUI& msg, bool async = false);
    void SendNotify(CControlUI* control, LPCWSTR type, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool async = false);
    bool AddNotifier(INotifyUI* notifier);
    bool RemoveNotifier(INotifyUI* notifier);
    void UsedVirtualWnd(bool used);

    // Focus and capture.
    CControlUI* GetFocus() const;
    void SetFocus(CControlUI* control);
    void SetFocusNeeded(CControlUI* control);
    bool SetNextTabControl(bool forward = true);
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured();

    // Control timers on native timers of the window.
    bool SetTimer(CControlUI* control, UINT timerId, UINT elapse);
    bool KillTimer(CControlUI* control, UINT timerId);
    void KillTimer(CControlUI* control);
    void RemoveAllTimers();

    // Lookups.
    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindControl(LPCWSTR name) const;
    CControlUI* FindSubControlByPoint(CControlUI* parent, POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* parent, LPCWSTR name) const;
    CControlUI* FindSubControlByClass(CControlUI* parent, LPCWSTR className, int index = 0);
    CStdPtrArray* FindSubControlsByClass(CControlUI* parent, LPCWSTR className);
    CStdPtrArray* GetSubControlsByClass();

    // Option groups.
    bool AddOptionGroup(LPCWSTR groupName, CControlUI* control);
    CStdPtrArray* GetOptionGroup(LPCWSTR groupName);
    void RemoveOptionGroup(LPCWSTR groupName, CControlUI* control);
    void RemoveAllOptionGroups();

    // The caret of a rich edit control.
    bool CreateCaret(HBITMAP bitmap, int width, int height);
    bool ShowCaret(bool show);
    bool SetCaretPos(CRichEditUI* owner, int x, int y);
    void DrawCaret(HDC hDC, const RECT& paint);
    CRichEditUI* GetCurrentCaretRichEdit();

    // Engine-wide settings.
    static HINSTANCE GetInstance();
    static void SetInstance(HINSTANCE module);
    static CUIString GetInstancePath();
    static CUIString GetCurrentPath();
    static void SetCurrentPath(LPCWSTR path);
    static HINSTANCE GetResourceDll();
    static void SetResourceDll(HINSTANCE module);
    static const CUIString& GetResourcePath();
    static void SetResourcePath(LPCWSTR path);
    static bool LoadPlugin(LPCWSTR file);
    static CStdPtrArray* GetPlugins();
    static void SetHSL(short hue, short saturation, short lightness);
    static void GetHSL(short* hue, short* saturation, short* lightness);
    static void ReloadSkin();
    static void Term();

    // The skin package.
    static void SetResourceZip(UINT id);
    static void SetResourceZip(LPVOID data, UINT length);
    static void SetResourceZip(LPCWSTR name, bool cached);
    static const CUIString& GetResourceZip();
    static void* GetResourceZipHandle();
    static bool IsCachedResourceZip();

    // Pre-translation of queued messages for every window that has a paint manager.
    static bool TranslateMessage(const LPMSG msg);

    // Window attributes.
    SIZE GetInitSize();
    void SetInitSize(int cx, int cy);
    SIZE GetMinInfo() const;
    void SetMinInfo(int cx, int cy);
    SIZE GetMaxInfo() const;
    void SetMaxInfo(int cx, int cy);
    RECT& GetCaptionRect();
    void SetCaptionRect(RECT& rcCaption);
    RECT& GetSizeBox();
    void SetSizeBox(RECT& rcSizeBox);
    SIZE GetRoundCorner() const;
    void SetRoundCorner(int cx, int cy);
    RECT GetRichEditCorner() const;
    void SetRichEditCorner(const RECT& rcCorner);
    int GetTransparent() const;
    void SetTransparent(int alpha);
    bool IsLayeredWindow() const;
    void SetUseLayeredWindow(bool layeredWindow);
    bool IsUseGdiplusText() const;
    void SetUseGdiplusText(bool use);
    // FIXME: GetShadow() comes with the window shadow control.

    // Default colours: set here, read from the top of the parent-resource chain.
    DWORD GetDefaultDisabledColor() const;
    void SetDefaultDisabledColor(DWORD color);
    DWORD GetDefaultFontColor() const;
    void SetDefaultFontColor(DWORD color);
    DWORD GetDefaultLinkFontColor() const;
    void SetDefaultLinkFontColor(DWORD color);
    DWORD GetDefaultLinkHoverFontColor() const;
    void SetDefaultLinkHoverFontColor(DWORD color);
    DWORD GetDefaultSelectedBkColor() const;
    void SetDefaultSelectedBkColor(DWORD color);

    // Resource sharing.
    bool UseParentResource(CPaintManagerUI* parent);
    CPaintManagerUI* GetParentResource() const;

    // Fonts. Indices address the own list; every index outside it stands for the default font.
    // Sizes are kept within -kMaxFontSize..kMaxFontSize pixels (ClampFontSize), as they are made and as
    // they are looked up. Records of the same face, size, bold, underline and italic share one GDI font,
    // which goes with the last of them. Looking a font up by its description is one hash look-up per
    // window of the resource chain.
    static constexpr int kMaxFontSize = 1000;
    static int ClampFontSize(int size);
    tagTFontInfo* GetDefaultFontInfo();
    void SetDefaultFont(LPCWSTR face, int size, bool bold, bool underline, bool italic);
    DWORD GetCustomFontCount() const;
    HFONT AddFont(LPCWSTR face, int size, bool bold, bool underline, bool italic);
    HFONT AddFontAt(int index, LPCWSTR face, int size, bool bold, bool underline, bool italic);
    HFONT GetFont(int index);
    HFONT GetFont(LPCWSTR face, int size, bool bold, bool underline, bool italic);
    bool FindFont(HFONT font);
    bool FindFont(LPCWSTR face, int size, bool bold, bool underline, bool italic);
    int GetFontIndex(HFONT font);
    int GetFontIndex(LPCWSTR face, int size, bool bold, bool underline, bool italic);
    bool RemoveFont(HFONT font);
    bool RemoveFontAt(int index);
    void RemoveAllFonts();
    tagTFontInfo* GetFontInfo(int index);
    tagTFontInfo* GetFontInfo(HFONT font);
    // The bold, italic and underlined variants formatted text makes of listed fonts: AddFontVariant adds
    // one to the list as AddFont does, at most kMaxFontVariants times per window until RemoveAllFonts;
    // past that it adds nothing and returns NULL (the text keeps the font it varies).
    static constexpr int kMaxFontVariants = 256;
    HFONT AddFontVariant(LPCWSTR face, int size, bool bold, bool underline, bool italic);

    // Image cache. Records belong to the cache; whoever keeps a record pointer past the current paint
    // must drop it when GetImageCacheVersion() changes: every removal from the own cache bumps it.
    const tagTImageInfo* GetImage(LPCWSTR name);
    const tagTImageInfo* GetImageEx(LPCWSTR name, LPCWSTR type = NULL, DWORD mask = 0);
    // A name already in the own cache gives the cached record; the newly loaded image is released.
    const tagTImageInfo* AddImage(LPCWSTR name, LPCWSTR type = NULL, DWORD mask = 0);
    const tagTImageInfo* AddImage(LPCWSTR name, HBITMAP bitmap, int width, int height, bool alpha);
    bool RemoveImage(LPCWSTR name);
    void RemoveAllImages();
    void ReloadAllImages();
    unsigned int GetImageCacheVersion() const;
    // The most decoded bytes (width x height x 4 of every distinct record) the own cache holds. An image
    // whose header would take the cache past it is not read, and one whose decoded size does is released:
    // the load fails. Bitmaps handed to AddImage count but are never refused.
    static constexpr unsigned long long kMaxImageCacheBytes = 512ull << 20;
    // The most names the own cache holds, failed loads among them: a load that fails is remembered by the
    // file it reads (or the resource number and type) and not read or decoded again while the cache has
    // no more room than it had then. Past the bound a name is not added: another spelling of a cached file
    // still gives that file's record, anything else fails without being read.
    static constexpr int kMaxImageCacheNames = 10000;
    unsigned long long GetImageCacheBytes() const;
    static void FreeImage(const tagTImageInfo* image);
    // Decodes an image named by text (skin package, resource folder, then the name as a path) or, with a
    // resource type, by resource number; a new record the caller owns, or null.
    static tagTImageInfo* LoadImageW(STRINGorID bitmap, LPCWSTR type = NULL, DWORD mask = 0);

    // Default attribute lists.
    void AddDefaultAttributeList(LPCWSTR name, LPCWSTR list);
    LPCWSTR GetDefaultAttributeList(LPCWSTR name) const;
    bool RemoveDefaultAttributeList(LPCWSTR name);
    void RemoveAllDefaultAttributeList();
    const CStdStringPtrMap& GetDefaultAttribultes() const;

private:
    // What the tree searches carry from control to control.
    struct TabSearchState {
        CControlUI* focus;
        CControlUI* last;
        bool forward;
        bool nextIsIt;
    };
    struct ShortcutSearchState {
        WCHAR character;
        bool pickNext;
    };
    struct ClassSearchState {
        CPaintManagerUI* manager;
        LPCWSTR className;
    };

    // Message handling, painting and the tooltip.
    void DeliverQueuedNotifications();
    void DeleteDelayedCleanup();
    // Frees the notifications still queued for delivery at the next message.
    void DeleteAsyncNotify();
    void Deliver(tagTNotifyUI& msg);
    bool OnPaint();
    void LayOut(HWND window);
    void PaintLayered(HDC paint, const PAINTSTRUCT& ps, RECT update);
    void PaintPlain(HDC paint, const PAINTSTRUCT& ps);
    void ClearOffscreenArea(const RECT& update);
    void MakeRichEditCornerOpaque(const RECT& client, const RECT& update);
    void ReleaseOffscreen();
    bool StillPainting(HWND window) const;
    void OnMouseMove(POINT pt);
    bool OnMouseHover(POINT pt);
    void DeactivateTooltip();
    bool DispatchTimer(UINT nativeId);
    void KillFocusOf(CControlUI* newcomer);
    void SendEvent(CControlUI* control, int type, POINT pt, WPARAM wParam = 0, LPARAM lParam = 0,
                   WORD keyState = 0, WCHAR keyCode = 0, CControlUI* sender = nullptr);
    // The live members of a listener list at the moment a walk over it starts.
    static bool StillListed(const CStdPtrArray& list, LPVOID item);

    // Finders for CControlUI::FindControl.
    static CControlUI* __FindControlFromNameHash(CControlUI* control, LPVOID data);
    static CControlUI* __FindControlFromPoint(CControlUI* control, LPVOID data);
    static CControlUI* __FindControlFromTab(CControlUI* control, LPVOID data);
    static CControlUI* __FindControlFromShortcut(CControlUI* control, LPVOID data);
    static CControlUI* __FindControlFromUpdate(CControlUI* control, LPVOID data);
    static CControlUI* __FindControlFromName(CControlUI* control, LPVOID data);
    static CControlUI* __FindControlFromClass(CControlUI* control, LPVOID data);
    static CControlUI* __FindControlsFromClass(CControlUI* control, LPVOID data);

    const CPaintManagerUI* TopOfChain() const;
    CPaintManagerUI* TopOfChain();
    // Whether a record other than the one at `except` holds the GDI font.
    bool FontHandleShared(HFONT font, int except) const;
    HFONT CreateSkinFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, bool clearType);
    void MeasureFont(tagTFontInfo* font);
    void InvalidateRoot();

    static WORD CurrentKeyState();

    HWND paintWindow = NULL;
    int opacity = 255;
    HDC paintDC = NULL;
    HDC offscreenDC = NULL;
    HBITMAP offscreenBitmap = NULL;
    BYTE* offscreenBits = nullptr;
    bool layered = false;
    RECT layeredDirtyRect = {};
    RECT richEditCorner = {};
    bool restorePending = false;
    bool useGdiplusText = false;
    // FIXME: the window shadow (a further control) is not built; AttachDialog's shadow step does nothing.
    RECT caretRect = {};
    bool caretBlinkOn = false;
    bool caretShown = false;
    CRichEditUI* caretOwner = nullptr;
    HWND tooltipWindow = NULL;
    TOOLINFOW tooltipInfo = {};
    // The text tooltipInfo points to; the tooltip window copies it, the record keeps pointing here.
    CUIString tooltipText;
    // Size of the off-screen bitmap actually made: the stride and bounds of offscreenBits.
    SIZE offscreenSize = {};
    CControlUI* root = nullptr;
    CControlUI* focus = nullptr;
    CControlUI* hoverControl = nullptr;
    CControlUI* clickControl = nullptr;
    CControlUI* keyControl = nullptr;
    POINT lastMousePoint = {-1, -1};
    SIZE minInfo = {};
    SIZE maxInfo = {};
    SIZE initSize = {};
    RECT sizeBox = {};
    SIZE roundCorner = {};
    RECT captionRect = {};
    UINT lastTimerId = 4096;
    bool firstLayout = true;
    bool updateNeeded = false;
    bool focusNeeded = false;
    bool mouseTracking = false;
    bool mouseCaptured = false;
    bool usedVirtualWindows = false;
    CStdPtrArray notifiers;
    CStdPtrArray timers;
    CStdPtrArray preMessageFilters;
    CStdPtrArray messageFilters;
    CStdPtrArray postPaintControls;
    CStdPtrArray delayedCleanup;
    CStdPtrArray asyncNotify;
    CStdPtrArray foundControls;
    // The registry of named controls. A control renamed after it was attached is still registered under its
    // old name, so a control that leaves drops every name that leads to it (RemoveValue).
    CStdStringPtrMap nameMap;
    CStdStringPtrMap optionGroups;
    CPaintManagerUI* parentResource = nullptr;
    DWORD defaultDisabledColor = 0xFFA7A6AA;
    DWORD defaultFontColor = 0xFF000001;
    DWORD defaultLinkFontColor = 0xFF0000FF;
    DWORD defaultLinkHoverFontColor = 0xFFD3215F;
    DWORD defaultSelectedBkColor = 0xFFBAE4FF;
    // A record of each face, size and style in customFonts (FontKey), so that finding a font by its
    // description does not compare it with every font of a skin that has a thousand.
    std::unordered_map<std::basic_string<WCHAR>, tagTFontInfo*> fontsByKey;
    int fontVariants = 0; // made by AddFontVariant since the list was last emptied
    tagTFontInfo defaultFont;
    CStdPtrArray customFonts;
    CStdStringPtrMap imageCache;
    // The same records again, under a key that names the file the loader reads (see ImageFileKey), so
    // that differently spelt names of one file share one decoded record.
    CStdStringPtrMap imageFiles;
    // Per record: how many names of imageCache hold it, and its key in imageFiles (empty for none).
    struct TImageUse {
        int names = 0;
        CUIString fileKey;
    };
    std::unordered_map<const tagTImageInfo*, TImageUse> imageUses;
    // Loads that failed, by their file key (or "#number|type" for a resource), with the room the cache
    // had then: only more room (the image may have been refused for its size) is worth another try.
    std::unordered_map<std::basic_string<WCHAR>, unsigned long long> imageFailures;
    unsigned long long imageCacheBytes = 0;
    CStdStringPtrMap defaultAttributes;
    CStdPtrArray translateAccelerators;
    unsigned int imageCacheVersion = 0;

    static CStdPtrArray m_aPlugins;
    static CStdPtrArray m_aPreMessages;
    static ULONG_PTR m_gdiplusToken;
    static void* m_pGdiplusStartupInput;
    static short m_H;
    static short m_S;
    static short m_L;

public:
    static CUIString m_pStrDefaultFontName;
};

} // namespace SkinUI

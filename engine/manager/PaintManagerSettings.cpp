// CPaintManagerUI: engine-wide settings (module, paths and skin package, plug-ins, GDI+, HSL), the window
// attributes a skin's Window element sets, default colours and the parent-resource link.
#include "engine/manager/PaintManagerUI.h"

#include "engine/render/UIGdiplus.h"
#include "engine/resources/ResourceLocation.h"

#include <new>

namespace SkinUI {

// Forwards questions about the module, paths and skin package to ResourceLocation and keeps the
// remaining settings in CPaintManagerUI members. SetInstance brings GDI+ up and Term takes it
// down, with the startup pointer marking whether it is running. Changes to HSL and skin reloads
// are passed to the managers listed in m_aPreMessages. The window attributes are mostly plain
// stored values, but SetInitSize and SetTransparent can also act on the live window. Default
// colours are written to the manager itself and read from the top of its parentResource chain,
// which UseParentResource keeps free of loops.
HINSTANCE CPaintManagerUI::GetInstance() {
    return ResourceLocation::GetInstance();
}

void CPaintManagerUI::SetInstance(HINSTANCE module) {
    ResourceLocation::SetInstance(module);
    // GDI+ is started once per process: a second start would leave the first token unreachable, and Term
    // shuts down only one.
    if (m_pGdiplusStartupInput == nullptr) {
        auto* input = new (std::nothrow) GdiplusStartupInput();
        // If the allocation fails the pointer stays null, so GDI+ is not started and a later call
        // tries again.
        if (input != nullptr) {
            m_pGdiplusStartupInput = input;
            GdiplusStartup(&m_gdiplusToken, input, nullptr);
        }
    }
    // The window shadow is one of the further controls; it needs no window class of its own yet.
}

CUIString CPaintManagerUI::GetInstancePath() {
    return ResourceLocation::GetInstancePath();
}

CUIString CPaintManagerUI::GetCurrentPath() {
    WCHAR path[MAX_PATH + 1] = {};
    // A directory longer than the buffer makes the call report the size it needs and write nothing.
    const DWORD n = ::GetCurrentDirectoryW(MAX_PATH, path);
    // Zero means the call failed. With MAX_PATH at 260, a 259-character path returns 259 and is
    // accepted, while a 260-character one returns 261, the size needed with its terminator, and
    // gives an empty string.
    if (n == 0 || n >= MAX_PATH)
        return CUIString();
    return CUIString(path);
}

void CPaintManagerUI::SetCurrentPath(LPCWSTR path) {
    ::SetCurrentDirectoryW(path);
}

// Where skin files and resources come from is the resource location's (engine/resources), which the read
// routines consult; these are its public face.

HINSTANCE CPaintManagerUI::GetResourceDll() {
    return ResourceLocation::GetResourceDll();
}

void CPaintManagerUI::SetResourceDll(HINSTANCE module) {
    ResourceLocation::SetResourceDll(module);
}

const CUIString& CPaintManagerUI::GetResourcePath() {
    return ResourceLocation::GetResourcePath();
}

void CPaintManagerUI::SetResourcePath(LPCWSTR path) {
    ResourceLocation::SetResourcePath(path);
}

void CPaintManagerUI::SetResourceZip(UINT id) {
    ResourceLocation::SetResourceZip(id);
}

void CPaintManagerUI::SetResourceZip(LPVOID data, UINT length) {
    ResourceLocation::SetResourceZip(data, length);
}

void CPaintManagerUI::SetResourceZip(LPCWSTR name, bool cached) {
    ResourceLocation::SetResourceZip(name, cached);
}

const CUIString& CPaintManagerUI::GetResourceZip() {
    return ResourceLocation::GetResourceZip();
}

void* CPaintManagerUI::GetResourceZipHandle() {
    return ResourceLocation::GetResourceZipHandle();
}

bool CPaintManagerUI::IsCachedResourceZip() {
    return ResourceLocation::IsCachedResourceZip();
}

// Registers the address of the plug-in's CreateControl export, not its module handle. The module
// stays loaded after success because the stored address points into it.
bool CPaintManagerUI::LoadPlugin(LPCWSTR file) {
    if (file == nullptr)
        return false;
    HMODULE library = ::LoadLibraryW(file);
    if (library == NULL)
        return false;
    FARPROC entry = ::GetProcAddress(library, "CreateControl");
    if (entry == nullptr)
        return false;
    void* address = reinterpret_cast<void*>(entry);
    // Loading the same file again yields the same address, so a repeat reports success without a
    // second entry.
    if (m_aPlugins.Find(address) < 0)
        return m_aPlugins.Add(address);
    return true;
}

// Hands out the list itself, not a copy, so whatever a caller changes in it affects the registered
// plug-ins.
CStdPtrArray* CPaintManagerUI::GetPlugins() {
    return &m_aPlugins;
}

// Stores the three values and repaints the managers in m_aPreMessages; a call that repeats the
// stored values costs no repaint.
void CPaintManagerUI::SetHSL(short hue, short saturation, short lightness) {
    if (hue == m_H && saturation == m_S && lightness == m_L)
        return;
    // Hue is held to 0..360 and the other two to 0..200: a call with (-5, 250, 100) stores 0, 200
    // and 100.
    m_H = hue < 0 ? 0 : (hue > 360 ? 360 : hue);
    m_S = saturation < 0 ? 0 : (saturation > 200 ? 200 : saturation);
    m_L = lightness < 0 ? 0 : (lightness > 200 ? 200 : lightness);
    for (int i = 0; i < m_aPreMessages.GetSize(); ++i)
        static_cast<CPaintManagerUI*>(m_aPreMessages[i])->InvalidateRoot();
}

// Each pointer may be null, so a caller can ask for just the values it needs.
void CPaintManagerUI::GetHSL(short* hue, short* saturation, short* lightness) {
    if (hue != nullptr)
        *hue = m_H;
    if (saturation != nullptr)
        *saturation = m_S;
    if (lightness != nullptr)
        *lightness = m_L;
}

void CPaintManagerUI::ReloadSkin() {
    for (int i = 0; i < m_aPreMessages.GetSize(); ++i)
        static_cast<CPaintManagerUI*>(m_aPreMessages[i])->ReloadAllImages();
}

// GDI+ objects must be gone before this runs, since none may be used after the shutdown.
void CPaintManagerUI::Term() {
    if (m_pGdiplusStartupInput != nullptr) {
        GdiplusShutdown(m_gdiplusToken);
        // The cast restores the type the object was allocated with in SetInstance, which delete
        // needs.
        delete static_cast<GdiplusStartupInput*>(m_pGdiplusStartupInput);
        // Clearing the pointer makes a second Term skip the shutdown and lets a later SetInstance
        // start GDI+ again.
        m_pGdiplusStartupInput = nullptr;
        m_gdiplusToken = 0;
    }
    ResourceLocation::CloseResourceZip();
}

SIZE CPaintManagerUI::GetInitSize() {
    return initSize;
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
    initSize.cx = cx;
    initSize.cy = cy;
    // The window is resized only while no control tree is attached; after that the size is just
    // recorded. The numbers are the outer window size, frame included, and the position, stacking
    // order and activation stay as they are.
    if (root == nullptr && paintWindow != NULL)
        ::SetWindowPos(paintWindow, NULL, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

SIZE CPaintManagerUI::GetMinInfo() const {
    return minInfo;
}

void CPaintManagerUI::SetMinInfo(int cx, int cy) {
    minInfo.cx = cx;
    minInfo.cy = cy;
}

SIZE CPaintManagerUI::GetMaxInfo() const {
    return maxInfo;
}

void CPaintManagerUI::SetMaxInfo(int cx, int cy) {
    maxInfo.cx = cx;
    maxInfo.cy = cy;
}

// Returns a reference to the member, so writing through it changes the caption area without
// SetCaptionRect.
RECT& CPaintManagerUI::GetCaptionRect() {
    return captionRect;
}

void CPaintManagerUI::SetCaptionRect(RECT& rcCaption) {
    captionRect = rcCaption;
}

RECT& CPaintManagerUI::GetSizeBox() {
    return sizeBox;
}

void CPaintManagerUI::SetSizeBox(RECT& rcSizeBox) {
    sizeBox = rcSizeBox;
}

SIZE CPaintManagerUI::GetRoundCorner() const {
    return roundCorner;
}

void CPaintManagerUI::SetRoundCorner(int cx, int cy) {
    roundCorner.cx = cx;
    roundCorner.cy = cy;
}

RECT CPaintManagerUI::GetRichEditCorner() const {
    return richEditCorner;
}

void CPaintManagerUI::SetRichEditCorner(const RECT& rcCorner) {
    richEditCorner = rcCorner;
}

int CPaintManagerUI::GetTransparent() const {
    return opacity;
}

void CPaintManagerUI::SetTransparent(int alpha) {
    // Held to 0..255 so that the later cast to BYTE loses nothing: 300 is kept as 255, not wrapped
    // to 44. The value is stored even when there is no window yet.
    opacity = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    if (paintWindow == NULL)
        return;
    typedef BOOL(WINAPI * SetLayeredWindowAttributesProc)(HWND, COLORREF, BYTE, DWORD);
    HMODULE user32 = ::GetModuleHandleW(UITEXT("User32.dll"));
    if (user32 == NULL)
        return;
    auto setLayered = reinterpret_cast<SetLayeredWindowAttributesProc>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "SetLayeredWindowAttributes")));
    if (setLayered == nullptr)
        return;
    const DWORD oldStyle = static_cast<DWORD>(::GetWindowLongW(paintWindow, GWL_EXSTYLE));
    const DWORD newStyle =
        (alpha >= 0 && alpha <= 255) ? (oldStyle | WS_EX_LAYERED) : (oldStyle & ~WS_EX_LAYERED);
    // The style has to be in place before the call below, because the platform refuses layered
    // attributes on a window without WS_EX_LAYERED.
    if (newStyle != oldStyle)
        ::SetWindowLongW(paintWindow, GWL_EXSTYLE, static_cast<LONG>(newStyle));
    // The colour key of 0 is ignored, as LWA_ALPHA alone selects the opacity.
    setLayered(paintWindow, 0, static_cast<BYTE>(opacity), LWA_ALPHA);
}

bool CPaintManagerUI::IsLayeredWindow() const {
    return layered;
}

void CPaintManagerUI::SetUseLayeredWindow(bool layeredWindow) {
    layered = layeredWindow;
}

bool CPaintManagerUI::IsUseGdiplusText() const {
    return useGdiplusText;
}

void CPaintManagerUI::SetUseGdiplusText(bool use) {
    useGdiplusText = use;
}

// Follows parentResource to the manager that has none. If A links to B and B to C, A gets C; an
// unlinked manager gets itself. The walk ends only because UseParentResource refuses links that
// would close a loop.
const CPaintManagerUI* CPaintManagerUI::TopOfChain() const {
    const CPaintManagerUI* top = this;
    while (top->parentResource != nullptr)
        top = top->parentResource;
    return top;
}

CPaintManagerUI* CPaintManagerUI::TopOfChain() {
    CPaintManagerUI* top = this;
    while (top->parentResource != nullptr)
        top = top->parentResource;
    return top;
}

// Reads from the top of the chain, as do the other default colour getters, so linked managers
// share one set of colours.
DWORD CPaintManagerUI::GetDefaultDisabledColor() const {
    return TopOfChain()->defaultDisabledColor;
}

// Writes to this manager only. While it has a parent, its own getter keeps returning the top
// manager's colour, and the value stored here shows once the link is removed.
void CPaintManagerUI::SetDefaultDisabledColor(DWORD color) {
    defaultDisabledColor = color;
}

DWORD CPaintManagerUI::GetDefaultFontColor() const {
    return TopOfChain()->defaultFontColor;
}

void CPaintManagerUI::SetDefaultFontColor(DWORD color) {
    defaultFontColor = color;
}

DWORD CPaintManagerUI::GetDefaultLinkFontColor() const {
    return TopOfChain()->defaultLinkFontColor;
}

void CPaintManagerUI::SetDefaultLinkFontColor(DWORD color) {
    defaultLinkFontColor = color;
}

DWORD CPaintManagerUI::GetDefaultLinkHoverFontColor() const {
    return TopOfChain()->defaultLinkHoverFontColor;
}

void CPaintManagerUI::SetDefaultLinkHoverFontColor(DWORD color) {
    defaultLinkHoverFontColor = color;
}

DWORD CPaintManagerUI::GetDefaultSelectedBkColor() const {
    return TopOfChain()->defaultSelectedBkColor;
}

void CPaintManagerUI::SetDefaultSelectedBkColor(DWORD color) {
    defaultSelectedBkColor = color;
}

// Links this manager to another for its default colours, or unlinks it when given null. Only the
// pointer is kept, so the parent has to stay alive for as long as the link stands.
bool CPaintManagerUI::UseParentResource(CPaintManagerUI* parent) {
    if (parent == nullptr) {
        parentResource = nullptr;
        return true;
    }
    for (const CPaintManagerUI* p = parent; p != nullptr; p = p->parentResource) {
        // Starting at the parent itself also catches a manager linked to itself. If B already
        // links to A, then A asking for B meets A on the second step and is refused, with its
        // earlier link unchanged.
        if (p == this)
            return false;
    }
    parentResource = parent;
    return true;
}

// Gives the direct parent only, which may differ from the manager the colours come from.
CPaintManagerUI* CPaintManagerUI::GetParentResource() const {
    return parentResource;
}

} // namespace SkinUI

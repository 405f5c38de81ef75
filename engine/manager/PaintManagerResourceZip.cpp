// CPaintManagerUI's skin package settings: the package the read routines fetch from, and its archive when
// it is kept open.
#include "engine/manager/PaintManagerUI.h"

#include "engine/resources/ZipArchive.h"

namespace SkinUI {

namespace {

// Keeps three linked settings, the package name, whether its archive stays open, and the open
// handle, and changes them together. A package in a module resource is passed on as memory, and
// memory packages carry this marker as their name in place of a file name. Both the memory and the
// file setter close a kept archive before replacing its handle.
const WCHAR kMemoryPackage[] = UITEXT("membuffer");

} // namespace

void CPaintManagerUI::SetResourceZip(UINT id) {
    HINSTANCE module = GetResourceDll();
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), UITEXT("ZIPRES"));
    if (found == NULL)
        return;
    HGLOBAL loaded = ::LoadResource(module, found);
    if (loaded == NULL)
        return;
    const DWORD size = ::SizeofResource(module, found);
    if (size == 0)
        return;
    LPVOID data = ::LockResource(loaded);
    if (data == nullptr)
        return;
    // Memory from LockResource stays valid while the module is loaded and needs no release.
    SetResourceZip(data, size);
}

void CPaintManagerUI::SetResourceZip(LPVOID data, UINT length) {
    // The first memory package stays in force; later ones are ignored.
    if (m_pStrResourceZip == kMemoryPackage)
        return;
    if (m_bCachedResourceZip && m_hResourceZip != nullptr) {
        CloseArchive(static_cast<TZipArchive*>(m_hResourceZip));
        m_hResourceZip = nullptr;
    }
    m_pStrResourceZip = kMemoryPackage;
    m_bCachedResourceZip = true;
    m_hResourceZip = OpenArchiveMemory(data, length);
}

void CPaintManagerUI::SetResourceZip(LPCWSTR name, bool cached) {
    if (name == nullptr)
        name = UITEXT("");
    // Repeating the same name and mode keeps the open archive; the same name with another mode
    // goes on and closes or opens it.
    if (m_pStrResourceZip == name && m_bCachedResourceZip == cached)
        return;
    if (m_bCachedResourceZip && m_hResourceZip != nullptr) {
        CloseArchive(static_cast<TZipArchive*>(m_hResourceZip));
        m_hResourceZip = nullptr;
    }
    m_pStrResourceZip = name;
    m_bCachedResourceZip = cached;
    if (cached) {
        // Joined with nothing in between, so the resource path must bring its own trailing
        // separator.
        const CUIString path = m_pStrResourcePath + m_pStrResourceZip;
        m_hResourceZip = OpenArchiveFile(path);
    }
}

const CUIString& CPaintManagerUI::GetResourceZip() {
    return m_pStrResourceZip;
}

void* CPaintManagerUI::GetResourceZipHandle() {
    // Still owned by the manager: a later change of package may close it, so callers should not
    // keep it.
    return m_hResourceZip;
}

bool CPaintManagerUI::IsCachedResourceZip() {
    return m_bCachedResourceZip;
}

} // namespace SkinUI

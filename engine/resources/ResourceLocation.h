// Where the engine's skin files and resources come from: the engine's module, the resource module, the
// resource folder and the skin package. One set per process, read by the read routines; the paint
// manager's static settings (CPaintManagerUI::SetResourcePath, SetResourceZip, ...) forward here.
#pragma once
#include "engine/core/UIPlatform.h"
#include "engine/core/UIString.h"

namespace SkinUI {

struct TZipArchive;

class ResourceLocation {
public:
    // The module that runs the engine; the instance path is its file's folder, ending in a separator
    // (empty without a module).
    static HINSTANCE GetInstance();
    static void SetInstance(HINSTANCE module);
    static CUIString GetInstancePath();

    // The module that holds skin resources: the one set, else the engine's module (null restores that).
    static HINSTANCE GetResourceDll();
    static void SetResourceDll(HINSTANCE module);

    // The resource folder: the prefix of skin files read from disk; empty, or ending in '\' or '/' (a
    // separator is added to a folder given without one).
    static const CUIString& GetResourcePath();
    static void SetResourcePath(LPCWSTR path);

    // The skin package: from a "ZIPRES" resource of the resource module, from memory (the first memory
    // package stays in force; the block must outlive its use), or from a file in the resource folder, kept
    // open or opened for every read. An empty name means no package.
    static void SetResourceZip(UINT id);
    static void SetResourceZip(LPVOID data, UINT length);
    static void SetResourceZip(LPCWSTR name, bool cached);
    static const CUIString& GetResourceZip();
    // The archive kept open, or null.
    static TZipArchive* GetResourceZipHandle();
    static bool IsCachedResourceZip();
    // Closes the archive kept open; the package's name and kept flag stay as they are.
    static void CloseResourceZip();
};

} // namespace SkinUI

// The process-wide resource location: modules, resource folder and skin package.
#include "engine/resources/ResourceLocation.h"

#include "engine/resources/ZipArchive.h"

namespace SkinUI {

namespace {

// Stands in for a file name when the package comes from memory, so GetResourceZip is not empty and
// skin reads go to the package.
const WCHAR kMemoryPackage[] = UITEXT("membuffer");

HINSTANCE instance = NULL;
HINSTANCE resourceModule = NULL;
CUIString resourcePath;
CUIString packageName;
// True with a null keptPackage means the archive failed to open or was closed; reads then find no
// package rather than opening one.
bool packageKept = false;
TZipArchive* keptPackage = nullptr;

} // namespace

HINSTANCE ResourceLocation::GetInstance() {
    return instance;
}

void ResourceLocation::SetInstance(HINSTANCE module) {
    instance = module;
}

CUIString ResourceLocation::GetInstancePath() {
    if (instance == NULL)
        return CUIString();
    // Zeroed and one unit longer than the size passed, so the path ends in a zero even when it is
    // cut short.
    WCHAR path[MAX_PATH + 1] = {};
    ::GetModuleFileNameW(instance, path, MAX_PATH);
    // Our Linux platform reports '/' paths, so the folder ends at the last separator of either kind.
    CUIString result = path;
    int cut = -1;
    for (int i = 0; path[i] != 0; ++i) {
        if (path[i] == '\\' || path[i] == '/')
            cut = i;
    }
    if (cut >= 0)
        result = result.Left(cut + 1);
    return result;
}

HINSTANCE ResourceLocation::GetResourceDll() {
    return resourceModule != NULL ? resourceModule : instance;
}

void ResourceLocation::SetResourceDll(HINSTANCE module) {
    resourceModule = module;
}

const CUIString& ResourceLocation::GetResourcePath() {
    return resourcePath;
}

void ResourceLocation::SetResourcePath(LPCWSTR path) {
    resourcePath = path;
    const int n = resourcePath.GetLength();
    // An empty path stays empty; a lone separator would turn relative names into rooted ones.
    if (n > 0) {
        const WCHAR last = resourcePath[n - 1];
        if (last != '\\' && last != '/')
            resourcePath += UITEXT("\\");
    }
}

void ResourceLocation::SetResourceZip(UINT id) {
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
    // Reached only once the block is in hand, so a failed lookup leaves the current package in
    // force.
    SetResourceZip(data, size);
}

void ResourceLocation::SetResourceZip(LPVOID data, UINT length) {
    // The first memory package stays in force; later ones are ignored.
    if (packageName == kMemoryPackage)
        return;
    CloseResourceZip();
    packageName = kMemoryPackage;
    packageKept = true;
    keptPackage = OpenArchiveMemory(data, length);
}

void ResourceLocation::SetResourceZip(LPCWSTR name, bool cached) {
    if (name == nullptr)
        name = UITEXT("");
    if (packageName == name && packageKept == cached)
        return;
    // Closing comes before the new flag is stored, since CloseResourceZip tests the old one to
    // decide whether an archive is open.
    CloseResourceZip();
    packageName = name;
    packageKept = cached;
    // A kept package is found through the folder set at this moment; one not kept is joined to the
    // folder at each read.
    if (cached) {
        const CUIString path = resourcePath + packageName;
        keptPackage = OpenArchiveFile(path);
    }
}

const CUIString& ResourceLocation::GetResourceZip() {
    return packageName;
}

TZipArchive* ResourceLocation::GetResourceZipHandle() {
    return keptPackage;
}

bool ResourceLocation::IsCachedResourceZip() {
    return packageKept;
}

void ResourceLocation::CloseResourceZip() {
    if (packageKept && keptPackage != nullptr) {
        CloseArchive(keptPackage);
        // Cleared so that a second close does nothing.
        keptPackage = nullptr;
    }
}

} // namespace SkinUI

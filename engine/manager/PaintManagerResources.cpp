// CPaintManagerUI: the window's shared resources: fonts by index with a default font, the image cache (its
// loads go to the image loader) and the default attribute lists, each searched along the parent-resource
// chain where the interface says so.
#include "engine/manager/PaintManagerUI.h"

#include "engine/resources/ImageLoad.h"
#include "engine/resources/ResourceRead.h"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <vector>

namespace SkinUI {

namespace {

bool SameFont(const tagTFontInfo* font, LPCWSTR face, int size, bool bold, bool underline, bool italic) {
    return font->faceName == (face != nullptr ? face : UITEXT("")) &&
           font->pixelSize == CPaintManagerUI::ClampFontSize(size) && font->bold == bold &&
           font->underline == underline && font->italic == italic;
}

// The key of a font's description in fontsByKey: the face (which holds no terminator), then the clamped
// size and the style.
std::basic_string<WCHAR> FontKey(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
    std::basic_string<WCHAR> key(face != nullptr ? face : UITEXT(""));
    key += static_cast<WCHAR>(0);
    key += static_cast<WCHAR>(CPaintManagerUI::ClampFontSize(size) + CPaintManagerUI::kMaxFontSize);
    key += static_cast<WCHAR>((bold ? 1 : 0) | (underline ? 2 : 0) | (italic ? 4 : 0));
    return key;
}

std::basic_string<WCHAR> FontKey(const tagTFontInfo* font) {
    return FontKey(font->faceName.GetData(), font->pixelSize, font->bold, font->underline, font->italic);
}

// Copies a face name into the 32-unit field of a logical font: at most 31 units and the terminator.
void SetFaceName(LOGFONTW& lf, LPCWSTR face) {
    int n = 0;
    if (face != nullptr) {
        while (n < LF_FACESIZE - 1 && face[n] != 0) {
            lf.lfFaceName[n] = face[n];
            ++n;
        }
    }
    lf.lfFaceName[n] = 0;
}

} // namespace

// ---- Fonts ----------------------------------------------------------------------------------------------

HFONT CPaintManagerUI::CreateSkinFont(LPCWSTR face, int size, bool bold, bool underline, bool italic,
                                      bool clearType) {
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), &lf);
    SetFaceName(lf, face);
    lf.lfHeight = -size;
    if (bold)
        lf.lfWeight += FW_BOLD;
    if (underline)
        lf.lfUnderline = TRUE;
    if (italic)
        lf.lfItalic = TRUE;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (clearType)
        lf.lfQuality = CLEARTYPE_QUALITY;
    return ::CreateFontIndirectW(&lf);
}

void CPaintManagerUI::MeasureFont(tagTFontInfo* font) {
    if (paintDC == NULL || font->fontHandle == NULL)
        return;
    HGDIOBJ old = ::SelectObject(paintDC, font->fontHandle);
    ::GetTextMetricsW(paintDC, &font->metrics);
    ::SelectObject(paintDC, old);
}

tagTFontInfo* CPaintManagerUI::GetDefaultFontInfo() {
    CPaintManagerUI* top = TopOfChain();
    if (top->defaultFont.metrics.tmHeight == 0)
        top->MeasureFont(&top->defaultFont);
    return &top->defaultFont;
}

void CPaintManagerUI::SetDefaultFont(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
    size = ClampFontSize(size);
    HFONT font = CreateSkinFont(face, size, bold, underline, italic, false);
    if (font == NULL)
        return;
    if (defaultFont.fontHandle != NULL)
        ::DeleteObject(defaultFont.fontHandle);
    defaultFont.fontHandle = font;
    defaultFont.faceName = face != nullptr ? face : UITEXT("");
    defaultFont.pixelSize = size;
    defaultFont.bold = bold;
    defaultFont.underline = underline;
    defaultFont.italic = italic;
    defaultFont.metrics = TEXTMETRICW{};
    MeasureFont(&defaultFont);
}

DWORD CPaintManagerUI::GetCustomFontCount() const {
    return static_cast<DWORD>(customFonts.GetSize());
}

HFONT CPaintManagerUI::AddFont(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
    return AddFontAt(customFonts.GetSize(), face, size, bold, underline, italic);
}

HFONT CPaintManagerUI::AddFontAt(int index, LPCWSTR face, int size, bool bold, bool underline, bool italic) {
    if (index < 0 || index > customFonts.GetSize())
        return NULL;
    size = ClampFontSize(size);
    // A font just like one in the list shares its GDI font: a skin that names the same font thousands of
    // times (an Include repeated) must not fill the process's GDI handles. The indices stay as the skin
    // numbers them; the handle goes with the last record that holds it.
    const auto same = fontsByKey.find(FontKey(face, size, bold, underline, italic));
    const tagTFontInfo* twin = same != fontsByKey.end() ? same->second : nullptr;
    HFONT font =
        twin != nullptr ? twin->fontHandle : CreateSkinFont(face, size, bold, underline, italic, true);
    if (font == NULL)
        return NULL;
    auto* info = new (std::nothrow) tagTFontInfo;
    if (info == nullptr) {
        if (twin == nullptr)
            ::DeleteObject(font);
        return NULL;
    }
    info->fontHandle = font;
    info->faceName = face != nullptr ? face : UITEXT("");
    info->pixelSize = size;
    info->bold = bold;
    info->underline = underline;
    info->italic = italic;
    if (twin != nullptr)
        info->metrics = twin->metrics;
    else
        MeasureFont(info);
    if (!customFonts.InsertAt(index, info)) {
        if (twin == nullptr)
            ::DeleteObject(font);
        delete info;
        return NULL;
    }
    fontsByKey.emplace(FontKey(info), info);
    return font;
}

HFONT CPaintManagerUI::AddFontVariant(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
    if (fontVariants >= kMaxFontVariants)
        return NULL;
    HFONT font = AddFont(face, size, bold, underline, italic);
    if (font != NULL)
        ++fontVariants;
    return font;
}

int CPaintManagerUI::ClampFontSize(int size) {
    // The font is made with the negative of the size; beyond this no text fits a window anyway.
    return size < -kMaxFontSize ? -kMaxFontSize : (size > kMaxFontSize ? kMaxFontSize : size);
}

bool CPaintManagerUI::FontHandleShared(HFONT font, int except) const {
    for (int i = 0; i < customFonts.GetSize(); ++i) {
        if (i != except && static_cast<const tagTFontInfo*>(customFonts[i])->fontHandle == font)
            return true;
    }
    return false;
}

HFONT CPaintManagerUI::GetFont(int index) {
    if (index < 0 || index >= customFonts.GetSize())
        return GetDefaultFontInfo()->fontHandle;
    return static_cast<tagTFontInfo*>(customFonts[index])->fontHandle;
}

HFONT CPaintManagerUI::GetFont(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
    const std::basic_string<WCHAR> key = FontKey(face, size, bold, underline, italic);
    for (CPaintManagerUI* pm = this; pm != nullptr; pm = pm->parentResource) {
        const auto found = pm->fontsByKey.find(key);
        if (found != pm->fontsByKey.end())
            return found->second->fontHandle;
    }
    return NULL;
}

bool CPaintManagerUI::FindFont(HFONT font) {
    for (CPaintManagerUI* pm = this; pm != nullptr; pm = pm->parentResource) {
        for (int i = 0; i < pm->customFonts.GetSize(); ++i) {
            if (static_cast<tagTFontInfo*>(pm->customFonts[i])->fontHandle == font)
                return true;
        }
    }
    return false;
}

bool CPaintManagerUI::FindFont(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
    return GetFont(face, size, bold, underline, italic) != NULL;
}

int CPaintManagerUI::GetFontIndex(HFONT font) {
    for (int i = 0; i < customFonts.GetSize(); ++i) {
        if (static_cast<tagTFontInfo*>(customFonts[i])->fontHandle == font)
            return i;
    }
    return -1;
}

int CPaintManagerUI::GetFontIndex(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
    if (fontsByKey.find(FontKey(face, size, bold, underline, italic)) == fontsByKey.end())
        return -1;
    for (int i = 0; i < customFonts.GetSize(); ++i) {
        if (SameFont(static_cast<tagTFontInfo*>(customFonts[i]), face, size, bold, underline, italic))
            return i;
    }
    return -1;
}

bool CPaintManagerUI::RemoveFont(HFONT font) {
    const int index = GetFontIndex(font);
    return index >= 0 && RemoveFontAt(index);
}

bool CPaintManagerUI::RemoveFontAt(int index) {
    if (index < 0 || index >= customFonts.GetSize())
        return false;
    auto* font = static_cast<tagTFontInfo*>(customFonts[index]);
    if (!FontHandleShared(font->fontHandle, index))
        ::DeleteObject(font->fontHandle);
    const auto keyed = fontsByKey.find(FontKey(font));
    if (keyed != fontsByKey.end() && keyed->second == font) {
        // Another record of the same description takes its place, if there is one.
        keyed->second = nullptr;
        for (int i = 0; i < customFonts.GetSize() && keyed->second == nullptr; ++i) {
            auto* other = static_cast<tagTFontInfo*>(customFonts[i]);
            if (i != index && SameFont(other, font->faceName.GetData(), font->pixelSize, font->bold,
                                       font->underline, font->italic))
                keyed->second = other;
        }
        if (keyed->second == nullptr)
            fontsByKey.erase(keyed);
    }
    delete font;
    return customFonts.Remove(index);
}

void CPaintManagerUI::RemoveAllFonts() {
    // Each GDI font once, however many records share it.
    std::vector<HFONT> handles;
    handles.reserve(static_cast<size_t>(customFonts.GetSize()));
    for (int i = 0; i < customFonts.GetSize(); ++i) {
        auto* font = static_cast<tagTFontInfo*>(customFonts[i]);
        handles.push_back(font->fontHandle);
        delete font;
    }
    std::sort(handles.begin(), handles.end());
    handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
    for (HFONT handle : handles)
        ::DeleteObject(handle);
    customFonts.Empty();
    fontsByKey.clear();
    fontVariants = 0;
}

tagTFontInfo* CPaintManagerUI::GetFontInfo(int index) {
    if (index < 0 || index >= customFonts.GetSize())
        return GetDefaultFontInfo();
    auto* font = static_cast<tagTFontInfo*>(customFonts[index]);
    if (font->metrics.tmHeight == 0)
        MeasureFont(font);
    return font;
}

tagTFontInfo* CPaintManagerUI::GetFontInfo(HFONT handle) {
    for (CPaintManagerUI* pm = this; pm != nullptr; pm = pm->parentResource) {
        for (int i = 0; i < pm->customFonts.GetSize(); ++i) {
            auto* font = static_cast<tagTFontInfo*>(pm->customFonts[i]);
            if (font->fontHandle == handle) {
                if (font->metrics.tmHeight == 0)
                    pm->MeasureFont(font);
                return font;
            }
        }
    }
    return GetDefaultFontInfo();
}

// ---- Image cache ----------------------------------------------------------------------------------------

namespace {

// The resource number at the start of an image name, cut to 16 bits as the integer-resource form holds it;
// -1 when the name does not start with a digit.
int LeadingResourceNumber(LPCWSTR name) {
    if (name == nullptr || name[0] < '0' || name[0] > '9')
        return -1;
    unsigned int number = 0;
    for (int i = 0; name[i] >= '0' && name[i] <= '9'; ++i)
        number = (number * 10 + static_cast<unsigned int>(name[i] - '0')) & 0xFFFFu;
    return static_cast<int>(number);
}

// Names the file that LoadImageW reads for an untyped image name, with the mask it applies: two names with
// the same key give the same pixels.
CUIString ImageFileKey(LPCWSTR name, DWORD mask) {
    CUIString key;
    key.Format(UITEXT("%08X|"), static_cast<unsigned>(mask));
    key += SkinFileKey(name);
    return key;
}

unsigned long long DecodedBytes(const tagTImageInfo* image) {
    if (image->cxImage <= 0 || image->cyImage <= 0)
        return 0;
    return static_cast<unsigned long long>(image->cxImage) * static_cast<unsigned long long>(image->cyImage) *
           4;
}

} // namespace

const tagTImageInfo* CPaintManagerUI::GetImage(LPCWSTR name) {
    if (name == nullptr)
        return nullptr;
    for (CPaintManagerUI* pm = this; pm != nullptr; pm = pm->parentResource) {
        if (auto* image = static_cast<const tagTImageInfo*>(pm->imageCache.Find(name)))
            return image;
    }
    return nullptr;
}

const tagTImageInfo* CPaintManagerUI::GetImageEx(LPCWSTR name, LPCWSTR type, DWORD mask) {
    if (name == nullptr)
        return nullptr;
    if (auto* image = static_cast<const tagTImageInfo*>(imageCache.Find(name)))
        return image;
    return AddImage(name, type, mask);
}

const tagTImageInfo* CPaintManagerUI::AddImage(LPCWSTR name, LPCWSTR type, DWORD mask) {
    if (name == nullptr)
        return nullptr;
    // A name already cached keeps its record (callers may hold it), so decoding the image again would
    // only be thrown away: a skin naming one image a thousand times must not decode it a thousand times.
    if (auto* cached = static_cast<const tagTImageInfo*>(imageCache.Find(name)))
        return cached;
    const bool typed = type != nullptr && type[0] != 0;
    // Another spelling of a file already decoded with the same mask shares its record.
    CUIString fileKey;
    if (!typed && name[0] != 0) {
        fileKey = ImageFileKey(name, mask);
        if (auto* same = static_cast<tagTImageInfo*>(imageFiles.Find(fileKey))) {
            if (imageCache.GetSize() >= kMaxImageCacheNames)
                return same;
            if (!imageCache.Insert(name, same))
                return nullptr;
            ++imageUses[same].names;
            return same;
        }
    }
    const int number = typed ? LeadingResourceNumber(name) : 0;
    if (number < 0)
        return nullptr;
    const unsigned long long room =
        imageCacheBytes < kMaxImageCacheBytes ? kMaxImageCacheBytes - imageCacheBytes : 0;
    // A file that failed is not read and decoded again for every name and every control that names it: a
    // damaged image can take a second to find out.
    std::basic_string<WCHAR> failureKey;
    if (typed) {
        CUIString key;
        key.Format(UITEXT("#%d|%s"), number, type);
        failureKey = key.GetData();
    } else if (!fileKey.IsEmpty()) {
        failureKey = fileKey.GetData();
    }
    const auto failed = failureKey.empty() ? imageFailures.end() : imageFailures.find(failureKey);
    if (failed != imageFailures.end() && failed->second >= room)
        return nullptr;
    if (imageCache.GetSize() + static_cast<int>(imageFailures.size()) >= kMaxImageCacheNames)
        return nullptr;
    tagTImageInfo* image = nullptr;
    const unsigned long long decodes = GetImageDecodesStarted(), refused = ImageReadsRefused();
    {
        ImageBudgetScope budget(room);
        if (typed)
            image = LoadImageW(STRINGorID(static_cast<UINT>(number)), type, mask);
        else
            image = LoadImageW(STRINGorID(name), nullptr, mask);
    }
    if (image != nullptr && DecodedBytes(image) > room) {
        FreeImage(image);
        image = nullptr;
    }
    if (image == nullptr) {
        // Only a file that was there is remembered: a missing one costs a lookup, and may be there by the
        // next request.
        if (!failureKey.empty() && (GetImageDecodesStarted() != decodes || ImageReadsRefused() != refused))
            imageFailures[failureKey] = room;
        return nullptr;
    }
    if (failed != imageFailures.end())
        imageFailures.erase(failed);
    if (typed)
        image->sResourceType = type;
    image->dwMaskColor = mask;
    if (!imageCache.Insert(name, image)) {
        FreeImage(image);
        return nullptr;
    }
    TImageUse& use = imageUses[image];
    use.names = 1;
    // Without its file key the record is only shared by its own name.
    if (!fileKey.IsEmpty() && imageFiles.Insert(fileKey, image))
        use.fileKey = fileKey;
    imageCacheBytes += DecodedBytes(image);
    return image;
}

const tagTImageInfo* CPaintManagerUI::AddImage(LPCWSTR name, HBITMAP bitmap, int width, int height,
                                               bool alpha) {
    if (name == nullptr || bitmap == NULL || width <= 0 || height <= 0)
        return nullptr;
    if (auto* cached = static_cast<const tagTImageInfo*>(imageCache.Find(name))) {
        // The bitmap was handed over; the cached record stays, so the newcomer goes.
        ::DeleteObject(bitmap);
        return cached;
    }
    if (imageCache.GetSize() >= kMaxImageCacheNames)
        return nullptr; // not taken: the caller still owns the bitmap
    auto* image = new (std::nothrow) tagTImageInfo;
    if (image == nullptr)
        return nullptr;
    image->hBmp = bitmap;
    image->cxImage = width;
    image->cyImage = height;
    image->bHasAlpha = alpha;
    if (!imageCache.Insert(name, image)) {
        // Not taken: the caller still owns the bitmap.
        delete image;
        return nullptr;
    }
    imageUses[image].names = 1;
    imageCacheBytes += DecodedBytes(image);
    return image;
}

bool CPaintManagerUI::RemoveImage(LPCWSTR name) {
    if (name == nullptr)
        return false;
    auto* image = static_cast<const tagTImageInfo*>(imageCache.Find(name));
    if (image == nullptr)
        return false;
    imageCache.Remove(name);
    // Other names of the same file may still hold the record.
    const auto use = imageUses.find(image);
    if (use == imageUses.end() || --use->second.names <= 0) {
        if (use != imageUses.end()) {
            if (!use->second.fileKey.IsEmpty())
                imageFiles.Remove(use->second.fileKey);
            imageUses.erase(use);
        }
        const unsigned long long bytes = DecodedBytes(image);
        imageCacheBytes = imageCacheBytes > bytes ? imageCacheBytes - bytes : 0;
        FreeImage(image);
    }
    ++imageCacheVersion;
    return true;
}

void CPaintManagerUI::RemoveAllImages() {
    const int count = imageCache.GetSize();
    // Each record once, however many names share it.
    for (const auto& use : imageUses)
        FreeImage(use.first);
    imageUses.clear();
    imageCache.RemoveAll();
    imageFiles.RemoveAll();
    imageFailures.clear();
    imageCacheBytes = 0;
    if (count > 0)
        ++imageCacheVersion;
}

void CPaintManagerUI::ReloadAllImages() {
    imageFailures.clear(); // the files may have changed: a failed name is worth one more try
    bool reloaded = false;
    std::unordered_set<const tagTImageInfo*> done; // records shared by several names are loaded once
    for (int i = 0; i < imageCache.GetSize(); ++i) {
        LPCWSTR key = imageCache.GetAt(i);
        auto* image = static_cast<tagTImageInfo*>(imageCache.Find(key, false));
        if (image == nullptr || !done.insert(image).second)
            continue;
        const unsigned long long old = DecodedBytes(image);
        const unsigned long long others = imageCacheBytes > old ? imageCacheBytes - old : 0;
        const unsigned long long room = others < kMaxImageCacheBytes ? kMaxImageCacheBytes - others : 0;
        tagTImageInfo* fresh = nullptr;
        {
            ImageBudgetScope budget(room);
            if (image->sResourceType.IsEmpty()) {
                fresh = LoadImageW(STRINGorID(key), nullptr, image->dwMaskColor);
            } else {
                const int number = LeadingResourceNumber(key);
                if (number >= 0)
                    fresh = LoadImageW(STRINGorID(static_cast<UINT>(number)), image->sResourceType,
                                       image->dwMaskColor);
            }
        }
        if (fresh == nullptr)
            continue;
        if (DecodedBytes(fresh) > room) {
            FreeImage(fresh);
            continue;
        }
        // The record stays where it is, so that every holder of its pointer sees the new pixels.
        if (image->hBmp != NULL)
            ::DeleteObject(image->hBmp);
        image->hBmp = fresh->hBmp;
        image->cxImage = fresh->cxImage;
        image->cyImage = fresh->cyImage;
        image->bHasAlpha = fresh->bHasAlpha;
        fresh->hBmp = NULL;
        delete fresh;
        imageCacheBytes = others + DecodedBytes(image);
        reloaded = true;
    }
    if (reloaded)
        InvalidateRoot();
}

unsigned int CPaintManagerUI::GetImageCacheVersion() const {
    return imageCacheVersion;
}

unsigned long long CPaintManagerUI::GetImageCacheBytes() const {
    return imageCacheBytes;
}

void CPaintManagerUI::FreeImage(const tagTImageInfo* image) {
    if (image == nullptr)
        return;
    if (image->hBmp != NULL)
        ::DeleteObject(image->hBmp);
    delete image;
}

// ---- Default attribute lists ------------------------------------------------------------------------------

tagTImageInfo* CPaintManagerUI::LoadImageW(STRINGorID bitmap, LPCWSTR type, DWORD mask) {
    return LoadImageRecord(bitmap, type, mask);
}

void CPaintManagerUI::AddDefaultAttributeList(LPCWSTR name, LPCWSTR list) {
    if (name == nullptr || list == nullptr || defaultAttributes.Find(name) != nullptr)
        return;
    auto* copy = new (std::nothrow) CUIString(list);
    if (copy == nullptr)
        return;
    if (!defaultAttributes.Insert(name, copy))
        delete copy;
}

LPCWSTR CPaintManagerUI::GetDefaultAttributeList(LPCWSTR name) const {
    if (name == nullptr)
        return nullptr;
    for (const CPaintManagerUI* pm = this; pm != nullptr; pm = pm->parentResource) {
        if (auto* list = static_cast<const CUIString*>(pm->defaultAttributes.Find(name)))
            return list->GetData();
    }
    return nullptr;
}

bool CPaintManagerUI::RemoveDefaultAttributeList(LPCWSTR name) {
    if (name == nullptr)
        return false;
    auto* list = static_cast<CUIString*>(defaultAttributes.Find(name));
    if (list == nullptr)
        return false;
    defaultAttributes.Remove(name);
    delete list;
    return true;
}

void CPaintManagerUI::RemoveAllDefaultAttributeList() {
    for (int i = 0; i < defaultAttributes.GetSize(); ++i) {
        LPCWSTR key = defaultAttributes.GetAt(i);
        if (key != nullptr)
            delete static_cast<CUIString*>(defaultAttributes.Find(key, false));
    }
    defaultAttributes.RemoveAll();
}

const CStdStringPtrMap& CPaintManagerUI::GetDefaultAttribultes() const {
    return defaultAttributes;
}

} // namespace SkinUI

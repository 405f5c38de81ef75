// CPaintManagerUI: the window's shared resources: fonts by index with a default font, the image cache and
// the default attribute lists, each searched along the parent-resource chain where the interface says so.
#include "engine/manager/PaintManagerUI.h"

#include <new>

namespace SkinUI {

namespace {

bool SameFont(const tagTFontInfo* font, LPCWSTR face, int size, bool bold, bool underline, bool italic) {
    return font->faceName == (face != nullptr ? face : UITEXT("")) && font->pixelSize == size &&
           font->bold == bold && font->underline == underline && font->italic == italic;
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
    HFONT font = CreateSkinFont(face, size, bold, underline, italic, true);
    if (font == NULL)
        return NULL;
    auto* info = new (std::nothrow) tagTFontInfo;
    if (info == nullptr || index < 0 || index > customFonts.GetSize()) {
        delete info;
        ::DeleteObject(font);
        return NULL;
    }
    info->fontHandle = font;
    info->faceName = face != nullptr ? face : UITEXT("");
    info->pixelSize = size;
    info->bold = bold;
    info->underline = underline;
    info->italic = italic;
    MeasureFont(info);
    if (!customFonts.InsertAt(index, info)) {
        ::DeleteObject(font);
        delete info;
        return NULL;
    }
    return font;
}

HFONT CPaintManagerUI::GetFont(int index) {
    if (index < 0 || index >= customFonts.GetSize())
        return GetDefaultFontInfo()->fontHandle;
    return static_cast<tagTFontInfo*>(customFonts[index])->fontHandle;
}

HFONT CPaintManagerUI::GetFont(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
    for (CPaintManagerUI* pm = this; pm != nullptr; pm = pm->parentResource) {
        for (int i = 0; i < pm->customFonts.GetSize(); ++i) {
            auto* font = static_cast<tagTFontInfo*>(pm->customFonts[i]);
            if (SameFont(font, face, size, bold, underline, italic))
                return font->fontHandle;
        }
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
    ::DeleteObject(font->fontHandle);
    delete font;
    return customFonts.Remove(index);
}

void CPaintManagerUI::RemoveAllFonts() {
    for (int i = 0; i < customFonts.GetSize(); ++i) {
        auto* font = static_cast<tagTFontInfo*>(customFonts[i]);
        ::DeleteObject(font->fontHandle);
        delete font;
    }
    customFonts.Empty();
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
    tagTImageInfo* image = nullptr;
    if (typed) {
        const int number = LeadingResourceNumber(name);
        if (number < 0)
            return nullptr;
        image = LoadImageW(STRINGorID(static_cast<UINT>(number)), type, mask);
    } else {
        image = LoadImageW(STRINGorID(name), nullptr, mask);
    }
    if (image == nullptr)
        return nullptr;
    if (typed)
        image->sResourceType = type;
    image->dwMaskColor = mask;
    if (!imageCache.Insert(name, image)) {
        FreeImage(image);
        return nullptr;
    }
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
    return image;
}

bool CPaintManagerUI::RemoveImage(LPCWSTR name) {
    if (name == nullptr)
        return false;
    auto* image = static_cast<const tagTImageInfo*>(imageCache.Find(name));
    if (image == nullptr)
        return false;
    imageCache.Remove(name);
    FreeImage(image);
    ++imageCacheVersion;
    return true;
}

void CPaintManagerUI::RemoveAllImages() {
    const int count = imageCache.GetSize();
    // Find without reordering: the walk by position must see every entry exactly once.
    for (int i = 0; i < count; ++i) {
        LPCWSTR key = imageCache.GetAt(i);
        if (key != nullptr)
            FreeImage(static_cast<const tagTImageInfo*>(imageCache.Find(key, false)));
    }
    imageCache.RemoveAll();
    if (count > 0)
        ++imageCacheVersion;
}

void CPaintManagerUI::ReloadAllImages() {
    bool reloaded = false;
    for (int i = 0; i < imageCache.GetSize(); ++i) {
        LPCWSTR key = imageCache.GetAt(i);
        auto* image = static_cast<tagTImageInfo*>(imageCache.Find(key, false));
        if (image == nullptr)
            continue;
        tagTImageInfo* fresh = nullptr;
        if (image->sResourceType.IsEmpty()) {
            fresh = LoadImageW(STRINGorID(key), nullptr, image->dwMaskColor);
        } else {
            const int number = LeadingResourceNumber(key);
            if (number >= 0)
                fresh = LoadImageW(STRINGorID(static_cast<UINT>(number)), image->sResourceType,
                                   image->dwMaskColor);
        }
        if (fresh == nullptr)
            continue;
        // The record stays where it is, so that every holder of its pointer sees the new pixels.
        if (image->hBmp != NULL)
            ::DeleteObject(image->hBmp);
        image->hBmp = fresh->hBmp;
        image->cxImage = fresh->cxImage;
        image->cyImage = fresh->cyImage;
        image->bHasAlpha = fresh->bHasAlpha;
        fresh->hBmp = NULL;
        delete fresh;
        reloaded = true;
    }
    if (reloaded)
        InvalidateRoot();
}

unsigned int CPaintManagerUI::GetImageCacheVersion() const {
    return imageCacheVersion;
}

void CPaintManagerUI::FreeImage(const tagTImageInfo* image) {
    if (image == nullptr)
        return;
    if (image->hBmp != NULL)
        ::DeleteObject(image->hBmp);
    delete image;
}

// ---- Default attribute lists ------------------------------------------------------------------------------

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

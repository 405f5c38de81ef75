// Image attribute strings: parsing, and fetching the image through the paint manager's cache.
#include "engine/render/ImageAttribute.h"

#include "engine/core/SkinValue.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderEngine.h"

namespace SkinUI {

namespace {

// Turns an image attribute string into fields and fetches the matching image through the paint
// manager. Setting a string resets the fields and parses it, while a modification parses over the
// current values. Loading then asks the manager for the image and, on the first success, fits the
// source rectangle to the image's size. A failed load is remembered and not retried until a
// different string is set.
bool IsAllZero(const RECT& rc) {
    return rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0;
}

} // namespace

CImageAttribute::CImageAttribute() {
    SetDefaults();
}

CImageAttribute::CImageAttribute(const CImageAttribute& other) {
    *this = other;
}

// Copies field by field, and the copy constructor relies on it, so a new member has to be added
// here too.
CImageAttribute& CImageAttribute::operator=(const CImageAttribute& other) {
    if (this == &other)
        return *this;
    attributeString = other.attributeString;
    imageName = other.imageName;
    resType = other.resType;
    // The record is shared, not duplicated; loadedName must travel with it, because the copy looks
    // the image up again by that name.
    imageInfo = other.imageInfo;
    loadSucceeded = other.loadSucceeded;
    destRect = other.destRect;
    sourceRect = other.sourceRect;
    cornerRect = other.cornerRect;
    fadeAlpha = other.fadeAlpha;
    maskColor = other.maskColor;
    isHole = other.isHole;
    tiledX = other.tiledX;
    tiledY = other.tiledY;
    loadedName = other.loadedName;
    return *this;
}

CImageAttribute::~CImageAttribute() {}

void CImageAttribute::SetDefaults() {
    attributeString.Empty();
    imageName.Empty();
    resType.Empty();
    loadedName.Empty();
    imageInfo = NULL;
    // True before any load has been tried, since LoadImageW gives up at once when this is false.
    loadSucceeded = true;
    destRect.Empty();
    sourceRect.Empty();
    cornerRect.Empty();
    fadeAlpha = 255;
    maskColor = 0;
    isHole = false;
    tiledX = false;
    tiledY = false;
}

void CImageAttribute::SetAttributeString(LPCWSTR pStrImageAttri) {
    if (pStrImageAttri == NULL)
        pStrImageAttri = UITEXT("");
    // Setting the same string again keeps the loaded image, a remembered failure and any changes
    // made by ModifyAttribute.
    if (attributeString == pStrImageAttri)
        return;
    SetDefaults();
    attributeString = pStrImageAttri;
    // A plain path such as bk\a.png has no '=' and stops the parser at once, so the whole string
    // stays the name; a file or res pair replaces it.
    imageName = pStrImageAttri;
    ParseAttribute(pStrImageAttri);
}

// Fields the string doesn't mention keep their values, and attributeString stays as it was set.
void CImageAttribute::ModifyAttribute(LPCWSTR pStrModify) {
    if (pStrModify != NULL)
        ParseAttribute(pStrModify);
}

const CUIString& CImageAttribute::GetAttributeString() const {
    return attributeString;
}

// Reads key='value' pairs from left to right. Parsing stops at the first malformed pair, and the
// pairs before it stay applied. Unknown keys are skipped.
void CImageAttribute::ParseAttribute(LPCWSTR pStrImage) {
    LPCWSTR p = pStrImage;
    while (*p != 0) {
        while (*p != 0 && *p <= ' ')
            ++p;
        LPCWSTR key = p;
        while (*p != 0 && *p != '=' && *p > ' ')
            ++p;
        CUIString sKey(key, static_cast<int>(p - key));
        while (*p != 0 && *p <= ' ')
            ++p;
        if (*p != '=')
            return;
        ++p;
        while (*p != 0 && *p <= ' ')
            ++p;
        if (*p != '\'')
            return;
        ++p;
        LPCWSTR value = p;
        while (*p != 0 && *p != '\'')
            ++p;
        if (*p == 0)
            return; // unterminated value: the pair is not applied
        LPCWSTR valueEnd = p;
        ++p;
        // An empty value leaves its field unchanged.
        if (valueEnd != value) {
            CUIString sValue(value, static_cast<int>(valueEnd - value));
            if (sKey == UITEXT("file") || sKey == UITEXT("res")) {
                imageName = sValue;
            } else if (sKey == UITEXT("restype")) {
                resType = sValue;
            } else if (sKey == UITEXT("dest")) {
                destRect = ParseSkinRect(value, valueEnd);
            } else if (sKey == UITEXT("source")) {
                sourceRect = ParseSkinRect(value, valueEnd);
            } else if (sKey == UITEXT("corner")) {
                cornerRect = ParseSkinRect(value, valueEnd);
            } else if (sKey == UITEXT("mask")) {
                LPCWSTR digits = value;
                if (*digits == '#')
                    ++digits;
                ReadAttributeUnsigned(digits, valueEnd, 16, &maskColor);
            } else if (sKey == UITEXT("fade")) {
                DWORD fade = 0;
                ReadAttributeUnsigned(value, valueEnd, 10, &fade);
                // Only the low byte is kept, so 300 is stored as 44.
                fadeAlpha = static_cast<BYTE>(fade & 0xFF);
            } else if (sKey == UITEXT("hole")) {
                isHole = sValue == UITEXT("true");
            } else if (sKey == UITEXT("xtiled")) {
                tiledX = sValue == UITEXT("true");
            } else if (sKey == UITEXT("ytiled")) {
                tiledY = sValue == UITEXT("true");
            }
        }
        // The closing quote must be followed directly by a space for parsing to go on; further
        // blanks are skipped at the top of the loop.
        if (*p != ' ')
            return;
        ++p;
    }
}

bool CImageAttribute::LoadImageW(CPaintManagerUI* pManager) {
    if (pManager == NULL)
        return false;
    if (imageInfo != NULL) {
        // The pointer is only compared and replaced here, never read through: the cache may have freed it.
        imageInfo = pManager->GetImageEx(loadedName, resType.IsEmpty() ? NULL : resType.GetData(), maskColor);
        // Once the image can't be found again, later calls return false without asking the
        // manager.
        if (imageInfo == NULL) {
            loadSucceeded = false;
            loadedName.Empty();
        }
        return imageInfo != NULL;
    }
    if (!loadSucceeded)
        return false;
    const tagTImageInfo* info =
        pManager->GetImageEx(imageName, resType.IsEmpty() ? NULL : resType.GetData(), maskColor);
    if (info == NULL) {
        loadSucceeded = false;
        return false;
    }
    loadSucceeded = true;
    imageInfo = info;
    loadedName = imageName;
    // No source given means the whole image: for one of 32 x 16 the rectangle becomes 0,0,32,16.
    if (IsAllZero(sourceRect)) {
        sourceRect.right = info->cxImage;
        sourceRect.bottom = info->cyImage;
    }
    // Keeps the far edges within the image: 0,0,100,100 on a 32 x 16 image becomes 0,0,32,16.
    if (sourceRect.right > info->cxImage)
        sourceRect.right = info->cxImage;
    if (sourceRect.bottom > info->cyImage)
        sourceRect.bottom = info->cyImage;
    return true;
}

// Also true for a non-empty string whose image hasn't been requested yet.
bool CImageAttribute::IsLoadSuccess() const {
    return !attributeString.IsEmpty() && loadSucceeded;
}

const tagTImageInfo* CImageAttribute::GetImageInfo() const {
    return imageInfo;
}

RECT CImageAttribute::GetDest() const {
    return destRect;
}

void CImageAttribute::SetDest(const RECT& rcDest) {
    destRect = rcDest;
}

} // namespace SkinUI

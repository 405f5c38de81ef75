// CImageAttribute: the parsed form of an image attribute string ("bk\a.png" or "file='a.png' dest='...'").
#pragma once

#include "engine/core/UIPlatform.h"
#include "engine/core/UIRect.h"
#include "engine/core/UIString.h"

namespace SkinUI {

class CPaintManagerUI;
struct tagTImageInfo;

class CImageAttribute {
public:
    CImageAttribute();
    CImageAttribute(const CImageAttribute& other);
    CImageAttribute& operator=(const CImageAttribute& other);
    virtual ~CImageAttribute();

    void SetAttributeString(LPCWSTR pStrImageAttri);
    void ModifyAttribute(LPCWSTR pStrModify);
    const CUIString& GetAttributeString() const;

    // Makes sure the image is loaded. The record belongs to the manager's cache and may be freed by it at
    // any time, so an already loaded image is looked up again by the name it was loaded under: a record
    // the cache has dropped is never touched, and the image comes back from its source instead.
    bool LoadImageW(CPaintManagerUI* pManager);
    bool IsLoadSuccess() const;
    const tagTImageInfo* GetImageInfo() const;

    RECT GetDest() const;
    void SetDest(const RECT& rcDest);

    const CUIString& GetImageName() const { return imageName; }
    const CUIString& GetResType() const { return resType; }
    RECT GetSource() const { return sourceRect; }
    RECT GetCorner() const { return cornerRect; }
    BYTE GetFade() const { return fadeAlpha; }
    DWORD GetMask() const { return maskColor; }
    bool IsHole() const { return isHole; }
    bool IsTiledX() const { return tiledX; }
    bool IsTiledY() const { return tiledY; }

private:
    void SetDefaults();
    void ParseAttribute(LPCWSTR pStrImageAttri);

    CUIString attributeString;
    CUIString imageName;
    CUIString resType;
    const tagTImageInfo* imageInfo;
    bool loadSucceeded;
    CUIRect destRect;
    CUIRect sourceRect;
    CUIRect cornerRect;
    BYTE fadeAlpha;
    DWORD maskColor;
    bool isHole;
    bool tiledX;
    bool tiledY;
    // The cache name imageInfo was fetched under: a later "file" from ModifyAttribute does not change
    // which image is drawn, yet the record must still be found again by its own name.
    CUIString loadedName;
};

} // namespace SkinUI

// The engine's image loader: an image named by text or by resource number, decoded into a record.
#pragma once
#include "engine/core/StringOrId.h"
#include "engine/render/ImageInfo.h"

namespace SkinUI {

// What CPaintManagerUI::LoadImageW returns. A name is read from the skin package when one is set, else from
// the resource folder, then as a path; with a resource type, from the resource module (a number needs the
// type). Pixels equal to `mask` (0xAARRGGBB, 0 for none) become transparent. A new record the caller
// releases with CPaintManagerUI::FreeImage, or null.
tagTImageInfo* LoadImageRecord(STRINGorID bitmap, LPCWSTR type, DWORD mask);

// How many images LoadImageRecord has read and handed to a decoder in this process (whether the decode
// then succeeded or not): the work that tests of the image cache and the skin checks count.
unsigned long long GetImageDecodesStarted();

} // namespace SkinUI

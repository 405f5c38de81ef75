// The one decoder of still images from untrusted bytes, for the engine's image loader and the platform's
// GDI+ alike, so that both refuse the same files and give the same pixels.
#pragma once

#include "imaging/PngDecode.h"

#include <cstddef>
#include <functional>

namespace SkinUI::Imaging {

enum class StillStatus {
    kOk,
    kUnreadable, // not a PNG, JPEG or BMP, or one its decoder refuses
    kTooLarge,   // past StbImageGuard::ImageSizeAllowed, found from the header before any pixel is decoded
    kNoStorage,  // the caller gave no storage for the pixels
};

// Decodes a PNG, JPEG or BMP into premultiplied 0xAARRGGBB pixels (the rule of Premultiply.h) in storage
// asked of `storage` once the size is known to fit the limit. GIFs are not decoded here: their frames are
// GifReader.h's. PNG has our own decoder (PngDecode.h), which writes straight into the storage. JPEG and
// BMP go to stb_image, whose other readers (PNM, PSD, HDR, TGA, PIC) are not hardened against hostile
// bytes, behind StbImageGuard's gate, which also keeps known faults of those readers away; there the
// header's size is checked before any pixel is decoded, against the limit shared out over the decoder's
// own buffers and the caller's pixels, so a hostile image cannot make the decoder allocate past the limit.
// The bytes may be mended in place for the decoder. `bytesRead` (optional) is called once stb_image has
// read them and before the storage is asked for, so that a caller may free them first: the limit counts the
// decoder's buffers and the pixels, not the file. On any result but kOk the storage's contents are
// undefined. `translucent` (optional) says whether any alpha is below 255.
StillStatus DecodeStill(unsigned char* bytes, size_t length, const PixelStorage& storage,
                        bool* translucent = nullptr, const std::function<void()>& bytesRead = nullptr);

} // namespace SkinUI::Imaging

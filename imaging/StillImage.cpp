// Still images from untrusted bytes: the format gate, the size limit, the decoder for the format and the
// premultiplication, in that order, for every caller (see StillImage.h).
#include "imaging/StillImage.h"

#include "imaging/Premultiply.h"
#include "imaging/StbImageGuard.h"

#include <stb_image.h>

#include <climits>
#include <cstdint>

namespace SkinUI::Imaging {

namespace {

// DecodeStill picks one of two paths by the signature. A PNG goes to DecodePng together with the
// caller's storage, and FromPng translates the outcome, turning any status it does not list into
// kUnreadable. Other bytes pass the gate and stb_image, whose separate buffer is premultiplied
// into the caller's storage and freed on every way out.
StillStatus FromPng(PngStatus status) {
    switch (status) {
    case PngStatus::kOk:
        return StillStatus::kOk;
    case PngStatus::kTooLarge:
        return StillStatus::kTooLarge;
    case PngStatus::kNoStorage:
        return StillStatus::kNoStorage;
    default:
        return StillStatus::kUnreadable;
    }
}

} // namespace

StillStatus DecodeStill(unsigned char* bytes, size_t length, const PixelStorage& storage, bool* translucent,
                        const std::function<void()>& bytesRead) {
    if (translucent != nullptr)
        *translucent = false;
    const StbImageGuard::Format format = StbImageGuard::FormatOf(bytes, length);
    if (format == StbImageGuard::kPng)
        return FromPng(DecodePng(bytes, length, storage, translucent));

    const long long pictures = StbImageGuard::PeakPictures(format);
    // PNG and GIF are left out of the accepted set, so a GIF yields 0 here and ends as unreadable.
    const size_t prepared = StbImageGuard::Prepare(bytes, length, StbImageGuard::kJpeg | StbImageGuard::kBmp);
    if (prepared == 0 || prepared > static_cast<size_t>(INT_MAX))
        return StillStatus::kUnreadable;
    const int shown = static_cast<int>(prepared);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, shown, &width, &height, &channels))
        return StillStatus::kUnreadable;
    // The limit is divided by `pictures`: a 4096 x 4096 JPEG needs 64 MiB a picture, exactly a
    // quarter of 256 MiB, and just fits.
    if (!StbImageGuard::ImageSizeAllowed(width, height, pictures))
        return StillStatus::kTooLarge;
    stbi_uc* pixels = stbi_load_from_memory(bytes, shown, &width, &height, &channels, 4);
    // Called even when decoding failed. The caller may free the bytes here, so nothing below may
    // read them.
    if (bytesRead)
        bytesRead();
    if (pixels == nullptr)
        return StillStatus::kUnreadable;
    // The header and the decoder could disagree; the limit holds for what was decoded.
    if (!StbImageGuard::ImageSizeAllowed(width, height, pictures)) {
        stbi_image_free(pixels);
        return StillStatus::kTooLarge;
    }
    // An empty `storage` counts as no storage, since calling an empty std::function would throw.
    uint32_t* out = storage ? storage(width, height) : nullptr;
    if (out == nullptr) {
        stbi_image_free(pixels);
        return StillStatus::kNoStorage;
    }
    const bool anyTranslucent =
        PremultiplyRgba(pixels, out, static_cast<size_t>(width) * static_cast<size_t>(height));
    stbi_image_free(pixels);
    if (translucent != nullptr)
        *translucent = anyTranslucent;
    return StillStatus::kOk;
}

} // namespace SkinUI::Imaging

// Why a skin's file or image does not load, for the skin diagnostics: the loaders themselves only fail.
#pragma once

#include "engine/core/StringOrId.h"
#include "engine/core/UIPlatform.h"

#include <cstddef>
#include <functional>

namespace SkinUI {

// After a load of `name` (resource type `type`, or null) failed: the reason, as a phrase for a message
// ("is not in the skin package", "is not an image (PNG, JPEG, BMP or GIF)", "is over the size limit
// (20000 x 20000 pixels)", ...). Looks the source up the way the loader does and inflates at most the
// head of a package entry.
LPCWSTR ImageProblem(LPCWSTR name, LPCWSTR type);

// For the skin diagnostics while a skin builds: what is wrong with an image the skin names, or null when
// nothing is found. Checks what is cheap (the file is there, its head passes the image gate: format and
// declared size) without decoding it and without touching an image cache, so that reporting never changes
// what is built nor costs a decode per control (a name the window has cached already needs no check).
// Image data damaged past the head is found only by the load itself, or by a decoding check (below).
LPCWSTR ImageReferenceProblem(LPCWSTR name, LPCWSTR type, DWORD mask);

// While one lives on the thread (a build holds one; nested ones share the outermost), ImageReferenceProblem
// answers each image name and type once: a skin that names one image in every control reads its head
// once. At most kMaxCheckedImageNames names are checked in its life; past that, new names are not checked.
class CImageCheckMemo {
public:
    CImageCheckMemo();
    ~CImageCheckMemo();
    CImageCheckMemo(const CImageCheckMemo&) = delete;
    CImageCheckMemo& operator=(const CImageCheckMemo&) = delete;
};
constexpr size_t kMaxCheckedImageNames = 1000;

// Whether an image decodes, asked through an image cache that keeps each file's success or failure, so
// that each file is decoded once.
using ImageDecodes = std::function<bool(LPCWSTR name, LPCWSTR type, DWORD mask)>;

// With a decoding check set (null to end), ImageReferenceProblem also decodes what passes the head. For a
// lint that builds no window (skinlint); a window's build never sets one.
void SetImageCheckDecoding(ImageDecodes decodes);

// After a read of the skin file `file` (a name, or a resource number of type `type`) failed: the reason
// ("is not in the skin package", "is over the size limit of 4 MiB", ...).
LPCWSTR SkinFileProblem(STRINGorID file, LPCWSTR type);

} // namespace SkinUI

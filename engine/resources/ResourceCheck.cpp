// The reasons behind failed image loads, found by looking at the source's head without keeping it.
#include "engine/resources/ResourceCheck.h"

#include "engine/resources/ResourceLocation.h"
#include "engine/resources/ResourceRead.h"
#include "imaging/StbImageGuard.h"

#include <stb_image.h>

#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

namespace SkinUI {

namespace {

namespace StbImageGuard = Imaging::StbImageGuard;

struct Seen {
    bool found = false;
    size_t length = 0;
    StbImageGuard::Format format = StbImageGuard::kNone;
    int width = 0;
    int height = 0;
};

thread_local Seen* seen = nullptr;

uint32_t BigEndian32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Records what the source holds and refuses it, so nothing past the head is inflated.
bool Record(const BYTE* head, size_t headLength, size_t fullLength) {
    if (seen == nullptr)
        return false;
    seen->found = true;
    seen->length = fullLength;
    seen->format = StbImageGuard::FormatOf(head, headLength);
    // PNG and GIF say their size at fixed places; stb_image's header reader refuses some sizes it would
    // not decode, which is just what is to be reported.
    if (seen->format == StbImageGuard::kPng && headLength >= 24) {
        seen->width = static_cast<int>(BigEndian32(head + 16) & 0x7FFFFFFF);
        seen->height = static_cast<int>(BigEndian32(head + 20) & 0x7FFFFFFF);
    } else if (seen->format == StbImageGuard::kGif && headLength >= 10) {
        seen->width = head[6] | head[7] << 8;
        seen->height = head[8] | head[9] << 8;
    } else if (seen->format != StbImageGuard::kNone &&
               !(seen->format == StbImageGuard::kJpeg &&
                 !StbImageGuard::JpegHuffmanTablesFit(head, headLength))) {
        int channels = 0;
        const int shown = headLength < static_cast<size_t>(INT_MAX) ? static_cast<int>(headLength) : INT_MAX;
        if (!stbi_info_from_memory(head, shown, &seen->width, &seen->height, &channels)) {
            seen->width = 0;
            seen->height = 0;
        }
    }
    return false;
}

const TReadBound kLookRead = {static_cast<DWORD>(INT_MAX), Record};

LPCWSTR Missing(STRINGorID name, LPCWSTR type) {
    if (type != nullptr && type[0] != 0)
        return UITEXT("is not a resource of the module");
    if (ResourceLocation::GetResourceZip().IsEmpty())
        return UITEXT("is not in the skin folder");
    // Listed but unreadable: its local header or data lies outside the package or disagrees with the
    // directory.
    if (!IS_INTRESOURCE(name.m_lpstr) && ResourceZipListsEntry(name.m_lpstr))
        return UITEXT("is in the skin package, but the package is damaged there");
    return UITEXT("is not in the skin package");
}

void Look(STRINGorID name, LPCWSTR type) {
    int length = 0;
    BYTE* bytes = nullptr;
    const bool byNumber = IS_INTRESOURCE(name.m_lpstr);
    if (type != nullptr && type[0] != 0)
        bytes = ReadResourceBytes(name, type, &length, kLookRead);
    else if (byNumber)
        return;
    else
        bytes = ReadSkinFile(name.m_lpstr, &length, kLookRead);
    if (bytes == nullptr && !byNumber && !seen->found)
        bytes = ReadFileBytes(name.m_lpstr, &length, kLookRead);
    delete[] bytes;
}

} // namespace

namespace {

ImageDecodes decodingCheck;

// What the head of `name` shows against the image gate; null when it passes.
LPCWSTR HeadProblem(LPCWSTR name, LPCWSTR type) {
    if (name == nullptr || name[0] == 0)
        return UITEXT("is empty");
    Seen found;
    seen = &found;
    Look(name, type);
    seen = nullptr;
    if (!found.found)
        return Missing(name, type);
    if (found.format == StbImageGuard::kNone)
        return UITEXT("is not an image (PNG, JPEG, BMP or GIF)");
    if (found.length > kMaxEncodedImageBytes)
        return UITEXT("is over the size limit (a file of more than 272 MiB)");
    if (found.width > 0 && found.height > 0 &&
        !StbImageGuard::ImageSizeAllowed(found.width, found.height,
                                         StbImageGuard::PeakPictures(found.format)))
        return UITEXT("is over the size limit (more than 16384 pixels a side or 256 MiB of pixels)");
    if (found.width > 0 && found.height > 0 && found.format != StbImageGuard::kGif &&
        found.length > 2 * static_cast<unsigned long long>(found.width) * found.height * 4 + (4u << 20))
        return UITEXT("is over the size limit (a file much longer than its pixels need)");
    return nullptr;
}

const WCHAR kUndecodable[] = UITEXT("cannot be decoded (damaged or unsupported image data)");

} // namespace

LPCWSTR ImageProblem(LPCWSTR name, LPCWSTR type) {
    LPCWSTR problem = HeadProblem(name, type);
    return problem != nullptr ? problem : kUndecodable;
}

namespace {

// The answers of the live CImageCheckMemo, by type and name: made on first use, so that builds without
// diagnostics pay nothing.
using CheckedNames = std::unordered_map<std::basic_string<WCHAR>, LPCWSTR>;
thread_local int memoScopes = 0;
thread_local CheckedNames* memo = nullptr;

LPCWSTR CheckReference(LPCWSTR name, LPCWSTR type, DWORD mask) {
    if (LPCWSTR problem = HeadProblem(name, type))
        return problem;
    if (decodingCheck && !decodingCheck(name, type, mask))
        return kUndecodable;
    return nullptr;
}

} // namespace

CImageCheckMemo::CImageCheckMemo() {
    ++memoScopes;
}

CImageCheckMemo::~CImageCheckMemo() {
    if (--memoScopes == 0) {
        delete memo;
        memo = nullptr;
    }
}

LPCWSTR ImageReferenceProblem(LPCWSTR name, LPCWSTR type, DWORD mask) {
    if (name == nullptr)
        return UITEXT("is empty");
    if (memoScopes > 0 && memo == nullptr)
        memo = new (std::nothrow) CheckedNames;
    if (memo == nullptr)
        return CheckReference(name, type, mask);
    std::basic_string<WCHAR> key = type != nullptr ? type : UITEXT("");
    key += '|';
    key += name;
    if (mask != 0) { // the decoding check loads with the mask
        CUIString digits;
        digits.Format(UITEXT("|%08X"), static_cast<unsigned>(mask));
        key += digits.GetData();
    }
    const auto known = memo->find(key);
    if (known != memo->end())
        return known->second;
    if (memo->size() >= kMaxCheckedImageNames)
        return nullptr;
    LPCWSTR problem = CheckReference(name, type, mask);
    memo->emplace(std::move(key), problem);
    return problem;
}

void SetImageCheckDecoding(ImageDecodes decodes) {
    decodingCheck = std::move(decodes);
}

LPCWSTR SkinFileProblem(STRINGorID file, LPCWSTR type) {
    if (file.m_lpstr == nullptr)
        return UITEXT("is empty");
    Seen found;
    seen = &found;
    // Skin files are never read as plain paths: the lookup ends with the folder or the package.
    int length = 0;
    BYTE* bytes = nullptr;
    if (IS_INTRESOURCE(file.m_lpstr))
        bytes = ReadResourceBytes(file, type, &length, kLookRead);
    else
        bytes = ReadSkinFile(file.m_lpstr, &length, kLookRead);
    delete[] bytes;
    seen = nullptr;
    if (!found.found)
        return Missing(file, IS_INTRESOURCE(file.m_lpstr) ? UITEXT("resource") : nullptr);
    if (found.length > kMaxMarkupBytes)
        return UITEXT("is over the size limit of 4 MiB");
    if (found.length == 0)
        return UITEXT("is empty");
    return UITEXT("cannot be read");
}

} // namespace SkinUI

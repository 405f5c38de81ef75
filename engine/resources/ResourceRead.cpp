// The read routines that fetch a named file's bytes, the bounds they read by, and the keys of skin files.
#include "engine/resources/ResourceRead.h"

#include "engine/core/StdValArray.h"
#include "engine/resources/ResourceLocation.h"
#include "engine/resources/ZipArchive.h"
#include "imaging/StbImageGuard.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <new>

namespace SkinUI {

namespace {

// What is left of the decoded-image budget of the load in progress on this thread (ImageBudgetScope).
thread_local unsigned long long imageBudget = ~0ull;

// How many image files were found and then refused from their heads (ImageReadsRefused).
thread_local unsigned long long imageReadsRefused = 0;

bool ImageHeadAcceptable(const BYTE* head, size_t headLength, size_t fullLength) {
    using namespace Imaging::StbImageGuard;
    const Format format = FormatOf(head, headLength);
    if (format == kNone)
        return false;
    // The header reader walks a JPEG's tables up to its frame header, so the bytes it is shown pass the
    // decoder's guard first; a head that fails it fails on the whole file too.
    if (format == kJpeg && !JpegHuffmanTablesFit(head, headLength))
        return false;
    int width = 0, height = 0, channels = 0;
    const int shown = headLength < static_cast<size_t>(INT_MAX) ? static_cast<int>(headLength) : INT_MAX;
    if (!stbi_info_from_memory(head, shown, &width, &height, &channels))
        // A JPEG may carry more metadata before its frame header than the head holds; the decoder
        // decides on the whole. The other formats say their size in their first bytes.
        return format == kJpeg && headLength < fullLength;
    if (!ImageSizeAllowed(width, height))
        return false;
    const unsigned long long decoded = static_cast<unsigned long long>(width) * height * 4;
    if (decoded > imageBudget)
        return false;
    // An animation's further frames follow its header, so only a still is bounded by its own size.
    return format == kGif || fullLength <= 2 * decoded + (4u << 20);
}

bool ImageWorthReading(const BYTE* head, size_t headLength, size_t fullLength) {
    if (ImageHeadAcceptable(head, headLength, fullLength))
        return true;
    ++imageReadsRefused;
    return false;
}

bool Within(const TReadBound& bound, unsigned long long size) {
    return size != 0 && size <= static_cast<unsigned long long>(INT_MAX) && size <= bound.maxBytes;
}

// The check of a bound on bytes already read in full.
bool WorthKeeping(const TReadBound& bound, const BYTE* bytes, size_t length) {
    return bound.worthReading == nullptr ||
           bound.worthReading(bytes, length < kReadHeadBytes ? length : kReadHeadBytes, length);
}

} // namespace

const TReadBound kMarkupRead = {kMaxMarkupBytes, nullptr};
const TReadBound kImageRead = {kMaxEncodedImageBytes, ImageWorthReading};
const TReadBound kAnyRead = {static_cast<DWORD>(INT_MAX), nullptr};

unsigned long long ImageReadsRefused() {
    return imageReadsRefused;
}

ImageBudgetScope::ImageBudgetScope(unsigned long long budget) : previous(imageBudget) {
    imageBudget = budget;
}

ImageBudgetScope::~ImageBudgetScope() {
    imageBudget = previous;
}

namespace {

bool WorthInflating(TZipArchive* archive, int index, DWORD size, const TReadBound& bound) {
    if (bound.worthReading == nullptr)
        return true;
    const size_t wanted = size < kReadHeadBytes ? size : kReadHeadBytes;
    BYTE* head = new (std::nothrow) BYTE[wanted];
    if (head == nullptr)
        return false;
    size_t produced = 0;
    const bool worth = ReadArchiveEntryHead(archive, index, head, wanted, &produced) && produced == wanted &&
                       bound.worthReading(head, produced, size);
    delete[] head;
    return worth;
}

} // namespace

BYTE* ReadResourceBytes(STRINGorID resource, LPCWSTR type, int* length, const TReadBound& bound) {
    if (length != nullptr)
        *length = 0;
    if (resource.m_lpstr == nullptr || type == nullptr)
        return nullptr;
    HINSTANCE module = ResourceLocation::GetResourceDll();
    HRSRC found = ::FindResourceW(module, resource.m_lpstr, type);
    if (found == NULL)
        return nullptr;
    HGLOBAL loaded = ::LoadResource(module, found);
    if (loaded == NULL)
        return nullptr;
    const DWORD size = ::SizeofResource(module, found);
    if (!Within(bound, size))
        return nullptr;
    const void* data = ::LockResource(loaded);
    if (data == nullptr || !WorthKeeping(bound, static_cast<const BYTE*>(data), size))
        return nullptr;
    BYTE* buffer = new (std::nothrow) BYTE[size];
    if (buffer == nullptr)
        return nullptr;
    std::memcpy(buffer, data, size);
    if (length != nullptr)
        *length = static_cast<int>(size);
    return buffer;
}

BYTE* ReadFileBytes(LPCWSTR path, int* length, const TReadBound& bound) {
    if (length != nullptr)
        *length = 0;
    if (path == nullptr || path[0] == 0)
        return nullptr;
    HANDLE file =
        ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    // Lengths are signed 32-bit: a file of 2 GiB or more is refused rather than wrapped.
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file, &size) || size.QuadPart <= 0 ||
        !Within(bound, static_cast<unsigned long long>(size.QuadPart))) {
        ::CloseHandle(file);
        return nullptr;
    }
    const DWORD wanted = static_cast<DWORD>(size.QuadPart);
    BYTE* buffer = new (std::nothrow) BYTE[wanted];
    if (buffer == nullptr) {
        ::CloseHandle(file);
        return nullptr;
    }
    DWORD got = 0;
    const BOOL ok = ::ReadFile(file, buffer, wanted, &got, NULL);
    ::CloseHandle(file);
    if (!ok || got != wanted || !WorthKeeping(bound, buffer, wanted)) {
        delete[] buffer;
        return nullptr;
    }
    if (length != nullptr)
        *length = static_cast<int>(wanted);
    return buffer;
}

BYTE* ReadResourcePathFile(LPCWSTR name, int* length, const TReadBound& bound) {
    if (length != nullptr)
        *length = 0;
    if (name == nullptr)
        return nullptr;
    const CUIString path = ResourceLocation::GetResourcePath() + name;
    return ReadFileBytes(path, length, bound);
}

namespace {

// The skin package for one read: the engine's open one, or the package file opened afresh and closed
// again when the read is done.
class PackageForRead {
public:
    PackageForRead() : kept(ResourceLocation::IsCachedResourceZip()) {
        archive =
            kept ? ResourceLocation::GetResourceZipHandle()
                 : OpenArchiveFile(ResourceLocation::GetResourcePath() + ResourceLocation::GetResourceZip());
    }
    ~PackageForRead() {
        if (!kept && archive != nullptr)
            CloseArchive(archive);
    }
    PackageForRead(const PackageForRead&) = delete;
    PackageForRead& operator=(const PackageForRead&) = delete;

    TZipArchive* archive = nullptr;

private:
    bool kept;
};

} // namespace

bool ResourceZipListsEntry(LPCWSTR name) {
    if (name == nullptr)
        return false;
    PackageForRead package;
    DWORD size = 0;
    return package.archive != nullptr && FindArchiveEntry(package.archive, name, nullptr, &size) &&
           Within(kAnyRead, size);
}

BYTE* ReadResourceZipEntry(LPCWSTR name, int* length, const TReadBound& bound) {
    if (length != nullptr)
        *length = 0;
    if (name == nullptr)
        return nullptr;
    PackageForRead package;
    TZipArchive* archive = package.archive;
    if (archive == nullptr)
        return nullptr;
    BYTE* buffer = nullptr;
    int index = -1;
    DWORD size = 0;
    // An empty entry (every folder entry among them) reads as missing; so does one whose size does not
    // fit the signed length (the ZIP64 marker 0xFFFFFFFF included) or the bound of its use, and one whose
    // first bytes show that its use would refuse it: nothing past those is inflated.
    if (FindArchiveEntry(archive, name, &index, &size) && Within(bound, size) &&
        WorthInflating(archive, index, size, bound)) {
        buffer = new (std::nothrow) BYTE[size];
        if (buffer != nullptr && !ReadArchiveEntry(archive, index, buffer, size)) {
            delete[] buffer;
            buffer = nullptr;
        }
    }
    if (buffer != nullptr && length != nullptr)
        *length = static_cast<int>(size);
    return buffer;
}

BYTE* ReadSkinFile(LPCWSTR name, int* length, const TReadBound& bound) {
    if (ResourceLocation::GetResourceZip().IsEmpty())
        return ReadResourcePathFile(name, length, bound);
    return ReadResourceZipEntry(name, length, bound);
}

CUIString PackageEntryKey(LPCWSTR name) {
    CUIString key;
    for (LPCWSTR p = name; p != nullptr && *p != 0; ++p)
        key += FoldArchiveNameUnit(*p);
    return key;
}

namespace {

// A plain file's path as the file system resolves it: '\' read as '/', "." and empty segments skipped, ".."
// stepping back over the segment before it (kept at the start of a relative path). Letter case is kept.
CUIString ResolvedPathKey(LPCWSTR name) {
    CUIString key;
    const bool absolute = name[0] == '/' || name[0] == '\\';
    CStdValArray segments(sizeof(int) * 2); // start and length of each kept segment in `name`
    for (int i = 0; name[i] != 0;) {
        int n = 0;
        while (name[i + n] != 0 && name[i + n] != '/' && name[i + n] != '\\')
            ++n;
        const bool dot = n == 1 && name[i] == '.';
        const bool dotdot = n == 2 && name[i] == '.' && name[i + 1] == '.';
        bool kept = n > 0 && !dot;
        if (dotdot && segments.GetSize() > 0) {
            const int* last = static_cast<const int*>(segments.GetAt(segments.GetSize() - 1));
            if (!(last[1] == 2 && name[last[0]] == '.' && name[last[0] + 1] == '.')) {
                segments.Remove(segments.GetSize() - 1);
                kept = false;
            }
        }
        if (kept) {
            const int segment[2] = {i, n};
            segments.Add(segment);
        }
        i += n;
        if (name[i] != 0)
            ++i;
    }
    if (absolute)
        key += '/';
    for (int k = 0; k < segments.GetSize(); ++k) {
        const int* segment = static_cast<const int*>(segments.GetAt(k));
        if (key.GetLength() > (absolute ? 1 : 0))
            key += '/';
        for (int j = 0; j < segment[1]; ++j)
            key += name[segment[0] + j];
    }
    return key;
}

} // namespace

CUIString SkinFileKey(LPCWSTR name) {
    if (name == nullptr)
        return CUIString();
    if (!ResourceLocation::GetResourceZip().IsEmpty())
        return PackageEntryKey(name);
    return ResolvedPathKey(name);
}

} // namespace SkinUI

// The ways the engine fetches a named file's bytes. Each returns a new buffer that the caller releases
// with delete[], and its length in `length`; null (and length 0) on any failure, including a size that
// does not fit the signed 32-bit length or memory that cannot be had. Where they read from is the
// resource location's (ResourceLocation.h).
//
// Every read says what its bytes are for (a TReadBound): a file or entry larger than its use can need
// fails like a missing one, and a package entry whose first bytes already show that its use will refuse
// it is not inflated further. A small package can declare an entry of gigabytes that deflates from a few
// hundred kilobytes; without the bound every load of it would inflate all of it.
#pragma once
#include "engine/core/StringOrId.h"
#include "engine/core/UIString.h"

#include <cstddef>

namespace SkinUI {

struct TReadBound {
    // The most bytes the read may produce.
    DWORD maxBytes;
    // Optional: given the first bytes (at most kReadHeadBytes of them, all of them when the file is
    // shorter) and the full length, whether the whole is worth reading. Null reads anything within
    // maxBytes.
    bool (*worthReading)(const BYTE* head, size_t headLength, size_t fullLength);
};

// How many leading bytes a TReadBound's check is shown.
constexpr size_t kReadHeadBytes = 64 * 1024;

// Skin markup (the layout file and its Includes): 4 MiB, the largest document the markup reader takes
// (CMarkup::MAX_XML_BYTES). Skins are a few kilobytes of XML.
constexpr DWORD kMaxMarkupBytes = 4u << 20;
extern const TReadBound kMarkupRead;

// Encoded images (LoadImageW and the GIF control). The decoded limit is 256 MiB of 32-bit pixels
// (StbImageGuard::kMaxImageBytes); an encoded file of the four formats we decode holds at most about that
// many bytes of pixel data (a 32-bit BMP, an incompressible PNG) plus its metadata, so 16 MiB more is
// room enough. The head check refuses bytes that are none of PNG, JPEG, BMP and GIF, a header that
// declares more than the decoded limit or than what is left of the image budget of the load in progress
// (ImageBudgetScope), and a still image whose file is longer than twice its decoded size plus 4 MiB (its
// densest form, 16-bit channels stored without compression, takes twice the 32-bit size).
constexpr DWORD kMaxEncodedImageBytes = (256u << 20) + (16u << 20);
extern const TReadBound kImageRead;

// How many image reads on this thread found their file and refused it from its head (kImageRead): with
// GetImageDecodesStarted, what tells a file that is there but unusable from one that is missing.
unsigned long long ImageReadsRefused();

// While one lives, image reads on this thread refuse an image whose header declares more decoded bytes
// than `budget`: a paint manager whose cache is nearly full does not inflate and decode an image it
// will not keep. Scopes nest; the inner budget applies.
class ImageBudgetScope {
public:
    explicit ImageBudgetScope(unsigned long long budget);
    ~ImageBudgetScope();
    ImageBudgetScope(const ImageBudgetScope&) = delete;
    ImageBudgetScope& operator=(const ImageBudgetScope&) = delete;

private:
    unsigned long long previous;
};

// Anything that fits the signed 32-bit length; for callers that bound the bytes themselves.
extern const TReadBound kAnyRead;

// A resource of the resource module (ResourceLocation::GetResourceDll), copied out.
BYTE* ReadResourceBytes(STRINGorID resource, LPCWSTR type, int* length, const TReadBound& bound = kAnyRead);
// The whole file at resource folder + name.
BYTE* ReadResourcePathFile(LPCWSTR name, int* length, const TReadBound& bound = kAnyRead);
// The entry of the skin package (ResourceLocation::SetResourceZip); an empty entry reads as missing.
BYTE* ReadResourceZipEntry(LPCWSTR name, int* length, const TReadBound& bound = kAnyRead);
// Whether the skin package's directory lists a readable-sized entry of that name, whatever its data: an
// entry listed but not read is damaged, not missing.
bool ResourceZipListsEntry(LPCWSTR name);
// The whole file at `path`, absolute or relative to the current directory.
BYTE* ReadFileBytes(LPCWSTR path, int* length, const TReadBound& bound = kAnyRead);

// A skin file named by text: the entry of the skin package when one is set, else the file in the resource
// folder. Every loader of skin files and images chooses so, on every read, so that a change of package
// takes effect at the next read.
BYTE* ReadSkinFile(LPCWSTR name, int* length, const TReadBound& bound = kAnyRead);

// A package entry's name as the package's lookup sees it (FoldArchiveNameUnit: '\' as '/', ASCII letters in
// lower case): names with the same key find the same entry.
CUIString PackageEntryKey(LPCWSTR name);

// Names the file that ReadSkinFile reads for `name`: names with the same key read the same file. A package
// entry's key is PackageEntryKey; a plain file's is its path as the file system resolves it, which also
// reads '\' as '/', skips "." and empty segments and steps back for "..", but may tell letter case apart.
CUIString SkinFileKey(LPCWSTR name);

} // namespace SkinUI

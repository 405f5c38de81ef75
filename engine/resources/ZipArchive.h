// The skin package's archive reader: the ZIP central-directory walk is ours, DEFLATE is zlib's raw inflate.
// Archives are untrusted input: whatever their bytes say, nothing is read outside the archive block and
// nothing is written outside the caller's buffer.
#pragma once
#include "engine/core/UIPlatform.h"

#include <cstddef>

namespace SkinUI {

struct TZipArchive;

// Opens an archive held in memory; the block is not copied and must outlive the handle. Null when the
// block is not a readable ZIP archive.
TZipArchive* OpenArchiveMemory(const void* data, size_t length);
// Opens the ZIP file at `path` (shared reading); null when it cannot be read or is not a ZIP archive.
TZipArchive* OpenArchiveFile(LPCWSTR path);
// How entry names match, unit by unit: '\' as '/' and ASCII letters in lower case; every other unit as it
// is. Names that fold alike find the same entry.
constexpr WCHAR FoldArchiveNameUnit(WCHAR c) {
    return c == '\\' ? WCHAR('/') : (c >= 'A' && c <= 'Z') ? static_cast<WCHAR>(c - 'A' + 'a') : c;
}
// Looks an entry up by name: the name folded as above must be identical to the stored name, with its ASCII
// letters in either case, after conversion to the ANSI code page. On success the entry's index and its
// declared uncompressed size (either pointer may be null).
bool FindArchiveEntry(TZipArchive* archive, LPCWSTR name, int* index, DWORD* size);
// Decompresses entry `index` into `buffer`. Succeeds only when `bufferSize` equals the entry's declared
// size, exactly that many bytes came out, the stream ended there and their CRC-32 matches.
bool ReadArchiveEntry(TZipArchive* archive, int index, void* buffer, size_t bufferSize);
// Decompresses only the first `count` bytes of entry `index` (fewer when the entry is shorter) into
// `buffer` and reports how many came out; nothing is checked against the CRC, so the bytes are only a look
// at the entry's start, for deciding whether the rest is worth inflating.
bool ReadArchiveEntryHead(TZipArchive* archive, int index, void* buffer, size_t count, size_t* produced);
void CloseArchive(TZipArchive* archive);

// Bytes the reader has decompressed (or copied out of stored entries) in this process so far: what a read
// cost, as work rather than time.
unsigned long long GetArchiveBytesProduced();

// Number of entries in the central directory (indices run from 0 to count - 1).
int GetArchiveEntryCount(const TZipArchive* archive);
// The declared uncompressed size of entry `index`; false for an index outside the directory.
bool GetArchiveEntrySize(const TZipArchive* archive, int index, DWORD* size);

} // namespace SkinUI

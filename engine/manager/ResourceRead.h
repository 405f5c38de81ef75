// The four ways the engine fetches a named file's bytes. Each returns a new buffer that the caller
// releases with delete[], and its length in `length`; null (and length 0) on any failure, including a
// size that does not fit the signed 32-bit length or memory that cannot be had.
#pragma once
#include "engine/core/StringOrId.h"

namespace SkinUI {

// A resource of the resource module (CPaintManagerUI::GetResourceDll), copied out.
BYTE* ReadResourceBytes(STRINGorID resource, LPCWSTR type, int* length);
// The whole file at resource folder + name.
BYTE* ReadResourcePathFile(LPCWSTR name, int* length);
// The entry of the skin package (CPaintManagerUI::SetResourceZip); an empty entry reads as missing.
BYTE* ReadResourceZipEntry(LPCWSTR name, int* length);
// The whole file at `path`, absolute or relative to the current directory.
BYTE* ReadFileBytes(LPCWSTR path, int* length);

} // namespace SkinUI

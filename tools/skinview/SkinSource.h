// Where a skin comes from: a folder of skin files, a ZIP package, or the package embedded in a built
// splash executable; and pointing the engine at it the way the splash points it at its own package.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace skinview {

enum class SourceKind { Folder, Archive, Executable };

struct SkinSource {
    SourceKind kind = SourceKind::Folder;
    std::string path;             // UTF-8, as given
    std::vector<uint8_t> package; // the archive's bytes (Archive, Executable)
};

// Opens `path`: a folder is a skin folder, a file starting with a ZIP entry is a package, any other file
// is searched for an embedded package. False with a one-line reason when none of these holds.
bool OpenSkinSource(const std::string& path, SkinSource* out, std::string* error);

// The ZIP archive stored somewhere inside `file` (an executable carries the skin package as a resource, a
// Windows one in its resource section, ours in its data), found from its end-of-central-directory record
// whose directory and first entry are where the record says. The last such archive wins. False when
// there is none.
bool FindEmbeddedArchive(const std::vector<uint8_t>& file, size_t* offset, size_t* length);

// Makes the engine read skin files from the source: the folder as the resource path, or the package from
// memory, as the splash hands over its embedded one. Process-wide, and the engine keeps the first memory
// package for good, so this is called once; `source` must outlive every build.
void UseSkinSource(const SkinSource& source);

} // namespace skinview

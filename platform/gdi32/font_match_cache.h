// The faces fontconfig chose in earlier runs, kept in the user's cache folder so that a start whose fonts
// and configuration have not changed opens the face without fontconfig's configuration pass.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

typedef struct _FcConfig FcConfig;

namespace skinwin32 {

// What a font realisation needs of fontconfig's answer besides the face file itself.
struct FontMatch {
    std::string file;      // absolute path of the face file
    int index = 0;         // face in a collection
    int weight = 0;        // FC_WEIGHT of the face
    int slant = 0;         // FC_SLANT
    int spacing = 0;       // FC_SPACING
    std::string face_name; // UTF-8: what GetTextFace reports; empty for the requested name itself
};

// A file's identity as one stat sees it; all zero for a path that does not exist.
struct FileStamp {
    uint64_t dev = 0, ino = 0, size = 0;
    int64_t mtime_ns = 0, ctime_ns = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stamp_of(const std::string& path);

class FontMatchCache {
public:
    // Reads the persisted matches; keeps none unless the environment fontconfig reads and every file and
    // folder its configuration was built from are as they were when the matches were written.
    void load();
    // The persisted match for a description key, when its face file is still the same file (one stat).
    bool find(const std::string& key, FontMatch& out) const;
    // Remembers fontconfig's answer for a key, with what the configuration was read from. The file is
    // written (atomically; a failure to write only costs the next start its shortcut) for the first answer
    // of the process, so that even a start cut short keeps its first face; later answers wait for flush.
    void store(const std::string& key, const FontMatch& match, FcConfig* config);
    // Writes the answers stored since the last write, if any: once, at the end of the process.
    void flush();

    // Where the matches live: $XDG_CACHE_HOME/skinwin32/font-match (~/.cache when unset); empty without
    // either variable.
    static std::string path();

private:
    void write();

    struct Record {
        std::string key; // hex
        FontMatch match;
        FileStamp face;
    };
    std::vector<std::pair<std::string, FileStamp>> sources_; // the configuration's files and folders
    std::vector<Record> records_;
    bool sourcesKnown_ = false;
    bool written_ = false; // the file was written by this process
    bool pending_ = false; // answers stored since
};

} // namespace skinwin32

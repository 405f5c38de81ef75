// Persisted face matches. The file is a few text lines, every string in hex, every number in decimal:
//
//   skinwin32 font-match 1
//   env <fingerprint of the environment fontconfig reads, 16 hex digits>
//   src <dev> <ino> <size> <mtime ns> <ctime ns> <path>        one per configuration file and font folder
//   face <key> <dev> <ino> <size> <mtime ns> <ctime ns> <index> <weight> <slant> <spacing> <file> <name>
//
// Anything else, anything out of range and anything too long makes the whole file count as absent: the
// file is in a folder other programs can write, and the answer it gives is only ever a shortcut.
#include "font_match_cache.h"

#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace skinwin32 {

namespace {

constexpr const char* kMagic = "skinwin32 font-match 1";
constexpr size_t kMaxFileBytes = 256 * 1024;
constexpr size_t kMaxRecords = 32;
constexpr size_t kMaxSources = 4096;

std::string hex_of(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool bytes_of(const std::string& hex, std::string& out) {
    if (hex.size() % 2 != 0)
        return false;
    out.clear();
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(char(hi << 4 | lo));
    }
    return true;
}

bool number_of(const std::string& text, int64_t& out) {
    if (text.empty() || text.size() > 20)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9')
            return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end)
        return false;
    out = v;
    return true;
}

bool int_of(const std::string& text, int& out) {
    int64_t v = 0;
    if (!number_of(text, v) || v < -0x7fffffff || v > 0x7fffffff)
        return false;
    out = int(v);
    return true;
}

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i <= line.size()) {
        size_t space = line.find(' ', i);
        if (space == std::string::npos)
            space = line.size();
        words.push_back(line.substr(i, space - i));
        i = space + 1;
    }
    return words;
}

bool stamp_from(const std::vector<std::string>& w, size_t at, FileStamp& s) {
    int64_t v[5];
    for (int i = 0; i < 5; ++i)
        if (!number_of(w[at + size_t(i)], v[i]))
            return false;
    s = FileStamp{uint64_t(v[0]), uint64_t(v[1]), uint64_t(v[2]), v[3], v[4]};
    return true;
}

std::string stamp_text(const FileStamp& s) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%lld %lld %lld %lld %lld", (long long)s.dev, (long long)s.ino,
                  (long long)s.size, (long long)s.mtime_ns, (long long)s.ctime_ns);
    return buf;
}

// FNV-1a over the variables fontconfig's answer depends on besides its files: where the configuration is,
// the user's folders, the language, the desktop and the program name it may match on.
std::string environment_fingerprint() {
    static const char* const names[] = {"FONTCONFIG_FILE",
                                        "FONTCONFIG_PATH",
                                        "FONTCONFIG_SYSROOT",
                                        "FC_LANG",
                                        "LC_ALL",
                                        "LC_CTYPE",
                                        "LANG",
                                        "HOME",
                                        "XDG_CONFIG_HOME",
                                        "XDG_DATA_HOME",
                                        "XDG_CACHE_HOME",
                                        "XDG_CURRENT_DESKTOP"};
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(s[i]);
            h *= 1099511628211ull;
        }
        h ^= 0xff; // separator: no two lists of values run together the same way
        h *= 1099511628211ull;
    };
    for (const char* name : names) {
        const char* value = std::getenv(name);
        mix(name, std::strlen(name));
        if (value)
            mix(value, std::strlen(value));
    }
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
    mix(exe, n > 0 ? size_t(n) : 0);
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)h);
    return buf;
}

std::string parent_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// Every file and folder whose change can change fontconfig's answer: the configuration files it read and
// their folders (a snippet added to conf.d), the font folders it scanned with their subfolders (a font
// installed or removed), and the user's usual places, which may not exist yet.
std::vector<std::pair<std::string, FileStamp>> sources_of(FcConfig* config) {
    std::set<std::string> paths;
    auto add_list = [&paths](FcStrList* list, bool with_parent) {
        if (!list)
            return;
        while (FcChar8* s = FcStrListNext(list)) {
            std::string p = reinterpret_cast<const char*>(s);
            paths.insert(p);
            if (with_parent)
                paths.insert(parent_of(p));
        }
        FcStrListDone(list);
    };
    add_list(FcConfigGetConfigFiles(config), true);
    add_list(FcConfigGetFontDirs(config), false);
    std::string home = env_or("HOME", "");
    if (!home.empty()) {
        std::string config_home = env_or("XDG_CONFIG_HOME", home + "/.config");
        std::string data_home = env_or("XDG_DATA_HOME", home + "/.local/share");
        for (const std::string& p : {config_home + "/fontconfig", config_home + "/fontconfig/fonts.conf",
                                     config_home + "/fontconfig/conf.d", home + "/.fonts.conf",
                                     home + "/.fonts.conf.d", home + "/.fonts", data_home + "/fonts"})
            paths.insert(p);
    }
    std::vector<std::pair<std::string, FileStamp>> out;
    for (const std::string& p : paths)
        out.emplace_back(p, stamp_of(p));
    return out;
}

bool fits_one_line(const std::string& s) {
    return s.find('\n') == std::string::npos && s.find('\0') == std::string::npos;
}

} // namespace

FileStamp stamp_of(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return {};
    return FileStamp{uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
                     int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

std::string FontMatchCache::path() {
    std::string base = env_or("XDG_CACHE_HOME", "");
    if (base.empty() || base[0] != '/') {
        std::string home = env_or("HOME", "");
        if (home.empty())
            return {};
        base = home + "/.cache";
    }
    return base + "/skinwin32/font-match";
}

void FontMatchCache::load() {
    records_.clear();
    sources_.clear();
    std::string file = path();
    if (file.empty())
        return;
    // Not blocking: a FIFO put in its place would otherwise hold the start until something writes to it.
    // Only a regular file is read.
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st;
    std::string text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && size_t(st.st_size) <= kMaxFileBytes) {
        text.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < text.size()) {
            ssize_t n = read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += size_t(n);
        }
        text.resize(got); // a file that shrank while read ends without its last newline, and counts as absent
    }
    close(fd);

    std::vector<std::pair<std::string, FileStamp>> sources;
    std::vector<Record> records;
    bool env_seen = false;
    size_t at = 0, line_no = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return; // a file cut short
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line_no++ == 0) {
            if (line != kMagic)
                return;
            continue;
        }
        std::vector<std::string> w = words_of(line);
        if (w[0] == "env" && w.size() == 2 && !env_seen) {
            if (w[1] != environment_fingerprint())
                return;
            env_seen = true;
        } else if (w[0] == "src" && w.size() == 7 && sources.size() < kMaxSources) {
            std::pair<std::string, FileStamp> s;
            if (!stamp_from(w, 1, s.second) || !bytes_of(w[6], s.first) || s.first.empty() ||
                s.first[0] != '/' || !fits_one_line(s.first))
                return;
            sources.push_back(std::move(s));
        } else if (w[0] == "face" && w.size() == 13 && records.size() < kMaxRecords) {
            Record r;
            FontMatch& m = r.match;
            if (w[1].empty() || w[1].size() > 1024 || !bytes_of(w[1], r.key) || !stamp_from(w, 2, r.face) ||
                !int_of(w[7], m.index) || m.index < 0 || !int_of(w[8], m.weight) || !int_of(w[9], m.slant) ||
                !int_of(w[10], m.spacing) || !bytes_of(w[11], m.file) || !bytes_of(w[12], m.face_name) ||
                m.file.empty() || m.file[0] != '/' || !fits_one_line(m.file) || m.face_name.size() > 1024)
                return;
            r.key = w[1]; // kept in hex, as looked up
            records.push_back(std::move(r));
        } else {
            return;
        }
    }
    if (!env_seen || sources.empty())
        return;
    for (const auto& s : sources)
        if (!(stamp_of(s.first) == s.second))
            return;
    sources_ = std::move(sources);
    records_ = std::move(records);
    sourcesKnown_ = true;
}

bool FontMatchCache::find(const std::string& key, FontMatch& out) const {
    std::string hex = hex_of(key);
    for (const Record& r : records_) {
        if (r.key != hex)
            continue;
        FileStamp now = stamp_of(r.match.file);
        if (now.ino == 0 && now.dev == 0)
            return false;
        if (!(now == r.face))
            return false;
        out = r.match;
        return true;
    }
    return false;
}

void FontMatchCache::store(const std::string& key, const FontMatch& match, FcConfig* config) {
    if (!config || !fits_one_line(match.file) || match.file.empty() || match.file[0] != '/')
        return;
    std::string file = path();
    if (file.empty())
        return;
    // The sources are read once per process, after fontconfig has read them: matches persisted under
    // other sources were answers to another configuration.
    static const std::vector<std::pair<std::string, FileStamp>> now = sources_of(config);
    if (!sourcesKnown_ || sources_ != now) {
        records_.clear();
        sources_ = now;
        sourcesKnown_ = true;
    }
    Record r{hex_of(key), match, stamp_of(match.file)};
    if (r.face.ino == 0 && r.face.dev == 0)
        return;
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i].key == r.key) {
            records_.erase(records_.begin() + std::ptrdiff_t(i));
            break;
        }
    records_.insert(records_.begin(), std::move(r));
    if (records_.size() > kMaxRecords)
        records_.resize(kMaxRecords);
    // A program that makes fonts of thousands of descriptions would otherwise rewrite the file for each.
    pending_ = true;
    if (!written_)
        write();
}

void FontMatchCache::flush() {
    if (pending_)
        write();
}

void FontMatchCache::write() {
    written_ = true;
    pending_ = false;
    std::string file = path();
    if (file.empty())
        return;
    std::string text = std::string(kMagic) + "\nenv " + environment_fingerprint() + "\n";
    for (const auto& s : sources_)
        text += "src " + stamp_text(s.second) + " " + hex_of(s.first) + "\n";
    for (const Record& rec : records_) {
        const FontMatch& m = rec.match;
        text += "face " + rec.key + " " + stamp_text(rec.face) + " " + std::to_string(m.index) + " " +
                std::to_string(m.weight) + " " + std::to_string(m.slant) + " " + std::to_string(m.spacing) +
                " " + hex_of(m.file) + " " + hex_of(m.face_name) + "\n";
    }
    if (text.size() > kMaxFileBytes)
        return;

    std::string folder = parent_of(file);
    mkdir(parent_of(folder).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    std::string temp = file + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    bool ok = done == text.size();
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), file.c_str()) != 0)
        unlink(temp.c_str());
}

} // namespace skinwin32

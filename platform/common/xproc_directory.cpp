// The runtime folder of the cross-process window directory: its safety checks, entry files, liveness
// of the processes behind them and the removal of what dead processes left behind.
#include "platform/common/xproc_private.h"
#include "platform/common/setting_text.h"
#include "platform/common/utf_convert.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace skinwin32::xproc::detail {

namespace {
constexpr size_t kMaxEntryFileSize = 1 << 20;
constexpr const char* kHeader = "skinwin32-windows 1\n";

// Reads at most a little more than `limit` bytes from `fd` (which stays open).
std::string read_small_file(int fd, size_t limit) {
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > limit)
            break;
    }
    return text;
}

std::string read_small_file(const char* path, size_t limit) {
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    std::string text = read_small_file(fd, limit);
    close(fd);
    return text;
}

// "<pid>.<start>.<suffix>" with decimal numbers; false for anything else.
bool parse_entry_name(const char* name, pid_t& pid, uint64_t& start, std::string& suffix) {
    char* end = nullptr;
    errno = 0;
    unsigned long long p = strtoull(name, &end, 10);
    if (end == name || *end != '.' || errno || p == 0 || p > 0x7FFFFFFF || name[0] < '0' || name[0] > '9')
        return false;
    const char* second = end + 1;
    if (*second < '0' || *second > '9')
        return false;
    unsigned long long s = strtoull(second, &end, 10);
    if (errno || *end != '.')
        return false;
    pid = static_cast<pid_t>(p);
    start = s;
    suffix = end + 1;
    return suffix == "windows" || suffix == "sock" || suffix == "windows.tmp";
}

// Reads field 22 of /proc/<pid>/stat. False when the file cannot be read or parsed.
bool read_start_time(pid_t pid, uint64_t& start, bool& zombie) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::string stat = read_small_file(path.c_str(), 4096);
    // The command name (field 2) may hold spaces and parentheses: fields are counted after the last ')'.
    size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return false;
    const char* p = stat.c_str() + close + 1;
    int field = 2;
    while (*p) {
        while (*p == ' ')
            ++p;
        ++field;
        if (field == 3)
            zombie = *p == 'Z' || *p == 'X';
        if (field == 22)
            break;
        while (*p && *p != ' ')
            ++p;
    }
    if (field != 22 || *p < '0' || *p > '9')
        return false;
    start = strtoull(p, nullptr, 10);
    return true;
}

bool alive(pid_t pid, uint64_t start) {
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    uint64_t now = 0;
    bool zombie = false;
    if (!read_start_time(pid, now, zombie))
        return true; // exists, but cannot be inspected: taken at its word
    return !zombie && now == start;
}

void append_escaped(std::string& out, const std::u16string& text) {
    for (char c : to_utf8(text.data(), text.size())) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

bool unescape(std::string_view field, std::u16string& out) {
    std::string raw;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            raw += field[i];
            continue;
        }
        if (++i == field.size())
            return false;
        switch (field[i]) {
        case '\\':
            raw += '\\';
            break;
        case 't':
            raw += '\t';
            break;
        case 'n':
            raw += '\n';
            break;
        case 'r':
            raw += '\r';
            break;
        default:
            return false;
        }
    }
    out = to_utf16(raw);
    return true;
}
} // namespace

void log_once(const std::string& message) {
    static std::mutex lock;
    static std::set<std::string> said;
    std::lock_guard<std::mutex> guard(lock);
    if (said.insert(message).second)
        fprintf(stderr, "skinwin32: window directory: %s\n", message.c_str());
}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

Folder::~Folder() {
    if (fd_ >= 0)
        close(fd_);
}

namespace {

enum class Verdict { Use, Shared, Refuse };

// Creates `name` inside `parent` (AT_FDCWD: a path) if it does not exist and opens it without following
// a link. `created` tells whether this call made it.
int make_and_open(int parent, const std::string& name, const std::string& shown, bool& created,
                  std::string& why) {
    created = mkdirat(parent, name.c_str(), 0700) == 0;
    if (!created && errno != EEXIST) {
        why = "cannot create " + shown + ": " + strerror(errno);
        return -1;
    }
    int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        why = "refusing " + shown + ": not a folder, or a link (" + strerror(errno) + ")";
    return fd;
}

// What may be done with an opened folder. One we just made is ours to set to 0700 (the umask may have
// taken more); any other one is never changed.
Verdict judge(int fd, bool created, const std::string& shown, std::string& why) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) {
        why = "refusing " + shown + ": not a folder";
        return Verdict::Refuse;
    }
    if (created) {
        if (info.st_uid == geteuid() && fchmod(fd, 0700) == 0)
            return Verdict::Use;
        why = "refusing " + shown + ": its mode cannot be set to 0700";
        return Verdict::Refuse;
    }
    bool ours = info.st_uid == geteuid();
    if (ours && (info.st_mode & 077) == 0)
        return Verdict::Use;
    if (ours || info.st_uid == 0)
        return Verdict::Shared;
    why = "refusing " + shown + ": it belongs to another user";
    return Verdict::Refuse;
}

} // namespace

Folder open_runtime_folder(std::string& why) {
    std::string folder;
    const char* own = getenv("SKINWIN32_RUNTIME_DIR");
    const char* xdg = getenv("XDG_RUNTIME_DIR");
    if (own && *own) {
        // Relative to what? Processes that meet here need not share a current directory (the splash
        // moves to its executable's folder), so only a full path names one folder for all of them.
        if (own[0] != '/') {
            why = "refusing " + quoted_setting("SKINWIN32_RUNTIME_DIR", own) + ": not an absolute path";
            return {};
        }
        folder = own;
    } else if (xdg && xdg[0] == '/') { // a relative XDG_RUNTIME_DIR is to be ignored
        folder = std::string(xdg) + "/skinwin32";
    } else {
        folder = "/tmp/skinwin32-" + std::to_string(geteuid());
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    bool created = false;
    int fd = make_and_open(AT_FDCWD, folder, folder, created, why);
    if (fd < 0)
        return {};
    Verdict verdict = judge(fd, created, folder, why);
    if (verdict == Verdict::Use)
        return Folder(fd, folder);
    if (verdict == Verdict::Refuse) {
        close(fd);
        return {};
    }
    // Others may enter the folder: a private folder of ours inside it, made and checked through the
    // descriptor, so that nothing can be swapped in between. The folder itself stays as it is.
    std::string name = "skinwin32-" + std::to_string(geteuid());
    std::string shown = folder + "/" + name;
    int inner = make_and_open(fd, name, shown, created, why);
    close(fd);
    if (inner < 0)
        return {};
    verdict = judge(inner, created, shown, why);
    if (verdict == Verdict::Use)
        return Folder(inner, shown);
    if (verdict == Verdict::Shared) // not ours to change, and no deeper folder is tried
        why = "refusing " + shown + ": others may enter it";
    close(inner);
    return {};
}

uint64_t process_start_time(pid_t pid) {
    uint64_t start = 0;
    bool zombie = false;
    return read_start_time(pid, start, zombie) && !zombie ? start : 0;
}

uint64_t own_start_time() {
    // Cached per pid: a forked child must not inherit its parent's start time.
    static std::atomic<uint64_t> cached{0};
    static std::atomic<pid_t> cachedFor{0};
    pid_t self = getpid();
    if (cachedFor.load() != self) {
        cached = process_start_time(self);
        cachedFor = self;
    }
    return cached.load();
}

std::vector<Entry> live_entries(int folder, pid_t onlyPid) {
    std::vector<Entry> entries;
    int listing = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (listing < 0)
        return entries;
    // A fresh descriptor has its own read position, so every listing starts at the beginning.
    int fresh = openat(listing, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(listing);
    DIR* dir = fresh >= 0 ? fdopendir(fresh) : nullptr;
    if (!dir) {
        if (fresh >= 0)
            close(fresh);
        return entries;
    }
    pid_t self = getpid();
    while (dirent* item = readdir(dir)) {
        pid_t pid;
        uint64_t start;
        std::string suffix;
        if (!parse_entry_name(item->d_name, pid, start, suffix))
            continue;
        if (onlyPid != 0 && pid != onlyPid)
            continue;
        if (pid == self && start == own_start_time())
            continue;
        if (!alive(pid, start)) {
            struct stat info {};
            if (fstatat(folder, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_uid == geteuid() &&
                (S_ISREG(info.st_mode) || S_ISSOCK(info.st_mode)))
                unlinkat(folder, item->d_name, 0);
            continue;
        }
        if (suffix == "windows" && pid != self)
            entries.push_back({pid, start, std::to_string(pid) + "." + std::to_string(start)});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.pid < b.pid; });
    return entries;
}

std::string encode_windows(const std::vector<WindowRecord>& windows) {
    std::string text = kHeader;
    char number[32];
    for (const WindowRecord& window : windows) {
        snprintf(number, sizeof number, "%llx\t", static_cast<unsigned long long>(window.window));
        text += number;
        append_escaped(text, window.className);
        text += '\t';
        append_escaped(text, window.title);
        text += '\n';
    }
    return text;
}

bool decode_windows(const std::string& text, std::vector<WindowRecord>& windows) {
    windows.clear();
    if (text.compare(0, strlen(kHeader), kHeader) != 0)
        return false;
    size_t at = strlen(kHeader);
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return false; // a torn file; entries are renamed into place, so this is not ours
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        size_t tab1 = line.find('\t');
        size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos)
            return false;
        std::string handle(line.substr(0, tab1));
        char* stop = nullptr;
        WindowRecord record;
        record.window = strtoull(handle.c_str(), &stop, 16);
        if (handle.empty() || *stop != '\0' || record.window == 0)
            return false;
        if (!unescape(line.substr(tab1 + 1, tab2 - tab1 - 1), record.className) ||
            !unescape(line.substr(tab2 + 1), record.title))
            return false;
        windows.push_back(std::move(record));
    }
    return true;
}

bool write_file_atomically(int folder, const std::string& name, const std::string& contents) {
    std::string temporary = name + ".tmp";
    int fd = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    bool ok = close(fd) == 0 && done == contents.size();
    if (ok)
        ok = renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
    if (!ok) {
        int reason = errno; // for the caller's message, past the clean-up
        unlinkat(folder, temporary.c_str(), 0);
        errno = reason;
    }
    return ok;
}

bool read_windows_file(int folder, const std::string& name, std::vector<WindowRecord>& windows) {
    // Non-blocking, so that a FIFO planted under an entry's name cannot hold the opener.
    int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    bool usable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                  static_cast<size_t>(info.st_size) <= kMaxEntryFileSize;
    std::string text = usable ? read_small_file(fd, kMaxEntryFileSize) : std::string();
    close(fd);
    if (!usable || text.size() > kMaxEntryFileSize)
        return false;
    if (!decode_windows(text, windows)) {
        log_once("ignoring malformed entry " + name);
        return false;
    }
    return true;
}

} // namespace skinwin32::xproc::detail

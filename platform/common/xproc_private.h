// Private parts of the cross-process window directory: the runtime folder and its entry files, the
// datagram format and the log of dropped datagrams.
//
// Layout of the runtime folder (one per user, mode 0700, owned by the user, never a symlink):
//   <pid>.<start>.windows   the process's published top-level windows, rewritten atomically
//   <pid>.<start>.sock      its datagram socket
// <start> is the process start time from /proc/<pid>/stat, so the files of a dead process can never be
// mistaken for those of a later process that got the same pid.
//
// Everything inside the folder is reached through a descriptor of the folder, never through its path:
// once opened, the folder cannot be swapped for another (a symlink, a folder of someone else) under us.
#pragma once
#include "win32/types.h"

#include <cstdint>
#include <string>
#include <utility>
#include <sys/types.h>
#include <vector>

namespace skinwin32::xproc::detail {

// One posted message on the wire, host byte order (sender and receiver share the machine).
struct Datagram {
    uint32_t magic;
    uint16_t version;
    uint16_t size;
    uint64_t window;
    uint32_t message;
    uint32_t reserved;
    uint64_t wParam;
    int64_t lParam;
};
static_assert(sizeof(Datagram) == 40, "the datagram layout is part of the protocol");
constexpr uint32_t kMagic = 0x58574B53; // "SKWX"
constexpr uint16_t kVersion = 1;

struct WindowRecord {
    uint64_t window = 0;
    std::u16string className;
    std::u16string title;
};

struct Entry {
    pid_t pid = 0;
    uint64_t start = 0;
    std::string base; // "<pid>.<start>": the entry's file names without suffix
};

// An open runtime folder. Owns its descriptor.
class Folder {
public:
    Folder() = default;
    Folder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    Folder(Folder&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();
    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; } // for messages only

private:
    int fd_ = -1;
    std::string path_;
};

// The runtime folder, opened and checked on each call (it may change between tests). The folder named by
// SKINWIN32_RUNTIME_DIR or the default one is used as it is only when it belongs to this user and nobody else
// may enter it. A folder that this user or root owns but others may enter (a shared temporary folder) is left
// untouched and a private folder "skinwin32-<uid>" inside it is used instead, under the same rules; anything
// else is refused. Only a folder this call has just created is ever changed (its mode set to 0700). An empty
// Folder, with `why` set to one line naming the full path and the reason, when there is none to use.
Folder open_runtime_folder(std::string& why);
// Start time of a process in clock ticks since boot; 0 when the process does not exist or is a zombie.
uint64_t process_start_time(pid_t pid);
uint64_t own_start_time();
// Live entries of other processes in pid order. Files of dead processes are removed on the way, and only
// files of this user (entries and sockets, never links or folders).
std::vector<Entry> live_entries(int folder, pid_t onlyPid = 0);

std::string encode_windows(const std::vector<WindowRecord>& windows);
bool decode_windows(const std::string& text, std::vector<WindowRecord>& windows);
// Writes "<name>.tmp" in the folder and renames it to `name`.
bool write_file_atomically(int folder, const std::string& name, const std::string& contents);
bool read_windows_file(int folder, const std::string& name, std::vector<WindowRecord>& windows);

// Socket side. Sockets are bound and reached through /proc/self/fd/<folder>/<name>: a path that resolves
// to the open folder itself, whatever its own path names by now (binding takes a path, not a descriptor).
// -1 on failure, with `why` naming the socket's full path (under `shown`, the folder's path) and the reason.
int bind_socket(int folder, const std::string& shown, const std::string& name, std::string& why);
// 0 on success, else the Win32 error to report.
DWORD send_datagram(int folder, const std::string& name, const Datagram& datagram);
// Reads one datagram without blocking. Returns false when nothing is waiting; `valid` tells whether the
// datagram that was read passed the checks (foreign ones are logged and dropped).
bool receive_datagram(int fd, Datagram& datagram, bool& valid);

// Rate-limited diagnostics on stderr.
void log_dropped(const char* reason);
void log_once(const std::string& message);

} // namespace skinwin32::xproc::detail

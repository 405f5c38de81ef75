// Private parts of the cross-process window directory: the runtime folder and its entry files, the
// datagram format and the log of dropped datagrams.
//
// Layout of the runtime folder (one per user, mode 0700, owned by the user, never a symlink):
//   <pid>.<start>.windows   the process's published top-level windows, rewritten atomically
//   <pid>.<start>.sock      its datagram socket
// <start> is the process start time from /proc/<pid>/stat, so the files of a dead process can never be
// mistaken for those of a later process that got the same pid.
#pragma once
#include "win32/types.h"

#include <cstdint>
#include <string>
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
constexpr DWORD kErrorNotEnoughQuota = 1816; // ERROR_NOT_ENOUGH_QUOTA: the receiver's queue stayed full

struct WindowRecord {
    uint64_t window = 0;
    std::u16string className;
    std::u16string title;
};

struct Entry {
    pid_t pid = 0;
    uint64_t start = 0;
    std::string base; // folder + "/<pid>.<start>", without suffix
};

// The runtime folder, created and checked on each call (it may change between tests); "" when it is
// unusable (the reason is logged once).
std::string runtime_directory();
// Start time of a process in clock ticks since boot; 0 when the process does not exist or is a zombie.
uint64_t process_start_time(pid_t pid);
uint64_t own_start_time();
// Live entries of other processes in pid order; files of dead processes are removed on the way.
std::vector<Entry> live_entries(const std::string& folder, pid_t onlyPid = 0);

std::string encode_windows(const std::vector<WindowRecord>& windows);
bool decode_windows(const std::string& text, std::vector<WindowRecord>& windows);
bool write_file_atomically(const std::string& path, const std::string& contents);
bool read_windows_file(const std::string& path, std::vector<WindowRecord>& windows);

// Socket side.
int bind_socket(const std::string& path); // -1 on failure (logged)
// 0 on success, else the Win32 error to report.
DWORD send_datagram(const std::string& socketPath, const Datagram& datagram);
// Reads one datagram without blocking. Returns false when nothing is waiting; `valid` tells whether the
// datagram that was read passed the checks (foreign ones are logged and dropped).
bool receive_datagram(int fd, Datagram& datagram, bool& valid);

// Rate-limited diagnostics on stderr.
void log_dropped(const char* reason);
void log_once(const std::string& message);

} // namespace skinwin32::xproc::detail

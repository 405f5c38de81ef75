// The datagram channel of the cross-process window directory: the receiving socket with its credential
// check, the sending side, and the rate-limited log of what was dropped.
#include "platform/common/xproc_private.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace skinwin32::xproc::detail {

namespace {
// How long a post may wait for room in a full receiving socket before it gives up. The socket stays
// full while the receiving thread's queue is at its quota, as the receiver then stops reading.
constexpr int kSendPatienceMs = 1000;

// A path to `name` inside the open folder that does not walk the folder's own path again: the kernel
// resolves /proc/self/fd/<fd> to the very folder the descriptor holds, so swapping the folder's path for a
// link or another folder after it was opened changes nothing here. Without /proc (which the liveness
// checks need as well) the directory is simply unusable.
std::string path_through(int folder, const std::string& name) {
    return "/proc/self/fd/" + std::to_string(folder) + "/" + name;
}

bool make_address(const std::string& path, sockaddr_un& address, socklen_t& length) {
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
}
} // namespace

void log_dropped(const char* reason) {
    static std::mutex lock;
    static std::chrono::steady_clock::time_point last;
    static bool said = false;
    static unsigned suppressed = 0;
    std::lock_guard<std::mutex> guard(lock);
    auto now = std::chrono::steady_clock::now();
    if (said && now - last < std::chrono::seconds(1)) {
        ++suppressed;
        return;
    }
    if (suppressed)
        fprintf(stderr, "skinwin32: window directory: dropped a datagram (%s); %u more dropped before\n",
                reason, suppressed);
    else
        fprintf(stderr, "skinwin32: window directory: dropped a datagram (%s)\n", reason);
    said = true;
    last = now;
    suppressed = 0;
}

int bind_socket(int folder, const std::string& shown, const std::string& name, std::string& why) {
    std::string path = path_through(folder, name);
    sockaddr_un address;
    socklen_t length;
    if (!make_address(path, address, length)) {
        why = "cannot bind " + shown + "/" + name + ": its path " + path + " is too long for a socket";
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::string("cannot make a socket: ") + strerror(errno);
        return -1;
    }
    // The name carries our pid and start time, so whatever sits there is a leftover of this very process.
    unlinkat(folder, name.c_str(), 0);
    int on = 1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
        why = "cannot bind " + shown + "/" + name + ": " + strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

DWORD send_datagram(int folder, const std::string& name, const Datagram& datagram) {
    sockaddr_un address;
    socklen_t length;
    if (!make_address(path_through(folder, name), address, length))
        return ERROR_INVALID_WINDOW_HANDLE;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    // Connected, so that a full receiving queue can be waited for with poll instead of retried blindly.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        close(fd);
        return ERROR_INVALID_WINDOW_HANDLE;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendPatienceMs);
    DWORD result = ERROR_SUCCESS;
    for (;;) {
        ssize_t sent = send(fd, &datagram, sizeof datagram, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent == static_cast<ssize_t>(sizeof datagram))
            break;
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                result = ERROR_NOT_ENOUGH_QUOTA;
                break;
            }
            pollfd waiter{fd, POLLOUT, 0};
            poll(&waiter, 1, static_cast<int>(left.count()));
            continue;
        }
        result = ERROR_INVALID_WINDOW_HANDLE; // the receiver went away
        break;
    }
    close(fd);
    return result;
}

bool receive_datagram(int fd, Datagram& datagram, bool& valid) {
    valid = false;
    // Room for more than one datagram, so that an oversized one is seen as such (MSG_TRUNC).
    alignas(Datagram) unsigned char payload[sizeof(Datagram) * 2];
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(sizeof(int) * 16)];
    iovec vector{payload, sizeof payload};
    msghdr message{};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t n;
    do {
        n = recvmsg(fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return false;

    const ucred* sender = nullptr;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET)
            continue;
        if (c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
            sender = reinterpret_cast<const ucred*>(CMSG_DATA(c));
        } else if (c->cmsg_type == SCM_RIGHTS) {
            // Descriptors nobody asked for are closed rather than leaked.
            size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < count; ++i) {
                int passed;
                memcpy(&passed, CMSG_DATA(c) + i * sizeof(int), sizeof passed);
                close(passed);
            }
        }
    }
    if (!sender || (message.msg_flags & MSG_CTRUNC)) {
        log_dropped("no sender credentials");
        return true;
    }
    if (sender->uid != geteuid()) {
        log_dropped("sent by another user");
        return true;
    }
    if ((message.msg_flags & MSG_TRUNC) || n != static_cast<ssize_t>(sizeof(Datagram))) {
        log_dropped("wrong size");
        return true;
    }
    memcpy(&datagram, payload, sizeof datagram);
    if (datagram.magic != kMagic || datagram.version != kVersion || datagram.size != sizeof(Datagram) ||
        datagram.reserved != 0) {
        log_dropped("not a window message");
        return true;
    }
    valid = true;
    return true;
}

} // namespace skinwin32::xproc::detail

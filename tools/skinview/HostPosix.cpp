// skinview on Linux: our platform's display choice through its environment, and inotify.
#include "tools/skinview/Host.h"

#include "platform/common/process.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

namespace skinview {

void StartProcess(int argc, char** argv) {
    skinwin32::process_start(argc, argv);
}

void EndProcess(int exitCode) {
    skinwin32::process_end(exitCode);
}

bool PrepareDisplay(bool headless, std::string* error) {
    if (headless) {
        setenv("SKINWIN32_BACKEND", "headless", 1);
        return true;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        *error = "no X display (DISPLAY is not set); write frames with --out instead";
        return false;
    }
    setenv("SKINWIN32_BACKEND", "x11", 1);
    return true;
}

namespace {

constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;

class InotifyWatch : public FolderWatch {
public:
    ~InotifyWatch() override {
        if (fd >= 0)
            close(fd);
    }

    bool Start(const std::string& folder, std::string* error) {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0) {
            *error = std::string("inotify: ") + std::strerror(errno);
            return false;
        }
        if (!Add(folder)) {
            *error = folder + ": " + std::strerror(errno);
            return false;
        }
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec))
                Add(it->path().string());
        return true;
    }

    bool Changed() override {
        bool changed = false;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                changed = true;
                // A folder made or moved in is watched from now on, so files saved into it count too.
                if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0) {
                    auto parent = folders.find(event->wd);
                    if (parent != folders.end())
                        Add(parent->second + "/" + event->name);
                }
            }
        }
        return changed;
    }

private:
    bool Add(const std::string& folder) {
        const int wd = inotify_add_watch(fd, folder.c_str(), kEvents | IN_ONLYDIR);
        if (wd < 0)
            return false;
        folders[wd] = folder;
        return true;
    }

    int fd = -1;
    std::map<int, std::string> folders;
};

} // namespace

std::unique_ptr<FolderWatch> WatchFolder(const std::string& folder, std::string* error) {
    auto watch = std::make_unique<InotifyWatch>();
    if (!watch->Start(folder, error))
        return nullptr;
    return watch;
}

} // namespace skinview

// The skin folder's watch on Linux, with inotify. A watch belongs to a folder, not to its path: a folder
// moved away takes its watch along, and one removed ends it. The skin is read by its path, so the watch
// follows the path: the folder that holds it is watched for the name coming, going or being replaced
// (a folder moved there, a symlink swapped), the folder itself for moving away or being removed, and
// whenever one of those happens the watches are set again on whatever the path names now. Saves in the
// folder that was moved away are no longer seen.
#include "tools/skinview/Host.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

namespace skinview {

namespace {

namespace fs = std::filesystem;

// In every folder of the skin: a file saved, moved in or out, made or removed; and the folder itself
// moving away or being removed.
constexpr uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_MOVE_SELF | IN_DELETE_SELF;
// In the folder that holds the skin folder: its name coming or going.
constexpr uint32_t kParentEvents = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;

class InotifyWatch : public FolderWatch {
public:
    ~InotifyWatch() override {
        if (fd >= 0)
            close(fd);
    }

    bool Start(const std::string& folder, std::string* error) {
        path = folder;
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0) {
            *error = std::string("inotify: ") + std::strerror(errno);
            return false;
        }
        // The name is looked for in the folder that holds it, as the path spells it (a symlink's own
        // folder, not its target's).
        std::error_code ec;
        std::string absolute = fs::absolute(fs::path(folder), ec).lexically_normal().string();
        while (absolute.size() > 1 && absolute.back() == '/')
            absolute.pop_back();
        const fs::path spelled(absolute);
        name = spelled.filename().string();
        if (!ec && !name.empty() && name != "." && name != "..")
            parentWd = inotify_add_watch(fd, spelled.parent_path().c_str(), kParentEvents | IN_ONLYDIR);
        Sync();
        if (rootWd < 0) {
            *error = folder + ": " + std::strerror(watchErrno);
            return false;
        }
        return true;
    }

    bool Changed() override {
        bool changed = false;
        bool sync = false;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    changed = sync = true; // events were lost: look at everything again
                    continue;
                }
                if (event->wd == parentWd) {
                    if (event->mask & IN_IGNORED)
                        parentWd = -1;
                    else if (event->len > 0 && name == event->name)
                        sync = true;
                    continue;
                }
                auto folder = folders.find(event->wd);
                if (folder == folders.end())
                    continue; // a watch already given up
                if (event->mask & IN_IGNORED) {
                    folders.erase(folder);
                    sync = sync || event->wd == rootWd;
                    continue;
                }
                changed = true;
                // A folder that moved away or went, or one made or moved in or out: the watches are
                // set again on the folders the path holds now.
                if ((event->mask & (IN_MOVE_SELF | IN_DELETE_SELF)) ||
                    ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM))))
                    sync = true;
            }
        }
        if (sync) {
            const int before = rootWd;
            Sync();
            if (before >= 0 && rootWd < 0)
                notices.push_back(path +
                                  " is gone; still showing the last skin, and watching for a folder there");
            else if (before < 0 && rootWd >= 0)
                notices.push_back(path + " is there again; watching it");
            else if (before != rootWd)
                notices.push_back(path + " was replaced; watching the folder now there");
            changed = changed || before != rootWd;
        }
        // Without a folder there is nothing to build.
        return changed && rootWd >= 0;
    }

    std::vector<std::string> TakeNotices() override {
        std::vector<std::string> taken;
        taken.swap(notices);
        return taken;
    }

private:
    // Watches the folder the path names now and every folder inside it, and gives up the watches of
    // folders that are no longer there (such as the whole tree of a folder moved away). A folder watched
    // already keeps its watch, so nothing saved meanwhile is missed.
    void Sync() {
        std::map<int, std::string> now;
        rootWd = inotify_add_watch(fd, path.c_str(), kFolderEvents | IN_ONLYDIR);
        watchErrno = errno;
        if (rootWd >= 0) {
            now[rootWd] = path;
            std::error_code ec;
            for (auto it = fs::recursive_directory_iterator(path, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                if (!it->is_directory(ec))
                    continue;
                const int wd = inotify_add_watch(fd, it->path().c_str(), kFolderEvents | IN_ONLYDIR);
                if (wd >= 0)
                    now[wd] = it->path().string();
            }
        }
        for (const auto& [wd, folder] : folders)
            if (now.count(wd) == 0 && wd != parentWd)
                inotify_rm_watch(fd, wd);
        folders.swap(now);
    }

    std::string path; // as given, and as the skin is read
    std::string name; // its last part, looked for in the folder that holds it
    int fd = -1;
    int parentWd = -1;
    int rootWd = -1; // -1 while the path names no folder
    int watchErrno = 0;
    std::map<int, std::string> folders; // the skin folder and the folders inside it
    std::vector<std::string> notices;
};

} // namespace

std::unique_ptr<FolderWatch> WatchFolder(const std::string& folder, std::string* error) {
    auto watch = std::make_unique<InotifyWatch>();
    if (!watch->Start(folder, error))
        return nullptr;
    return watch;
}

} // namespace skinview

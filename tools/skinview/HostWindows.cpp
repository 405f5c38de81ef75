// skinview on Windows: the system's own display, and change notifications.
#include "tools/skinview/Host.h"

#include "tools/common/ToolText.h"

#include <windows.h>

namespace skinview {

using skinui_tools::Narrow;
using skinui_tools::Widen;

void StartProcess(int, char**) {}

void EndProcess(int) {}

bool PrepareDisplay(bool, std::string*) {
    // Windows always has a desktop; a headless run shows its window there while it takes the frames.
    return true;
}

namespace {

class ChangeNotificationWatch : public FolderWatch {
public:
    explicit ChangeNotificationWatch(HANDLE handle) : handle(handle) {}
    ~ChangeNotificationWatch() override { ::FindCloseChangeNotification(handle); }

    bool Changed() override {
        bool changed = false;
        while (::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0) {
            changed = true;
            if (!::FindNextChangeNotification(handle))
                break;
        }
        return changed;
    }

private:
    HANDLE handle;
};

} // namespace

std::unique_ptr<FolderWatch> WatchFolder(const std::string& folder, std::string* error) {
    HANDLE handle =
        ::FindFirstChangeNotificationW(Widen(folder).c_str(), TRUE,
                                       FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                           FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    if (handle == INVALID_HANDLE_VALUE) {
        *error = folder + ": cannot watch this folder";
        return nullptr;
    }
    return std::make_unique<ChangeNotificationWatch>(handle);
}

} // namespace skinview

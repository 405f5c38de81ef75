// What skinview needs of the system it runs on beyond Win32: choosing the display, and noticing changes
// in a skin folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace skinview {

// The process services of the system's windowing around the program's run (our platform sets them up
// from argv and flushes the display at the end; Windows needs nothing).
void StartProcess(int argc, char** argv);
void EndProcess(int exitCode);

// Before any window is made: `headless` keeps frames off the screen where the system allows (our
// platform's headless display); otherwise a display to show the window on must exist. False with the
// reason when it does not.
bool PrepareDisplay(bool headless, std::string* error);

// Changes to any file in a folder or the folders inside it. Where the system allows, the watch follows
// the folder's path: when the folder there is moved away, removed or replaced (another folder moved to
// its name, a symlink swapped), the folder the path names now is watched instead.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
    // True when something in the folder changed since the last call, or the folder at the path was
    // replaced. False while the path names no folder. Never waits.
    virtual bool Changed() = 0;
    // What happened to the folder itself since the last call (replaced, gone, there again), a line each
    // for the user.
    virtual std::vector<std::string> TakeNotices() { return {}; }
};

// Null with the reason when the folder cannot be watched on this system.
std::unique_ptr<FolderWatch> WatchFolder(const std::string& folder, std::string* error);

} // namespace skinview

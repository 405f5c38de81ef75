// skinview's command line.
#pragma once

#include <string>
#include <vector>

namespace skinview {

// Exit codes.
constexpr int kOk = 0;
constexpr int kFailed = 1; // the skin does not build, or the frame differs from the golden
constexpr int kUsage = 2;  // bad arguments, or a skin, golden or output that cannot be read or written

struct Options {
    std::string skin; // folder, ZIP package or executable
    std::string out;  // folder for the frames (headless)
    int frames = 0;   // animation steps after the first frame
    int width = 0;    // --size; 0 keeps the skin's size
    int height = 0;
    bool sheet = false;  // also one picture of all frames side by side
    std::string compare; // golden picture the last frame is compared with
    int tolerance = 0;   // per channel, for --compare
    bool watch = false;
    bool allNotifications = false; // --all-notifications: also "timer" and "windowinit"
    bool version = false;
    bool help = false;

    // Frames are written, not shown.
    bool Headless() const { return !out.empty() || frames > 0 || sheet || !compare.empty(); }
};

// False with a one-line reason on a bad command line.
bool ParseOptions(const std::vector<std::string>& arguments, Options* options, std::string* error);
const char* UsageText();

} // namespace skinview

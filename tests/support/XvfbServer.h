// A private Xvfb for a test program: started on a free display number (the server picks it and writes it
// to a pipe) and stopped when the object goes.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

class XvfbServer {
public:
    // A screen of `screen` (WxHxDepth) with the extension switches given (by default +extension COMPOSITE,
    // which brings a 32-bit ARGB visual); false when the server did not come up within the bound.
    bool start(const std::vector<std::string>& extra = {}, const std::string& screen = "1280x1024x24");
    ~XvfbServer();
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

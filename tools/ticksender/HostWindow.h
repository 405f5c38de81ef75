// The window half of the tick sender's host: finding the splash window and posting it ticks are the same
// Win32 calls on Windows and on our user32, so both system hosts share them and differ only in how they
// start, wait for and end the splash process.
#pragma once
#include "tools/ticksender/TickSender.h"

namespace ticksender {

class WindowHost : public Host {
public:
    uint64_t now_ms() override;
    uintptr_t find_window(const std::string& className, const std::string& title) override;
    bool window_exists(uintptr_t window) override;
    bool post(uintptr_t window, unsigned message, uintptr_t wParam, intptr_t lParam,
              unsigned long& error) override;
    std::string error_text(unsigned long error) override;
};

// The system's text for `error`, one line without the final full stop; "error N" when there is none.
std::string system_text(unsigned long error);

} // namespace ticksender

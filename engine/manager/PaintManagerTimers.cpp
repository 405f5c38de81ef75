// CPaintManagerUI: control timers, each carried by a native timer of the window with an identifier of its
// own.
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"

#include <new>

namespace SkinUI {

struct tagTTimerRecord {
    CControlUI* sender;
    UINT localId;
    HWND window;
    UINT nativeId;
    bool killed;
};

namespace {
// Native identifiers run 0..239, clear of the caret's 241 and of identifiers other code posts.
constexpr UINT kNativeTimerIds = 240;
} // namespace

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT timerId, UINT elapse) {
    for (int i = 0; i < timers.GetSize(); ++i) {
        tagTTimerRecord* record = static_cast<tagTTimerRecord*>(timers[i]);
        if (record->sender != control || record->localId != timerId || record->window != paintWindow)
            continue;
        if (!record->killed)
            return false;
        if (!::SetTimer(paintWindow, record->nativeId, elapse, NULL))
            return false;
        record->killed = false;
        return true;
    }
    // Without a window the platform would make a thread timer under an identifier of its own choosing.
    if (paintWindow == NULL)
        return false;
    // The counter wraps after 240 timers; it skips every identifier a record of this window still holds,
    // running or killed, so that no two controls share one native timer.
    UINT nativeId = lastTimerId;
    bool free = false;
    for (UINT step = 0; step < kNativeTimerIds && !free; ++step) {
        nativeId = (nativeId + 1) % kNativeTimerIds;
        free = true;
        for (int i = 0; i < timers.GetSize(); ++i) {
            const tagTTimerRecord* record = static_cast<tagTTimerRecord*>(timers[i]);
            if (record->window == paintWindow && record->nativeId == nativeId) {
                free = false;
                break;
            }
        }
    }
    if (!free)
        return false;
    lastTimerId = nativeId;
    if (!::SetTimer(paintWindow, nativeId, elapse, NULL))
        return false;
    tagTTimerRecord* record =
        new (std::nothrow) tagTTimerRecord{control, timerId, paintWindow, nativeId, false};
    if (record == nullptr || !timers.Add(record)) {
        ::KillTimer(paintWindow, nativeId);
        delete record;
        return false;
    }
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT timerId) {
    for (int i = 0; i < timers.GetSize(); ++i) {
        tagTTimerRecord* record = static_cast<tagTTimerRecord*>(timers[i]);
        if (record->sender != control || record->window != paintWindow || record->localId != timerId ||
            record->killed)
            continue;
        if (::IsWindow(paintWindow))
            ::KillTimer(paintWindow, record->nativeId);
        record->killed = true;
        return true;
    }
    return false;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
    // Removing shifts the rest down: the index only moves on past records that stay.
    for (int i = 0; i < timers.GetSize();) {
        tagTTimerRecord* record = static_cast<tagTTimerRecord*>(timers[i]);
        if (record->sender != control || record->window != paintWindow) {
            ++i;
            continue;
        }
        if (!record->killed)
            ::KillTimer(record->window, record->nativeId);
        delete record;
        timers.Remove(i);
    }
}

void CPaintManagerUI::RemoveAllTimers() {
    for (int i = 0; i < timers.GetSize(); ++i) {
        tagTTimerRecord* record = static_cast<tagTTimerRecord*>(timers[i]);
        if (record->window == paintWindow && !record->killed && ::IsWindow(paintWindow))
            ::KillTimer(record->window, record->nativeId);
        delete record;
    }
    timers.Empty();
}

bool CPaintManagerUI::DispatchTimer(UINT nativeId) {
    for (int i = 0; i < timers.GetSize(); ++i) {
        const tagTTimerRecord* record = static_cast<tagTTimerRecord*>(timers[i]);
        if (record->window != paintWindow || record->nativeId != nativeId || record->killed)
            continue;
        tagTEventUI event = {};
        event.type = EventTimer;
        event.sender = record->sender;
        event.timestamp = ::GetTickCount();
        event.wParam = record->localId;
        record->sender->Event(event);
        return true;
    }
    return false;
}

} // namespace SkinUI

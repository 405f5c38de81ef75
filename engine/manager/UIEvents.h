// The records and one-operation interfaces through which a window, its paint manager and its controls talk:
// events going down to controls, notifications coming up from them, and the hooks a window lends the
// paint manager.
#pragma once

#include "engine/core/UIPlatform.h"
#include "engine/core/UIString.h"

namespace SkinUI {

class CControlUI;

// Event kinds; the numbers are a contract with the controls (mouse kinds are the range 9..18).
enum EVENTTYPE_UI {
    EventKeyDown = 3,
    EventKeyUp = 4,
    EventChar = 5,
    EventSysKey = 6,
    EventMouseMove = 9,
    EventMouseLeave = 10,
    EventMouseEnter = 11,
    EventMouseHover = 12,
    EventButtonDown = 13,
    EventButtonUp = 14,
    EventRightButtonDown = 15,
    EventDoubleClick = 16,
    EventContextMenu = 17,
    EventScrollWheel = 18,
    EventKillFocus = 20,
    EventSetFocus = 21,
    EventWindowSize = 22,
    EventSetCursor = 23,
    EventTimer = 24,
};

// Bits of a control's GetControlFlags().
constexpr UINT CONTROLFLAG_TABSTOP = 0x00000001;
constexpr UINT CONTROLFLAG_SETCURSOR = 0x00000002;

// Flags of a tree search (CControlUI::FindControl).
constexpr UINT FINDFLAG_VISIBLE = 0x00000001;
constexpr UINT FINDFLAG_ENABLED = 0x00000002;
constexpr UINT FINDFLAG_HITTEST = 0x00000004;
constexpr UINT FINDFLAG_LAST_CHILD_FIRST = 0x00000008;
constexpr UINT FINDFLAG_SELF_FIRST = 0x80000000;

// A finder returns the visited control when it is the one sought, null to go on.
typedef CControlUI* (*FINDCONTROLPROC)(CControlUI* control, LPVOID data);

// Posted to the window to delete the controls handed to AddDelayedCleanup.
constexpr UINT MSG_DELAYED_CLEANUP = WM_APP + 1;
// The native timer that blinks a rich edit's caret; control timers never take it.
constexpr UINT CARET_TIMER_ID = 241;

struct tagTEventUI {
    int type;
    CControlUI* sender;
    DWORD timestamp;
    POINT mousePoint;
    WCHAR keyCode;
    WORD keyState;
    WPARAM wParam;
    LPARAM lParam;
};

struct tagTNotifyUI {
    CUIString type;
    CUIString virtualWindow;
    CControlUI* sender = nullptr;
    DWORD timestamp = 0;
    POINT mousePoint = {};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class INotifyUI {
public:
    virtual void Notify(tagTNotifyUI& msg) = 0;

protected:
    ~INotifyUI() = default;
};

class IMessageFilterUI {
public:
    virtual LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) = 0;

protected:
    ~IMessageFilterUI() = default;
};

class ITranslateAccelerator {
public:
    // 0: the message was consumed.
    virtual LRESULT TranslateAccelerator(MSG* msg) = 0;

protected:
    ~ITranslateAccelerator() = default;
};

} // namespace SkinUI

// CNotifyPump: hands control notifications to member functions through per-class message maps, and to
// the pumps of named virtual windows.
#pragma once

#include "engine/core/StdStringPtrMap.h"
#include "engine/core/UIString.h"
#include "engine/manager/UIEvents.h"

namespace SkinUI {

class CNotifyPump;

// How a map entry calls its handler; 0 ends an entry table.
enum UI_SIGNATURE : UINT {
    SIGNATURE_END = 0,
    SIGNATURE_WPARAM_LPARAM = 1, // handler(notification.wParam, notification.lParam)
    SIGNATURE_NOTIFY = 2,        // handler(notification)
};

// A handler is kept as a plain function that casts the pump down to the class declaring the member and
// calls the member there. Member pointers converted to the pump's own type would instead call a derived
// class's member through a base-typed object, which the undefined-behaviour sanitizer rejects.
typedef void (*UI_PMSG_NOTIFY)(CNotifyPump* pump, tagTNotifyUI& msg);
typedef void (*UI_PMSG_WPARAM_LPARAM)(CNotifyPump* pump, WPARAM wParam, LPARAM lParam);

// A handler of either signature; the entry's signature says which member is set.
union UI_PMSG {
    UI_PMSG_NOTIFY notify;
    UI_PMSG_WPARAM_LPARAM params;
};

// UI_HandlerThunk<&Class::Member>::Call: the handler function of a member of a pump class.
template <auto member> struct UI_HandlerThunk;
template <class T, void (T::*member)(tagTNotifyUI&)> struct UI_HandlerThunk<member> {
    static void Call(CNotifyPump* pump, tagTNotifyUI& msg) { (static_cast<T*>(pump)->*member)(msg); }
};
template <class T, void (T::*member)(WPARAM, LPARAM)> struct UI_HandlerThunk<member> {
    static void Call(CNotifyPump* pump, WPARAM wParam, LPARAM lParam) {
        (static_cast<T*>(pump)->*member)(wParam, lParam);
    }
};

struct UI_MSGMAP_ENTRY;

struct UI_MSGMAP {
    const UI_MSGMAP* (*baseMapGetter)();
    const UI_MSGMAP_ENTRY* entries;
};

struct UI_MSGMAP_ENTRY {
    CUIString messageType; // the notification type, e.g. "click"
    CUIString controlName; // the sender's name; empty: any sender
    UINT signature;
    UI_PMSG handler;
};

// In the class body of a pump class that has its own map.
#define UI_DECLARE_MESSAGE_MAP()                                                                             \
public:                                                                                                      \
    static const ::SkinUI::UI_MSGMAP messageMap;                                                             \
    static const ::SkinUI::UI_MSGMAP* _GetBaseMessageMap();                                                  \
    const ::SkinUI::UI_MSGMAP* GetMessageMap() const override;                                               \
                                                                                                             \
private:                                                                                                     \
    static const ::SkinUI::UI_MSGMAP_ENTRY _messageEntries[];

// In one source file: the map of `theClass`, whose notifications not in it go to the map of `baseClass`.
#define UI_BEGIN_MESSAGE_MAP(theClass, baseClass)                                                            \
    const ::SkinUI::UI_MSGMAP* theClass::_GetBaseMessageMap() {                                              \
        return &baseClass::messageMap;                                                                       \
    }                                                                                                        \
    const ::SkinUI::UI_MSGMAP* theClass::GetMessageMap() const {                                             \
        return &theClass::messageMap;                                                                        \
    }                                                                                                        \
    const ::SkinUI::UI_MSGMAP theClass::messageMap = {&theClass::_GetBaseMessageMap,                         \
                                                      &theClass::_messageEntries[0]};                        \
    const ::SkinUI::UI_MSGMAP_ENTRY theClass::_messageEntries[] = {

// `type` from any sender: handler(tagTNotifyUI&).
#define UI_ON_MSGTYPE(type, memberFxn)                                                                       \
    {UITEXT(type),                                                                                           \
     UITEXT(""),                                                                                             \
     ::SkinUI::SIGNATURE_NOTIFY,                                                                             \
     {.notify = &::SkinUI::UI_HandlerThunk<&memberFxn>::Call}},

// `type` from the control named `name`: handler(tagTNotifyUI&).
#define UI_ON_MSGTYPE_CTRNAME(type, name, memberFxn)                                                         \
    {UITEXT(type),                                                                                           \
     UITEXT(name),                                                                                           \
     ::SkinUI::SIGNATURE_NOTIFY,                                                                             \
     {.notify = &::SkinUI::UI_HandlerThunk<&memberFxn>::Call}},

// `type` from the control named `name` (empty: any): handler(WPARAM, LPARAM) with the notification's values.
#define UI_ON_MSGTYPE_PARAMS(type, name, memberFxn)                                                          \
    {UITEXT(type),                                                                                           \
     UITEXT(name),                                                                                           \
     ::SkinUI::SIGNATURE_WPARAM_LPARAM,                                                                      \
     {.params = &::SkinUI::UI_HandlerThunk<&memberFxn>::Call}},

#define UI_ON_CLICK_CTRNAME(name, memberFxn) UI_ON_MSGTYPE_CTRNAME("click", name, memberFxn)

#define UI_END_MESSAGE_MAP()                                                                                 \
    {                                                                                                        \
        UITEXT(""), UITEXT(""), ::SkinUI::SIGNATURE_END, {                                                   \
            .notify = nullptr                                                                                \
        }                                                                                                    \
    }                                                                                                        \
    }                                                                                                        \
    ;

class CNotifyPump {
public:
    CNotifyPump() = default;
    CNotifyPump(const CNotifyPump&) = delete;
    CNotifyPump& operator=(const CNotifyPump&) = delete;
    virtual ~CNotifyPump() = default;

    // A pump for the controls of the virtual window `name`; false when the name is taken. Not owned.
    bool AddVirtualWnd(CUIString name, CNotifyPump* pump);
    bool RemoveVirtualWnd(CUIString name);
    void NotifyPump(tagTNotifyUI& msg);
    // True when a handler of this pump's maps ran.
    bool LoopDispatch(tagTNotifyUI& msg);

    static const UI_MSGMAP messageMap;
    static const UI_MSGMAP* _GetBaseMessageMap();
    virtual const UI_MSGMAP* GetMessageMap() const;

private:
    static const UI_MSGMAP_ENTRY _messageEntries[];

    CStdStringPtrMap virtualWindows;
};

} // namespace SkinUI

// CPaintManagerUI: notifications from controls to the window's listeners, at once or queued for the next
// message.
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"

#include <new>

namespace SkinUI {

void CPaintManagerUI::SendNotify(tagTNotifyUI& msg, bool async) {
    msg.mousePoint = lastMousePoint;
    msg.timestamp = ::GetTickCount();
    if (usedVirtualWindows)
        msg.virtualWindow = msg.sender != nullptr ? msg.sender->GetVirtualWnd() : CUIString();
    if (!async) {
        Deliver(msg);
        return;
    }
    tagTNotifyUI* queued = new (std::nothrow) tagTNotifyUI(msg);
    if (queued == nullptr)
        return;
    if (!asyncNotify.Add(queued))
        delete queued;
}

void CPaintManagerUI::SendNotify(CControlUI* control, LPCWSTR type, WPARAM wParam, LPARAM lParam,
                                 bool async) {
    tagTNotifyUI msg;
    msg.sender = control;
    msg.type = type;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, async);
}

void CPaintManagerUI::Deliver(tagTNotifyUI& msg) {
    if (msg.sender != nullptr && msg.sender->notifyHandlers)
        msg.sender->notifyHandlers(&msg);
    // Listeners may add or remove listeners while they are told: every listener registered when the
    // delivery started hears it once, unless it was removed before its turn; newcomers wait for the next.
    const CStdPtrArray listeners(notifiers);
    for (int i = 0; i < listeners.GetSize(); ++i) {
        INotifyUI* listener = static_cast<INotifyUI*>(listeners[i]);
        if (StillListed(notifiers, listener))
            listener->Notify(msg);
    }
}

void CPaintManagerUI::DeliverQueuedNotifications() {
    while (!asyncNotify.IsEmpty()) {
        tagTNotifyUI* queued = static_cast<tagTNotifyUI*>(asyncNotify[0]);
        asyncNotify.Remove(0);
        Deliver(*queued);
        delete queued;
    }
}

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    return notifiers.Add(notifier);
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
    const int index = notifiers.Find(notifier);
    if (index < 0)
        return false;
    return notifiers.Remove(index);
}

void CPaintManagerUI::UsedVirtualWnd(bool used) {
    usedVirtualWindows = used;
}

} // namespace SkinUI

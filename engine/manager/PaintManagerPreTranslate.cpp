// CPaintManagerUI: what queued messages pass before they are dispatched: accelerators, pre-message
// filters, Tab between controls, Alt shortcuts; and the manager's own message loop.
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"

namespace SkinUI {

// Decides for each queued message whether a manager consumes it before normal dispatch.
// MessageLoop hands every message to this method, which picks managers from m_aPreMessages by
// window, asks their accelerator translators first and then PreMessageHandler, where the
// registered filters go before the built-in keys. A true result means the message must not be
// dispatched. For a top-level window the first manager with that window decides alone; for a child
// window only an accelerator stops the message, as the handler's answer is not used. Lists are
// copied before callbacks run, and StillListed is checked before each copied pointer is used.
bool CPaintManagerUI::TranslateMessage(const LPMSG msg) {
    if (msg == nullptr)
        return false;
    const LONG style = ::GetWindowLongW(msg->hwnd, GWL_STYLE);
    if ((style & WS_CHILD) == 0) {
        for (int i = 0; i < m_aPreMessages.GetSize(); ++i) {
            CPaintManagerUI* manager = static_cast<CPaintManagerUI*>(m_aPreMessages[i]);
            if (manager->GetPaintWindow() != msg->hwnd)
                continue;
            if (manager->TranslateAcceleratorW(msg))
                return true;
            LRESULT result = 0;
            return manager->PreMessageHandler(msg->message, msg->wParam, msg->lParam, result);
        }
        return false;
    }
    // A child window's message goes to every manager whose window is the child or one of its ancestors,
    // once per manager however many levels lie between them. Handlers may destroy managers on the way.
    const CStdPtrArray managers(m_aPreMessages);
    for (int i = 0; i < managers.GetSize(); ++i) {
        CPaintManagerUI* manager = static_cast<CPaintManagerUI*>(managers[i]);
        if (!StillListed(m_aPreMessages, manager))
            continue;
        const HWND window = manager->GetPaintWindow();
        bool related = msg->hwnd == window;
        // GetParent gives the owner for an owned popup, so the climb can pass from a popup to the
        // window that owns it.
        for (HWND ancestor = ::GetParent(msg->hwnd); !related && ancestor != NULL;
             ancestor = ::GetParent(ancestor))
            related = ancestor == window;
        if (!related)
            continue;
        if (manager->TranslateAcceleratorW(msg))
            return true;
        LRESULT result = 0;
        manager->PreMessageHandler(msg->message, msg->wParam, msg->lParam, result);
    }
    return false;
}

bool CPaintManagerUI::TranslateAcceleratorW(LPMSG msg) {
    const CStdPtrArray translators(translateAccelerators);
    for (int i = 0; i < translators.GetSize(); ++i) {
        ITranslateAccelerator* translator = static_cast<ITranslateAccelerator*>(translators[i]);
        // Here 0 means the translator took the message, the reverse of a bool; the first one to
        // answer 0 ends the search.
        if (StillListed(translateAccelerators, translator) && translator->TranslateAccelerator(msg) == 0)
            return true;
    }
    return false;
}

bool CPaintManagerUI::PreMessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
    const CStdPtrArray filters(preMessageFilters);
    for (int i = 0; i < filters.GetSize(); ++i) {
        IMessageFilterUI* filter = static_cast<IMessageFilterUI*>(filters[i]);
        if (!StillListed(preMessageFilters, filter))
            continue;
        // Reset for each filter, so one that leaves the flag alone counts as not having handled
        // the message.
        bool handled = false;
        filter->MessageHandler(message, wParam, lParam, handled);
        if (handled)
            return true;
    }
    switch (message) {
    case WM_KEYDOWN:
        // GetKeyState is negative while Shift is down, so plain Tab passes true below and
        // Shift+Tab passes false.
        if (wParam != VK_TAB)
            return false;
        // A rich edit that wants Tab would keep it; that control is not part of this build, so Tab always
        // moves the focus, also when no control has it.
        SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
        return true;
    case WM_SYSKEYDOWN:
        if (focus != nullptr)
            SendEvent(focus, EventSysKey, lastMousePoint, 0, 0, CurrentKeyState(),
                      static_cast<WCHAR>(LOWORD(wParam)));
        // Not consumed, even when the focused control got the event: the loop must still translate
        // this key press, which is what produces the WM_SYSCHAR handled below.
        return false;
    case WM_SYSCHAR: {
        if (root == nullptr)
            return false;
        WCHAR character = static_cast<WCHAR>(wParam);
        // Only a to z are folded, so Alt+s arrives as 115 and is searched as 83, 'S'; digits and
        // accented letters are searched as they come.
        if (character >= 'a' && character <= 'z')
            character = static_cast<WCHAR>(character - 'a' + 'A');
        ShortcutSearchState state = {character, false};
        CControlUI* control =
            root->FindControl(__FindControlFromShortcut, &state,
                              FINDFLAG_ENABLED | FINDFLAG_LAST_CHILD_FIRST | FINDFLAG_SELF_FIRST);
        // Without a match the message goes on to the window, so system uses of Alt, such as menu
        // mnemonics, keep working.
        if (control == nullptr)
            return false;
        control->SetFocus();
        control->Activate();
        return true;
    }
    default:
        return false;
    }
}

void CPaintManagerUI::MessageLoop() {
    MSG msg = {};
    // GetMessageW returns 0 for WM_QUIT and -1 on failure; comparing with > 0 ends the loop for
    // both.
    while (::GetMessageW(&msg, NULL, 0, 0) > 0) {
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) {
    return preMessageFilters.Add(filter);
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) {
    const int index = preMessageFilters.Find(filter);
    // An unregistered filter changes nothing and gives false. The filter object itself is not
    // deleted here.
    if (index < 0)
        return false;
    return preMessageFilters.Remove(index);
}

bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* translator) {
    return translateAccelerators.Add(translator);
}

bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* translator) {
    const int index = translateAccelerators.Find(translator);
    if (index < 0)
        return false;
    return translateAccelerators.Remove(index);
}

} // namespace SkinUI

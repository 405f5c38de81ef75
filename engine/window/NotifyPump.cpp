// CNotifyPump: notification dispatch through the virtual windows and the chain of message maps.
#include "engine/window/NotifyPump.h"

#include "engine/controls/ControlUI.h"

namespace SkinUI {

const UI_MSGMAP_ENTRY CNotifyPump::_messageEntries[] = {
    {UITEXT(""), UITEXT(""), SIGNATURE_END, {.notify = nullptr}}};
const UI_MSGMAP CNotifyPump::messageMap = {&CNotifyPump::_GetBaseMessageMap,
                                           &CNotifyPump::_messageEntries[0]};

const UI_MSGMAP* CNotifyPump::_GetBaseMessageMap() {
    return nullptr;
}

const UI_MSGMAP* CNotifyPump::GetMessageMap() const {
    return &CNotifyPump::messageMap;
}

namespace {

// Whether `name` is a key of the map. The map's own Find cannot tell a missing key from one stored with
// a null pump.
bool HasKey(const CStdStringPtrMap& map, const CUIString& name) {
    for (int i = 0; i < map.GetSize(); ++i) {
        LPCWSTR key = map.GetAt(i);
        if (key != nullptr && name == key)
            return true;
    }
    return false;
}

} // namespace

bool CNotifyPump::AddVirtualWnd(CUIString name, CNotifyPump* pump) {
    if (HasKey(virtualWindows, name))
        return false;
    return virtualWindows.Insert(name.GetData(), pump);
}

bool CNotifyPump::RemoveVirtualWnd(CUIString name) {
    if (!HasKey(virtualWindows, name))
        return false;
    return virtualWindows.Remove(name.GetData());
}

void CNotifyPump::NotifyPump(tagTNotifyUI& msg) {
    if (!msg.virtualWindow.IsEmpty()) {
        for (int i = 0; i < virtualWindows.GetSize(); ++i) {
            LPCWSTR key = virtualWindows.GetAt(i);
            if (key == nullptr || msg.virtualWindow.CompareNoCase(key) != 0)
                continue;
            auto* pump = static_cast<CNotifyPump*>(virtualWindows.Find(key, false));
            if (pump != nullptr && pump->LoopDispatch(msg))
                return;
        }
    }
    LoopDispatch(msg);
}

bool CNotifyPump::LoopDispatch(tagTNotifyUI& msg) {
    const CUIString senderName = msg.sender != nullptr ? msg.sender->GetName() : CUIString();
    const UI_MSGMAP* map = GetMessageMap();
    while (map != nullptr) {
        const UI_MSGMAP_ENTRY* taken = nullptr;
        const UI_MSGMAP_ENTRY* lastAnySender = nullptr;
        for (const UI_MSGMAP_ENTRY* entry = map->entries; entry->signature != SIGNATURE_END; ++entry) {
            if (entry->messageType != msg.type.GetData())
                continue;
            // An entry without a control name stands for every sender; it must not be taken as the entry
            // naming an unnamed sender, or it would win over a later entry for any sender.
            if (entry->controlName.IsEmpty()) {
                lastAnySender = entry;
            } else if (entry->controlName == senderName.GetData()) {
                taken = entry;
                break;
            }
        }
        if (taken == nullptr)
            taken = lastAnySender;
        if (taken == nullptr) {
            map = map->baseMapGetter != nullptr ? map->baseMapGetter() : nullptr;
            continue;
        }
        switch (taken->signature) {
        case SIGNATURE_WPARAM_LPARAM:
            if (taken->handler.params == nullptr)
                return false;
            taken->handler.params(this, msg.wParam, msg.lParam);
            return true;
        case SIGNATURE_NOTIFY:
            if (taken->handler.notify == nullptr)
                return false;
            taken->handler.notify(this, msg);
            return true;
        default:
            return false;
        }
    }
    return false;
}

} // namespace SkinUI

// Delegates and the event source that owns copies of them.
#include "engine/controls/EventSource.h"

namespace SkinUI {

CDelegateBase::CDelegateBase(void* object, void* fn) : object(object), fn(fn) {}

CDelegateBase::CDelegateBase(const CDelegateBase& other) : object(other.object), fn(other.fn) {}

CDelegateBase::~CDelegateBase() = default;

bool CDelegateBase::Equals(const CDelegateBase& other) const {
    return object == other.object && fn == other.fn;
}

bool CDelegateBase::operator()(void* param) {
    return CallTarget(param);
}

void* CDelegateBase::GetObjectW() const {
    return object;
}

void* CDelegateBase::GetFn() const {
    return fn;
}

// A plain function travels as an untyped pointer; it is turned back into its own type before the call.
CDelegateStatic::CDelegateStatic(Fn fn) : CDelegateBase(nullptr, reinterpret_cast<void*>(fn)) {}

CDelegateBase* CDelegateStatic::MakeCopy() const {
    return new CDelegateStatic(*this);
}

bool CDelegateStatic::CallTarget(void* param) {
    Fn target = reinterpret_cast<Fn>(GetFn());
    return target != nullptr && target(param);
}

CEventSource::~CEventSource() {
    for (int i = 0; i < delegates.GetSize(); ++i)
        delete static_cast<CDelegateBase*>(delegates.GetAt(i));
    delegates.Empty();
}

CEventSource::operator bool() const {
    return delegates.GetSize() > 0;
}

void CEventSource::operator+=(const CDelegateBase& d) {
    for (int i = 0; i < delegates.GetSize(); ++i) {
        const CDelegateBase* held = static_cast<const CDelegateBase*>(delegates.GetAt(i));
        if (held != nullptr && held->Equals(d))
            return;
    }
    CDelegateBase* copy = d.MakeCopy();
    if (copy != nullptr && !delegates.Add(copy))
        delete copy;
}

void CEventSource::operator+=(FnType fn) {
    (*this) += CDelegateStatic(fn);
}

void CEventSource::operator-=(const CDelegateBase& d) {
    for (int i = 0; i < delegates.GetSize(); ++i) {
        CDelegateBase* held = static_cast<CDelegateBase*>(delegates.GetAt(i));
        if (held != nullptr && held->Equals(d)) {
            delegates.Remove(i);
            delete held;
            return;
        }
    }
}

void CEventSource::operator-=(FnType fn) {
    (*this) -= CDelegateStatic(fn);
}

// The list is indexed afresh on every step: a delegate may add or remove delegates while it runs.
bool CEventSource::operator()(void* param) {
    for (int i = 0; i < delegates.GetSize(); ++i) {
        CDelegateBase* d = static_cast<CDelegateBase*>(delegates.GetAt(i));
        if (d != nullptr && !(*d)(param))
            return false;
    }
    return true;
}

} // namespace SkinUI

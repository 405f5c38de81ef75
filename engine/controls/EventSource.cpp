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
    for (int i = 0; i < retired.GetSize(); ++i)
        delete static_cast<CDelegateBase*>(retired.GetAt(i));
    retired.Empty();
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
            if (callDepth == 0 || !retired.Add(held))
                delete held;
            return;
        }
    }
}

void CEventSource::operator-=(FnType fn) {
    (*this) -= CDelegateStatic(fn);
}

// Delegates may add or remove delegates while they run. Every delegate held when the call starts is
// called once, in order, unless it was removed before its turn; delegates added meanwhile wait for the
// next call. Removed ones stay allocated (retired) until the outermost call ends.
bool CEventSource::operator()(void* param) {
    if (delegates.IsEmpty())
        return true;
    const CStdPtrArray snapshot(delegates);
    ++callDepth;
    bool result = true;
    for (int i = 0; i < snapshot.GetSize() && result; ++i) {
        CDelegateBase* d = static_cast<CDelegateBase*>(snapshot.GetAt(i));
        if (d != nullptr && delegates.Find(d) >= 0)
            result = (*d)(param);
    }
    if (--callDepth == 0) {
        for (int i = 0; i < retired.GetSize(); ++i)
            delete static_cast<CDelegateBase*>(retired.GetAt(i));
        retired.Empty();
    }
    return result;
}

} // namespace SkinUI

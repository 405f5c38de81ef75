// A list of callbacks a control fires (init, destroy, size, event, notify): delegates are copied in,
// owned, and called in the order they were added until one returns false.
#pragma once

#include "engine/core/StdPtrArray.h"
#include "engine/core/UIPlatform.h"

namespace SkinUI {

class CDelegateBase {
public:
    CDelegateBase(void* object, void* fn);
    CDelegateBase(const CDelegateBase& other);
    virtual ~CDelegateBase();
    virtual CDelegateBase* MakeCopy() const = 0;
    virtual bool CallTarget(void* param) = 0;

    bool Equals(const CDelegateBase& other) const;
    bool operator()(void* param);
    void* GetObjectW() const;
    void* GetFn() const;

private:
    void* object;
    void* fn;
};

class CDelegateStatic : public CDelegateBase {
public:
    typedef bool (*Fn)(void* param);
    explicit CDelegateStatic(Fn fn);
    CDelegateBase* MakeCopy() const override;
    bool CallTarget(void* param) override;
};

class CEventSource {
public:
    typedef bool (*FnType)(void* param);

    CEventSource() = default;
    ~CEventSource();
    CEventSource(const CEventSource&) = delete;
    CEventSource& operator=(const CEventSource&) = delete;

    explicit operator bool() const;
    void operator+=(const CDelegateBase& d);
    void operator+=(FnType fn);
    void operator-=(const CDelegateBase& d);
    void operator-=(FnType fn);
    bool operator()(void* param);

private:
    CStdPtrArray delegates;
    // While delegates are being called, removed ones are parked here instead of deleted, so that a delegate
    // may remove itself (or the one after it) from inside its own call.
    CStdPtrArray retired;
    int callDepth = 0;
};

} // namespace SkinUI

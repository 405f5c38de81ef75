// Library start and shutdown, and the registry of live objects.
#include "platform/gdiplus/gdiplus_private.h"

#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace skinwin32::gdip {
namespace {

// Counts library starts and maps the address of each registered object to its kind, so that API
// functions can check the handles they receive. This one mutex guards the count, the token counter
// and the map. It is released before each function returns, so it does not cover what a caller
// then does with the object.
std::mutex stateMutex;
unsigned startCount = 0;
ULONG_PTR nextToken = 1;

std::unordered_map<const void*, Kind>& objects() {
    // Allocated on first use and never destroyed, so the map stays usable while other statics are
    // torn down at exit.
    static auto* live = new std::unordered_map<const void*, Kind>;
    return *live;
}

} // namespace

bool started() {
    std::lock_guard<std::mutex> lock(stateMutex);
    return startCount > 0;
}

void register_object(const void* object, Kind kind) {
    std::lock_guard<std::mutex> lock(stateMutex);
    objects()[object] = kind;
}

void unregister_object(const void* object) {
    std::lock_guard<std::mutex> lock(stateMutex);
    objects().erase(object);
}

bool is_live(const void* object, Kind kind) {
    if (!object)
        return false;
    std::lock_guard<std::mutex> lock(stateMutex);
    auto it = objects().find(object);
    // The kind must match too: a live pen asked for as a string format gives false.
    return it != objects().end() && it->second == kind;
}

} // namespace skinwin32::gdip

using namespace skinwin32::gdip;

GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                               GdiplusStartupOutput* output) {
    if (!token || !input)
        return InvalidParameter;
    if (input->GdiplusVersion < 1 || input->GdiplusVersion > 2)
        return UnsupportedGdiplusVersion;
    // Without a background thread the caller must receive the hook pair; ours needs no thread at all.
    if (input->SuppressBackgroundThread && !output)
        return InvalidParameter;
    if (output) {
        output->NotificationHook = nullptr;
        output->NotificationUnhook = nullptr;
    }
    std::lock_guard<std::mutex> lock(stateMutex);
    ++startCount;
    *token = nextToken++;
    return Ok;
}

void WINAPI GdiplusShutdown(ULONG_PTR token) {
    if (!token)
        return;
    std::lock_guard<std::mutex> lock(stateMutex);
    // Without this test an extra shutdown would wrap the unsigned count to a huge value and
    // started would return true.
    if (startCount)
        --startCount;
}

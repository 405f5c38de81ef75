// The kernel object handle table and CloseHandle.
#include "platform/kernel32/kernel32_private.h"
#include "win32/kernel32.h"

#include <mutex>
#include <unistd.h>
#include <vector>

namespace skinwin32::kernel32 {

namespace {
struct Slot {
    bool used = false;
    ObjectKind kind = ObjectKind::File;
    FileObject file;
};

// Guards every use of the table. table() and slot_index do not lock, so their callers must already
// hold this.
std::mutex tableLock;
std::vector<Slot>& table() {
    static std::vector<Slot>* slots = new std::vector<Slot>; // outlives exit handlers that close handles
    return *slots;
}

// Slot i has handle value (i + 1) * 4.
bool slot_index(HANDLE handle, size_t& index) {
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    // Handle 8 gives 8 / 4 = 2 and so index 1, valid only if the table has at least two slots.
    // Null and values that are not multiples of 4 fail first.
    if (value == 0 || value % 4 != 0 || value / 4 > table().size())
        return false;
    index = value / 4 - 1;
    return table()[index].used;
}
} // namespace

HANDLE add_file_handle(const FileObject& file) {
    std::lock_guard<std::mutex> guard(tableLock);
    std::vector<Slot>& slots = table();
    size_t index = 0;
    // The lowest free slot is reused, so a closed handle's value can come back for another file;
    // callers must drop it after CloseHandle.
    while (index < slots.size() && slots[index].used)
        ++index;
    if (index == slots.size())
        slots.emplace_back();
    slots[index] = {true, ObjectKind::File, file};
    return reinterpret_cast<HANDLE>((index + 1) * 4);
}

bool lookup_file_handle(HANDLE handle, FileObject& file) {
    std::lock_guard<std::mutex> guard(tableLock);
    size_t index;
    if (!slot_index(handle, index) || table()[index].kind != ObjectKind::File) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    file = table()[index].file;
    return true;
}

} // namespace skinwin32::kernel32

using namespace skinwin32::kernel32;

BOOL WINAPI CloseHandle(HANDLE object) {
    // The pseudo handle of the current process (the same value as INVALID_HANDLE_VALUE) closes as a no-op.
    if (object == INVALID_HANDLE_VALUE)
        return TRUE;
    int fd = -1;
    {
        std::lock_guard<std::mutex> guard(tableLock);
        size_t index;
        if (!slot_index(object, index)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The descriptor is taken out and the slot cleared under the lock, before close. No lookup
        // can then find a descriptor number the host may already have reused, and a slow close
        // does not hold up other threads.
        fd = table()[index].file.fd;
        table()[index] = Slot{};
    }
    if (fd >= 0)
        close(fd);
    return TRUE;
}

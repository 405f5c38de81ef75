// Private helpers of our kernel32: the table of kernel object handles and host path conversion.
#pragma once
#include "platform/common/fixme.h"
#include "win32/types.h"

#include <string>

namespace skinwin32::kernel32 {

enum class ObjectKind { File };

struct FileObject {
    int fd = -1;
    bool canRead = false;
    bool canWrite = false;
};

// Handle values are small multiples of 4, as on Windows, and never null or INVALID_HANDLE_VALUE.
HANDLE add_file_handle(const FileObject& file);
// Copies the file object out; false (and ERROR_INVALID_HANDLE) for anything that is not an open file.
bool lookup_file_handle(HANDLE handle, FileObject& file);

// A Win32 path as the host sees it: UTF-8, backslashes read as slashes.
std::string host_path(LPCWSTR path);
// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND for a missing `path`, as Windows tells them apart: the
// file is missing when its folder exists.
DWORD missing_file_error(const std::string& path);
// The Win32 error for an errno of a file-system call on `path`.
DWORD file_error_from_errno(int error, const std::string& path);

#define KERNEL32_FIXME_ONCE(what) SKINWIN32_FIXME_ONCE("kernel32", what)

} // namespace skinwin32::kernel32

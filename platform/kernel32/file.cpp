// Files by name: CreateFileW and the reads, writes and queries on the handles it returns.
//
// Share modes are accepted but not enforced: the host has no mandatory locking, so every open succeeds
// as if all sharing had been granted; the engine only ever opens files for shared reading.
#include "platform/common/utf_convert.h"
#include "platform/kernel32/kernel32_private.h"
#include "win32/kernel32.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace skinwin32::kernel32 {

namespace {
constexpr DWORD kGenericAll = 0x10000000u;
constexpr DWORD kFileReadData = 0x0001u;
constexpr DWORD kFileWriteData = 0x0002u;
constexpr DWORD kFileAppendData = 0x0004u;
constexpr DWORD kErrorTooManyOpenFiles = 4;
constexpr DWORD kErrorNoAccess = 998;
} // namespace

std::string host_path(LPCWSTR path) {
    std::string text = to_host_path(path);
    // The swap runs on the converted text, not on the wide input. In UTF-8 a backslash byte never
    // occurs inside a longer sequence, so going byte by byte cannot damage other characters:
    // `skins\main.xml` becomes `skins/main.xml`.
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

// Looks at the parent folder only. For `a/b/c.txt` it checks `a/b`: if that is a folder the file
// is what is missing, otherwise the path is. A bare name is relative to the current directory, so
// it counts as a missing file without a check.
DWORD missing_file_error(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ERROR_FILE_NOT_FOUND;
    // For `/x` the slash is at index 0 and the substring would be empty, which stat cannot
    // resolve, so the root is named explicitly.
    std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                     : ERROR_PATH_NOT_FOUND;
}

// The errno value comes in as an argument because the stat in missing_file_error may overwrite the
// global one. Only ENOENT needs that second look at the disk; codes without a case of their own
// become ERROR_ACCESS_DENIED.
DWORD file_error_from_errno(int error, const std::string& path) {
    switch (error) {
    case ENOENT:
        return missing_file_error(path);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE:
        return kErrorTooManyOpenFiles;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

} // namespace skinwin32::kernel32

using namespace skinwin32::kernel32;

HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                          DWORD creationDisposition, DWORD, HANDLE) {
    if (!fileName || !fileName[0]) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Generic and specific rights both count, and kGenericAll sets both flags. Access 0 leaves
    // both false: the file is still opened O_RDONLY, so its size can be queried, but ReadFile and
    // WriteFile refuse the handle.
    bool wantRead = desiredAccess & (GENERIC_READ | kGenericAll | kFileReadData);
    bool wantWrite = desiredAccess & (GENERIC_WRITE | kGenericAll | kFileWriteData | kFileAppendData);
    int flags = O_CLOEXEC | (wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY);
    switch (creationDisposition) {
    case CREATE_NEW:
        // O_EXCL makes open fail with EEXIST when the name is taken, which reaches the caller as
        // ERROR_FILE_EXISTS.
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        // Refused before the file is opened, so a request without write access leaves its contents
        // alone.
        if (!wantWrite) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = host_path(fileName);

    // The *_ALWAYS dispositions report whether the file was there already.
    bool existed = false;
    // This has to be asked before open, since O_CREAT would make the file exist in either case.
    if (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS) {
        struct stat before {};
        existed = stat(path.c_str(), &before) == 0;
    }
    // Without O_NONBLOCK, opening a FIFO waits for its other end, for ever when none comes; it changes
    // nothing for a regular file, and nothing else is kept.
    int fd;
    // A signal can interrupt open before it finishes, so EINTR means try again, not failure. The
    // process umask still reduces the 0666 mode of a new file.
    do {
        fd = open(path.c_str(), flags | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetLastError(file_error_from_errno(errno, path));
        return INVALID_HANDLE_VALUE;
    }
    // Only regular files are files here. Folders open only with backup semantics on Windows, which nothing
    // here asks for; FIFOs, sockets and devices have no Windows counterpart reachable by a file name, and
    // reading one could block or never end.
    struct stat info {};
    // Testing the descriptor, not the path, checks the very object that was opened. A folder can
    // be opened read-only on the host, so it is turned away here; opened for writing it fails in
    // open and ends in the same error.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int status = fcntl(fd, F_GETFL);
    if (status != -1)
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    // From here the handle table owns the descriptor, and CloseHandle is what closes it.
    HANDLE handle = add_file_handle({fd, wantRead, wantWrite});
    if (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS)
        SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped) {
    // Cleared before any check, so a call refused early reports zero bytes and not whatever the
    // caller's variable held.
    if (bytesRead)
        *bytesRead = 0;
    FileObject object;
    if (!lookup_file_handle(file, object))
        return FALSE;
    if (overlapped) {
        KERNEL32_FIXME_ONCE("ReadFile: overlapped reads are not supported");
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!object.canRead) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A null buffer is accepted for a zero-byte request, which skips the loop below and succeeds.
    if (!buffer && bytesToRead) {
        SetLastError(kErrorNoAccess);
        return FALSE;
    }
    DWORD done = 0;
    // One read may return less than asked, so it repeats until the request is filled or the file
    // ends. Asking for 10 bytes may take a read of 6 and one of 4; if the second returns 0, the
    // call succeeds with 6.
    while (done < bytesToRead) {
        ssize_t n = read(object.fd, static_cast<char*>(buffer) + done, bytesToRead - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Bytes from earlier rounds are already in the buffer and the file position has moved
            // past them, so they are reported even though the call fails.
            if (bytesRead)
                *bytesRead = done;
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (n == 0)
            break; // end of file: success with what was read
        done += static_cast<DWORD>(n);
    }
    if (bytesRead)
        *bytesRead = done;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped) {
    if (bytesWritten)
        *bytesWritten = 0;
    FileObject object;
    if (!lookup_file_handle(file, object))
        return FALSE;
    if (overlapped) {
        KERNEL32_FIXME_ONCE("WriteFile: overlapped writes are not supported");
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!object.canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!buffer && bytesToWrite) {
        SetLastError(kErrorNoAccess);
        return FALSE;
    }
    DWORD done = 0;
    // Like the loop in ReadFile, this continues after a short write from the first unwritten byte.
    // On failure the caller learns how much had already gone out.
    while (done < bytesToWrite) {
        ssize_t n = write(object.fd, static_cast<const char*>(buffer) + done, bytesToWrite - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (bytesWritten)
                *bytesWritten = done;
            SetLastError(errno == ENOSPC ? 112 /* ERROR_DISK_FULL */ : ERROR_ACCESS_DENIED);
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten)
        *bytesWritten = done;
    return TRUE;
}

BOOL WINAPI GetFileSizeEx(HANDLE file, PLARGE_INTEGER fileSize) {
    // Neither canRead nor canWrite is checked, so a handle opened with no access rights can still
    // be asked for its size.
    FileObject object;
    if (!lookup_file_handle(file, object))
        return FALSE;
    if (!fileSize) {
        SetLastError(kErrorNoAccess);
        return FALSE;
    }
    struct stat info {};
    if (fstat(object.fd, &info) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    fileSize->QuadPart = static_cast<LONGLONG>(info.st_size);
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size))
        return INVALID_FILE_SIZE;
    // A file of 5 GiB is 0x140000000 bytes: the high part is 1 and the low part 0x40000000.
    // Without fileSizeHigh the caller gets the low part alone.
    if (fileSizeHigh)
        *fileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(size.QuadPart) >> 32);
    DWORD low = static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF);
    // A low part that looks like the failure value is told apart by the last error.
    if (low == INVALID_FILE_SIZE)
        SetLastError(ERROR_SUCCESS);
    return low;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR fileName) {
    if (!fileName || !fileName[0]) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string path = host_path(fileName);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        SetLastError(file_error_from_errno(errno, path));
        return INVALID_FILE_ATTRIBUTES;
    }
    // Tested before the write bit, so a write-protected folder is reported as a folder and not as
    // a read-only file.
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    // Looks at the owner's write bit only, not at whether this process may write to the file.
    return (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

BOOL WINAPI DeleteFileW(LPCWSTR fileName) {
    if (!fileName || !fileName[0]) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string path = host_path(fileName);
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a folder passes this test and unlink
    // removes the link itself. If lstat fails, unlink is still tried and supplies the error.
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(path.c_str()) != 0) {
        SetLastError(file_error_from_errno(errno, path));
        return FALSE;
    }
    return TRUE;
}

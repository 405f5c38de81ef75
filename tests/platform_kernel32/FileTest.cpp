// Files through CreateFileW: shared reading, sizes, reads at the end, and the error codes of the ways an
// open fails. Files are made with the C library in a folder below the current one and opened by a
// relative name with a backslash, which both Windows and our layer read as a separator.
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Serves both as a last error and as the starting value of output counts, so that an expected 0
// must have been written by the call.
constexpr DWORD kSentinel = 0xdeadbeef;
// Holds a line ending and a zero byte, so a read that translated text or stopped at a zero would
// not match.
const char kContents[] = "skin package bytes\r\n\x00\x01\x02 end";
// 27 bytes, without the literal's terminator. It is taken with sizeof because strlen would stop at
// the zero byte after the line ending.
constexpr DWORD kSize = sizeof kContents - 1;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An interrupted run may have left the folder behind, so it is cleared before being made
        // afresh. The name is relative and the same for each test, so runs going on at the same
        // time need separate current folders.
        std::filesystem::remove_all("k32files");
        std::filesystem::create_directories("k32files/sub");
        // Binary mode matters on Windows, where text mode would write the \n as \r\n and make the
        // file one byte longer than kSize.
        FILE* file = fopen("k32files/data.bin", "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(fwrite(kContents, 1, kSize, file), kSize);
        fclose(file);
    }
    void TearDown() override { std::filesystem::remove_all("k32files"); }

    // Lets other readers in but no writers, so a second handle can be opened this way while the
    // first is still open. The file must exist already.
    static HANDLE open_shared(const WCHAR* name) {
        return CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    }
};

TEST_F(FileTest, CreateFile_SharedRead_TwoHandlesReadTheWholeFile) {
    HANDLE first = open_shared(UITEXT("k32files\\data.bin"));
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // Opened while the first handle is still in use, and with a forward slash, so both separators
    // must lead to the same file.
    HANDLE second = open_shared(UITEXT("k32files/data.bin"));
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_NE(first, second);

    // Each handle has its own read position: the second must still deliver the whole file after
    // the first has reached the end.
    for (HANDLE handle : {first, second}) {
        DWORD high = kSentinel;
        EXPECT_EQ(GetFileSize(handle, &high), kSize);
        EXPECT_EQ(high, 0u);
        LARGE_INTEGER size{};
        ASSERT_TRUE(GetFileSizeEx(handle, &size));
        EXPECT_EQ(size.QuadPart, static_cast<LONGLONG>(kSize));

        char buffer[64] = {};
        DWORD read = kSentinel;
        // The buffer is larger than the file's 27 bytes, so a single read must return them all and
        // report the shorter count.
        ASSERT_TRUE(ReadFile(handle, buffer, sizeof buffer, &read, nullptr));
        ASSERT_EQ(read, kSize);
        EXPECT_EQ(std::string(buffer, read), std::string(kContents, kSize));
        // At the end: success with nothing read.
        read = kSentinel;
        EXPECT_TRUE(ReadFile(handle, buffer, sizeof buffer, &read, nullptr));
        EXPECT_EQ(read, 0u);
    }
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(CloseHandle(second));
}

TEST_F(FileTest, CreateFile_Failures_ReportWhyTheyFailed) {
    // A missing last part of the name is a file not found, while a missing folder, or a file
    // standing where a folder should be, is a path not found. Opening a folder as a file is
    // denied, and 0 is not one of the dispositions.
    struct Case {
        const WCHAR* name;
        DWORD disposition;
        DWORD error;
    } cases[] = {
        {UITEXT("k32files\\missing.bin"), OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {UITEXT("k32files\\nofolder\\data.bin"), OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {UITEXT("k32files\\data.bin\\data.bin"), OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {UITEXT(""), OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {UITEXT("k32files\\sub"), OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {UITEXT("k32files\\data.bin"), CREATE_NEW, ERROR_FILE_EXISTS},
        {UITEXT("k32files\\data.bin"), 0, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        HANDLE handle =
            CreateFileW(c.name, GENERIC_READ, FILE_SHARE_READ, nullptr, c.disposition, 0, nullptr);
        // Rows have no names, so a failure is reported by its index in the table, counted from 0.
        EXPECT_EQ(handle, INVALID_HANDLE_VALUE) << "case " << (&c - cases);
        EXPECT_EQ(GetLastError(), c.error) << "case " << (&c - cases);
        // Reached with a valid handle only when the expectation above has failed; closing it keeps
        // the file from staying open when TearDown deletes the folder.
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
}

TEST_F(FileTest, CreateFile_CreateAlways_WritesAndTellsWhetherTheFileExisted) {
    const char text[] = "written";
    // The first pass creates the file and the second replaces it. Both succeed, and only the last
    // error tells them apart, so a new file must also change the sentinel to ERROR_SUCCESS.
    for (DWORD expectedError : {DWORD(ERROR_SUCCESS), DWORD(ERROR_ALREADY_EXISTS)}) {
        SetLastError(kSentinel);
        HANDLE handle = CreateFileW(UITEXT("k32files\\sub\\out.txt"), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), expectedError);
        DWORD written = 0;
        // 7 is the length of the word without its terminator.
        EXPECT_TRUE(WriteFile(handle, text, 7, &written, nullptr));
        EXPECT_EQ(written, 7u);
        // Opened for writing only: reading is refused.
        char buffer[8];
        DWORD read = kSentinel;
        SetLastError(kSentinel);
        EXPECT_FALSE(ReadFile(handle, buffer, sizeof buffer, &read, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        // A refused read still sets the count, to 0, so a caller that looks only at the count sees
        // no data.
        EXPECT_EQ(read, 0u);
        // The handle shares nothing, so it must be closed before the next pass or the read below
        // can open the file again.
        EXPECT_TRUE(CloseHandle(handle));
    }
    HANDLE handle = open_shared(UITEXT("k32files\\sub\\out.txt"));
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(handle, nullptr), 7u); // truncated by the second CREATE_ALWAYS
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_TRUE(DeleteFileW(UITEXT("k32files\\sub\\out.txt")));
    SetLastError(kSentinel);
    // The second deletion has to fail, which shows that the first one really removed the name.
    EXPECT_FALSE(DeleteFileW(UITEXT("k32files\\sub\\out.txt")));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileTest, Handles_NullClosedOrForeign_AreRejected) {
    HANDLE closed = open_shared(UITEXT("k32files\\data.bin"));
    ASSERT_NE(closed, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(closed));

    // A null handle, one already closed and a made-up value. Nothing is opened between the close
    // above and this loop, so the closed handle's value cannot have been given to a new object.
    for (HANDLE handle : {HANDLE(nullptr), closed, HANDLE(reinterpret_cast<void*>(0x7ff0))}) {
        char buffer[4];
        DWORD read = kSentinel;
        SetLastError(kSentinel);
        EXPECT_FALSE(ReadFile(handle, buffer, sizeof buffer, &read, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        SetLastError(kSentinel);
        // INVALID_FILE_SIZE can also be the low half of a real size, so the last error is needed
        // to tell that this is a failure.
        EXPECT_EQ(GetFileSize(handle, nullptr), INVALID_FILE_SIZE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        SetLastError(kSentinel);
        EXPECT_FALSE(CloseHandle(handle));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

TEST_F(FileTest, GetFileAttributes_TellsFoldersFromFilesAndMissingNames) {
    EXPECT_TRUE(GetFileAttributesW(UITEXT("k32files\\sub")) & FILE_ATTRIBUTE_DIRECTORY);
    DWORD file = GetFileAttributesW(UITEXT("k32files\\data.bin"));
    // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit included, so it is ruled out before
    // that bit is tested.
    EXPECT_NE(file, INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(file & FILE_ATTRIBUTE_DIRECTORY);
    SetLastError(kSentinel);
    EXPECT_EQ(GetFileAttributesW(UITEXT("k32files\\none")), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

#ifndef _WIN32
// A name the engine is given for an image may be anything the host file system holds. Only regular files
// open: a FIFO must not wait for a writer (for ever, when none comes), and a device is not a file.
TEST_F(FileTest, CreateFile_NotARegularFile_FailsAtOnce) {
    // Its owner may read and write it, so a refusal below comes from the kind of file and not from
    // its permissions.
    ASSERT_EQ(mkfifo("k32files/fifo", 0600), 0);
    struct Case {
        const WCHAR* name;
        DWORD access;
    } cases[] = {
        {UITEXT("k32files\\fifo"), GENERIC_READ},
        {UITEXT("k32files/fifo"), GENERIC_READ | GENERIC_WRITE},
        {UITEXT("/dev/null"), GENERIC_READ},
        {UITEXT("/dev/zero"), GENERIC_READ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // The open runs on its own thread so that one that blocks can be noticed after a time
        // limit instead of hanging the test.
        auto opened = std::async(std::launch::async, [&c] {
            SetLastError(kSentinel);
            HANDLE handle =
                CreateFileW(c.name, c.access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            // The last error belongs to the calling thread, so it is read here and handed back
            // with the handle.
            return std::make_pair(handle, GetLastError());
        });
        // The future's destructor waits for its thread, so merely leaving the test here would
        // hang; the blocked open has to be released first.
        if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Give the blocked open its writer so that the thread can end, then fail.
            int writer = open("k32files/fifo", O_WRONLY | O_NONBLOCK);
            auto [handle, error] = opened.get();
            if (handle != INVALID_HANDLE_VALUE)
                CloseHandle(handle);
            // A non-blocking open for writing fails when no reader has the FIFO open, so there may
            // be no descriptor to close.
            if (writer >= 0)
                close(writer);
            FAIL() << "CreateFileW waited for a writer";
        }
        auto [handle, error] = opened.get();
        EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    // A regular file still opens, reads and reports its size as before.
    HANDLE handle = open_shared(UITEXT("k32files\\data.bin"));
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    char buffer[64] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(handle, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, kSize);
    EXPECT_TRUE(CloseHandle(handle));
}
#endif

} // namespace

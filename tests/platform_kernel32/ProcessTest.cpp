// Module file name, current directory, dynamic libraries, clocks and process identity.
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// None of the calls below is expected to leave this value as the last error, so when a test finds
// its expected code afterwards, the call under test must have stored it.
constexpr DWORD kSentinel = 0xdeadbeef;
using Text = std::basic_string<WCHAR>;

// Takes the text's length from the returned count, not from the terminator, so path.size() in the
// tests below is the very number the call reported.
Text module_file_name() {
    WCHAR buffer[1024] = {};
    DWORD length = GetModuleFileNameW(nullptr, buffer, 1024);
    return Text(buffer, length);
}

// The size check has to come first: with a text shorter than the tail, the unsigned subtraction
// would wrap around to a huge start position.
bool ends_with(const Text& text, const Text& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ModuleFileName, NamesThisExecutable) {
    Text path = module_file_name();
    EXPECT_TRUE(ends_with(path, UITEXT("test_platform_kernel32")) ||
                ends_with(path, UITEXT("test_platform_kernel32.exe")));
    // The folder part is what the engine cuts off as its instance path.
    EXPECT_NE(path.find_last_of(UITEXT("\\/")), Text::npos);

    WCHAR buffer[1024] = {};
    // The executable's explicit module handle must lead to the same path as the null handle used
    // by module_file_name.
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), buffer, 1024), path.size());
    EXPECT_EQ(Text(buffer), path);
}

TEST(ModuleFileName, TooSmallBuffer_TruncatesWithTerminatorAndSaysSo) {
    Text path = module_file_name();
    ASSERT_GT(path.size(), 4u);
    // The length without terminator, so a buffer of this size is one character short: a path of 20
    // characters needs 21 and is offered 20.
    const DWORD size = static_cast<DWORD>(path.size());

    WCHAR buffer[1024];
    std::fill(std::begin(buffer), std::end(buffer), WCHAR('#'));
    SetLastError(kSentinel);
    // The cut name and the complete one at the end of this test return the same number, so the
    // last error is what tells them apart here.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, size), size);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(Text(buffer, size - 1), path.substr(0, size - 1));
#ifdef _WIN32
    // Windows since Vista terminates the truncated name; Wine keeps the older rule of filling the whole
    // buffer without a terminator. Either way nothing lands past the buffer.
    EXPECT_TRUE(buffer[size - 1] == 0 || buffer[size - 1] == path[size - 1]);
#else
    EXPECT_EQ(buffer[size - 1], 0);
#endif
    // The array is larger than the size passed on, and the '#' fill makes a write just past that
    // size visible.
    EXPECT_EQ(buffer[size], WCHAR('#'));

    std::fill(std::begin(buffer), std::end(buffer), WCHAR('#'));
    // One more character makes room for the terminator, and the returned length still leaves the
    // terminator out.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, size + 1), size);
    EXPECT_EQ(Text(buffer), path);
}

TEST(CurrentDirectory, SetAndGetRoundTrip) {
    WCHAR original[1024];
    DWORD length = GetCurrentDirectoryW(1024, original);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, 1024u);
    // Too small: the size needed, terminator included, and nothing written.
    WCHAR tiny[2] = {WCHAR('#'), WCHAR('#')};
    EXPECT_EQ(GetCurrentDirectoryW(2, tiny), length + 1);
    EXPECT_EQ(GetCurrentDirectoryW(0, nullptr), length + 1);

    // The relative name is created under the original directory, so this has to happen before the
    // switch.
    std::filesystem::create_directories("k32cwd/inner folder");
    ASSERT_TRUE(SetCurrentDirectoryW(UITEXT("k32cwd\\inner folder")));
    WCHAR inside[1024];
    DWORD insideLength = GetCurrentDirectoryW(1024, inside);
    EXPECT_TRUE(ends_with(Text(inside, insideLength), UITEXT("inner folder")));
    // From "k32cwd\inner folder" two steps up lead back to the original directory, where k32cwd
    // lies, so this name is resolved against the directory just set.
    EXPECT_EQ(GetFileAttributesW(UITEXT("..\\..\\k32cwd")) & FILE_ATTRIBUTE_DIRECTORY,
              DWORD(FILE_ATTRIBUTE_DIRECTORY));

    // Going back comes before remove_all: "k32cwd" is relative to the original directory, Windows
    // does not delete a process's current directory, and later tests in this process share the
    // setting.
    ASSERT_TRUE(SetCurrentDirectoryW(original));
    WCHAR back[1024];
    EXPECT_EQ(GetCurrentDirectoryW(1024, back), length);
    EXPECT_EQ(Text(back), Text(original));
    std::filesystem::remove_all("k32cwd");
}

TEST(CurrentDirectory, SetToMissingOrEmpty_FailsAndStays) {
    WCHAR before[1024];
    GetCurrentDirectoryW(1024, before);
    SetLastError(kSentinel);
    EXPECT_FALSE(SetCurrentDirectoryW(UITEXT("k32-no-such-folder")));
    // Read before the next call, which may store an error of its own. For the empty name just the
    // failure is checked, not its code.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(SetCurrentDirectoryW(UITEXT("")));
    WCHAR after[1024];
    GetCurrentDirectoryW(1024, after);
    EXPECT_EQ(Text(after), Text(before));
}

TEST(Libraries, BuiltInLibrariesExportWhatTheEngineLooksUp) {
    struct Case {
        const WCHAR* library;
        const char* function;
    } cases[] = {
        {UITEXT("msimg32.dll"), "AlphaBlend"},
        {UITEXT("MSIMG32.DLL"), "GradientFill"},
        {UITEXT("User32.dll"), "SetLayeredWindowAttributes"},
        {UITEXT("user32"), "UpdateLayeredWindow"},
    };
    // The names differ in case and one has no extension, so the lookup must ignore case and add
    // ".dll" itself.
    for (const Case& c : cases) {
        HMODULE module = LoadLibraryW(c.library);
        ASSERT_NE(module, nullptr) << c.function;
        FARPROC address = GetProcAddress(module, c.function);
        EXPECT_NE(address, nullptr) << c.function;
        // Set after the successful lookup, so the code read below belongs to the failed one.
        SetLastError(kSentinel);
        EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST(Libraries, UnknownLibrary_FailsWithModuleNotFound) {
    SetLastError(kSentinel);
    EXPECT_EQ(LoadLibraryW(UITEXT("k32-no-such-library.dll")), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
}

TEST(Clocks, NeverRunBackwards) {
    LARGE_INTEGER frequency{}, first{}, second{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GT(frequency.QuadPart, 0);
    ULONGLONG tick64 = GetTickCount64();
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    // The pause gives the performance counter time to move, which allows the strict comparison
    // below. Tick counts advance in steps that may be longer than 2 ms, so for them an equal value
    // is accepted.
    Sleep(2);
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_GT(second.QuadPart, first.QuadPart);
    EXPECT_GE(GetTickCount64(), tick64);
    // The 64-bit count is cut to 32 bits to match GetTickCount, which wraps. C++ does not fix
    // which operand of a subtraction is read first, so either clock may be slightly ahead: 5 - 7
    // wraps to 4294967294 and fails the first test, and the swapped order then gives a small
    // difference.
    EXPECT_EQ(static_cast<DWORD>(GetTickCount64()) - GetTickCount() < 1000u ||
                  GetTickCount() - static_cast<DWORD>(GetTickCount64()) < 1000u,
              true);
}

TEST(ProcessIdentity, CommandLineNamesTheProgram) {
    Text line = GetCommandLineW();
    EXPECT_NE(line.find(UITEXT("test_platform_kernel32")), Text::npos);
    EXPECT_NE(GetCurrentProcessId(), 0u);
    EXPECT_NE(GetCurrentThreadId(), 0u);
}

#ifndef _WIN32
// The id is asked of the system once; a forked child must not go on with its parent's.
TEST(ProcessIdentity, ForkedChildHasItsOwnId) {
    // Asking in the parent before fork() means that an id remembered by this call is copied into
    // the child, which is the case under test.
    ASSERT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The exit code carries the child's answer, 0 for a matching id. _exit ends the child at once,
    // so it neither runs the remaining tests nor writes out the parent's buffered output a second
    // time.
    if (child == 0)
        _exit(GetCurrentProcessId() == static_cast<DWORD>(getpid()) ? 0 : 1);
    // The exit status has a meaning only after a normal exit, so WIFEXITED is asked first and a
    // child killed by a signal counts as a failure.
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
#endif

} // namespace

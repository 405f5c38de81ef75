// The system's text for an error code: what a program may rely on with either target, and the texts
// themselves on our platform, which are Windows' own.
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr DWORD kSentinel = 0xdeadbeef;
constexpr DWORD kSystem = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
// A code with the customer bit set: no system has a text for it.
constexpr DWORD kNoSuchCode = 0x2000ABCD;

// The texts here are plain ASCII.
std::string narrow(const WCHAR* text, DWORD length) {
    std::string out;
    for (DWORD i = 0; i < length; ++i)
        out += static_cast<char>(text[i]);
    return out;
}

TEST(FormatMessage, SystemTextOfAnErrorIsOneLineEndingInCrLf) {
    const struct {
        DWORD code;
        const char* windowsText; // checked on our platform; Wine words some of them its own way
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle.\r\n"},
        {ERROR_NOT_ENOUGH_QUOTA, "Not enough quota is available to process this command.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        WCHAR text[256];
        std::fill(std::begin(text), std::end(text), WCHAR('#'));
        DWORD length = FormatMessageW(kSystem, nullptr, c.code, 0, text, 256, nullptr);
        ASSERT_GT(length, 2u);
        EXPECT_EQ(text[length], WCHAR(0));
        const std::string got = narrow(text, length);
        EXPECT_EQ(got.find('\n'), got.size() - 1) << got;
        EXPECT_EQ(got.substr(got.size() - 2), "\r\n");
#ifndef _WIN32
        EXPECT_EQ(got, c.windowsText);
#endif
    }
}

TEST(FormatMessage, AllocatedBufferHoldsTheSameTextAndIsFreedWithLocalFree) {
    WCHAR inPlace[256];
    const DWORD expected = FormatMessageW(kSystem, nullptr, ERROR_ACCESS_DENIED, 0, inPlace, 256, nullptr);
    LPWSTR allocated = nullptr;
    const DWORD length =
        FormatMessageW(kSystem | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_ACCESS_DENIED, 0,
                       reinterpret_cast<LPWSTR>(&allocated), 0, nullptr);
    ASSERT_EQ(length, expected);
    ASSERT_NE(allocated, nullptr);
    EXPECT_EQ(narrow(allocated, length + 1), narrow(inPlace, expected + 1));
    EXPECT_EQ(LocalFree(allocated), nullptr);
}

TEST(FormatMessage, FailuresReturnZeroWithTheirLastError) {
    const struct {
        const char* what;
        DWORD code;
        DWORD size;
        DWORD error;
    } cases[] = {
        {"no text for the code", kNoSuchCode, 256, ERROR_MR_MID_NOT_FOUND},
        {"buffer too small", ERROR_ACCESS_DENIED, 4, ERROR_INSUFFICIENT_BUFFER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WCHAR text[256];
        SetLastError(kSentinel);
        EXPECT_EQ(FormatMessageW(kSystem, nullptr, c.code, 0, text, c.size, nullptr), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

} // namespace

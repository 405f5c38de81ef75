// Shared helpers of the package tests: UTF-16 text from ASCII, files in the test's working folder, and a
// fixture that returns the engine's package settings to "no package" around every test.
#pragma once
#include "engine/manager/PaintManagerUI.h"
#include "tests/package/ZipBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace pkgtest {

using WString = std::basic_string<WCHAR>;

inline WString W(const std::string& ascii) {
    return WString(ascii.begin(), ascii.end());
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

inline bool WriteFile(const std::string& path, const ziptest::Bytes& bytes) {
    return WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PackageSettings : public ::testing::Test {
protected:
    static void Reset() {
        // Another name closes a kept archive; the empty name with no caching is "no package".
        SkinUI::CPaintManagerUI::SetResourceZip(UITEXT("\x01reset"), false);
        SkinUI::CPaintManagerUI::SetResourceZip(UITEXT(""), false);
        SkinUI::CPaintManagerUI::SetResourcePath(UITEXT(""));
    }
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
};

} // namespace pkgtest

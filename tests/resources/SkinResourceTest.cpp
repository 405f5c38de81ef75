// The skin package (and on Windows the manifest and icons) as resources of the executable that links
// skin_resources, found, loaded and locked through the Win32 resource calls.
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include "platform/common/resource_table.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;

const WORD kChineseSimplified = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
// Put in the last-error slot before a lookup. A found resource must leave it there, and a failed
// one must replace it with its own code, so a stale error from an earlier call cannot pass for a
// result.
const DWORD kSentinel = 0xdeadbeef;

Bytes read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies the bytes out, so callers compare plain vectors. A failed load or lock gives an empty
// vector, which then fails the caller's comparison instead of dereferencing null.
Bytes resource_bytes(HMODULE module, HRSRC found) {
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded)
        return {};
    const DWORD size = SizeofResource(module, found);
    const uint8_t* data = static_cast<const uint8_t*>(LockResource(loaded));
    if (!data)
        return {};
    return Bytes(data, data + size);
}

TEST(SkinResource, PackageIsEmbeddedAsZipres130) {
    const Bytes zip = read_file(SKIN_ZIP_PATH);
    // 22 bytes is the length of a ZIP end record, which is a whole archive when there are no
    // entries. Requiring more rejects an empty package, and also a missing file, which read_file
    // returns as no bytes.
    ASSERT_GT(zip.size(), 22u);
    // A null module and the handle of the running executable must reach the same resource.
    for (HMODULE module : {HMODULE(nullptr), GetModuleHandleW(nullptr)}) {
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(130), UITEXT("ZIPRES"));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(SizeofResource(module, found), zip.size());
        EXPECT_TRUE(resource_bytes(module, found) == zip) << "embedded bytes differ from the built package";
    }
}

// One lookup and its expected outcome. The language field is read only when specificLanguage is
// set; otherwise the search goes through FindResourceW, which takes no language.
struct Lookup {
    const char* what;
    const WCHAR* type;
    const WCHAR* name;
    bool specificLanguage;
    WORD language;
    DWORD error; // 0: found
};

TEST(SkinResource, LookupByTypeNameAndLanguage) {
    // MAKELANGID puts the sublanguage above the low ten bits: Chinese is 4, so sublanguage 2 gives
    // 0x0804 and sublanguage 1 gives 0x0404, a different language to the lookup. A name of # and
    // decimal digits stands for the integer identifier. The three error codes tell which level
    // failed: type, name or language.
    const Lookup lookups[] = {
        {"any language", UITEXT("ZIPRES"), MAKEINTRESOURCEW(130), false, 0, 0},
        {"type in other case, name as #130", UITEXT("zipRes"), UITEXT("#130"), false, 0, 0},
        {"its own language", UITEXT("ZIPRES"), MAKEINTRESOURCEW(130), true, kChineseSimplified, 0},
        {"neutral language means any", UITEXT("ZIPRES"), MAKEINTRESOURCEW(130), true, 0, 0},
        {"English", UITEXT("ZIPRES"), MAKEINTRESOURCEW(130), true,
         MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), ERROR_RESOURCE_LANG_NOT_FOUND},
        {"Chinese, other sublanguage", UITEXT("ZIPRES"), MAKEINTRESOURCEW(130), true,
         MAKELANGID(LANG_CHINESE, 1), ERROR_RESOURCE_LANG_NOT_FOUND},
        {"other identifier", UITEXT("ZIPRES"), MAKEINTRESOURCEW(131), false, 0,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"identifier as a plain name", UITEXT("ZIPRES"), UITEXT("ZIPRES"), false, 0,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"other type", UITEXT("NOSUCHTYPE"), MAKEINTRESOURCEW(130), false, 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"numeric type of the same number", MAKEINTRESOURCEW(130), MAKEINTRESOURCEW(130), false, 0,
         ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.what);
        SetLastError(kSentinel);
        // The two calls order their arguments differently: FindResourceExW takes type then name,
        // FindResourceW takes name then type.
        HRSRC found = l.specificLanguage ? FindResourceExW(nullptr, l.type, l.name, l.language)
                                         : FindResourceW(nullptr, l.name, l.type);
        if (l.error == 0) {
            EXPECT_NE(found, nullptr);
            EXPECT_EQ(GetLastError(), kSentinel);
        } else {
            EXPECT_EQ(found, nullptr);
            EXPECT_EQ(GetLastError(), l.error);
        }
    }
}

#ifdef _WIN32

TEST(SkinResource, ExecutableCarriesManifestAndIconGroups) {
    HRSRC manifest = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(manifest, nullptr);
    Bytes bytes = resource_bytes(nullptr, manifest);
    const std::string text(bytes.begin(), bytes.end());
    for (const char* needle :
         {"level=\"asInvoker\"", "uiAccess=\"false\"", "Microsoft.Windows.Common-Controls",
          "version=\"6.0.0.0\"", "6595b64144ccf1df"})
        EXPECT_NE(text.find(needle), std::string::npos) << needle;
    // The manifest must not declare DPI awareness, so an added dpiAware element fails here.
    EXPECT_EQ(text.find("dpiAware"), std::string::npos);
    EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(107), RT_GROUP_ICON), nullptr);
    EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(108), RT_GROUP_ICON), nullptr);
}

#else

// Our own table, beyond what the package alone shows: string names, language preference, bad handles.
TEST(ResourceTable, StringNamesLanguagesAndBadHandles) {
    // The lengths registered below, 6 for german and 7 for english, leave out the terminating
    // zero, so text_of gives exactly the word.
    static const char english[] = "english", german[] = "german";
    const WORD en = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), de = MAKELANGID(0x07, 1);
    // German goes in first, so the later lookup without a language cannot find English merely by
    // taking the first entry.
    ASSERT_TRUE(skinwin32::register_resource(UITEXT("Text"), UITEXT("Greeting"), de, german, 6));
    ASSERT_TRUE(skinwin32::register_resource(UITEXT("TEXT"), UITEXT("greeting"), en, english, 7));
    // Type and name match without regard to case, so this is the same key as the English entry and
    // is refused.
    EXPECT_FALSE(skinwin32::register_resource(UITEXT("text"), UITEXT("GREETING"), en, german, 6))
        << "the first registration stays";
    EXPECT_FALSE(skinwin32::register_resource(UITEXT("#0"), UITEXT("x"), en, german, 6));
    EXPECT_FALSE(skinwin32::register_resource(nullptr, UITEXT("x"), en, german, 6));

    auto text_of = [](HRSRC found) {
        Bytes b = resource_bytes(nullptr, found);
        return std::string(b.begin(), b.end());
    };
    EXPECT_EQ(text_of(FindResourceW(nullptr, UITEXT("GREETING"), UITEXT("text"))), "english")
        << "without a language the user default language wins";
    EXPECT_EQ(text_of(FindResourceExW(nullptr, UITEXT("Text"), UITEXT("Greeting"), de)), "german");
    // Identifier 7 exists in German alone: a lookup without a language falls back to it, while one
    // that asks for English fails.
    ASSERT_TRUE(skinwin32::register_resource(UITEXT("TEXT"), MAKEINTRESOURCEW(7), de, german, 6));
    EXPECT_EQ(text_of(FindResourceW(nullptr, UITEXT("#7"), UITEXT("TEXT"))), "german")
        << "without a language any language will do";
    SetLastError(kSentinel);
    EXPECT_EQ(FindResourceExW(nullptr, UITEXT("TEXT"), MAKEINTRESOURCEW(7), en), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_LANG_NOT_FOUND));

    SetLastError(kSentinel);
    // Resource 130 exists in the executable, so the failure comes from the module handle, which
    // names no loaded module.
    EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(0x1234), MAKEINTRESOURCEW(130), UITEXT("ZIPRES")),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
    // The second handle is a readable address that is not a resource entry, so a null check alone
    // would not reject it.
    for (HRSRC bad : {HRSRC(nullptr), reinterpret_cast<HRSRC>(const_cast<char*>(english))}) {
        EXPECT_EQ(LoadResource(nullptr, bad), nullptr);
        EXPECT_EQ(SizeofResource(nullptr, bad), 0u);
    }
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_FALSE(FreeResource(nullptr));
}

#endif

} // namespace

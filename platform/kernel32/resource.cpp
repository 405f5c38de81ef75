// Resources of the executable: a table filled by the program's embedded resource objects at start-up,
// searched the way Windows searches an image's resource directory (type, then name, then language).
#include "platform/common/resource_table.h"
#include "win32/kernel32.h"

#include <deque>
#include <optional>
#include <string>

namespace skinwin32 {
namespace {

// A resource type or name: an integer identifier, or a string kept in upper case because Windows
// resource names compare case-insensitively (resource compilers store them upper-cased).
struct ResourceKey {
    WORD id = 0;
    std::u16string text;
    bool operator==(const ResourceKey&) const = default;
};

struct Resource {
    ResourceKey type;
    ResourceKey name;
    WORD language;
    const void* data;
    DWORD size;
};

// A deque keeps every entry at a fixed address, so the entry's address serves as its HRSRC.
std::deque<Resource>& table() {
    static std::deque<Resource> resources;
    return resources;
}

char16_t upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Integer resources, "#<decimal>" strings (an integer identifier in string form) and plain strings.
// An empty string or a "#" form that is not a number up to 65535 names nothing.
std::optional<ResourceKey> make_key(LPCWSTR value) {
    ResourceKey key;
    if (IS_INTRESOURCE(value)) {
        key.id = LOWORD(reinterpret_cast<ULONG_PTR>(value));
        if (key.id == 0)
            return std::nullopt;
        return key;
    }
    if (value[0] == u'#') {
        DWORD id = 0;
        const WCHAR* p = value + 1;
        if (*p == 0)
            return std::nullopt;
        for (; *p; ++p) {
            if (*p < u'0' || *p > u'9')
                return std::nullopt;
            id = id * 10 + static_cast<DWORD>(*p - u'0');
            if (id > 0xFFFF)
                return std::nullopt;
        }
        if (id == 0)
            return std::nullopt;
        key.id = static_cast<WORD>(id);
        return key;
    }
    for (const WCHAR* p = value; *p; ++p)
        key.text.push_back(upper(*p));
    if (key.text.empty())
        return std::nullopt;
    return key;
}

const Resource* find_handle(HRSRC handle) {
    if (!handle)
        return nullptr;
    for (const Resource& r : table())
        if (reinterpret_cast<HRSRC>(const_cast<Resource*>(&r)) == handle)
            return &r;
    return nullptr;
}

bool is_own_module(HMODULE module) {
    return !module || module == GetModuleHandleW(nullptr);
}

// The user interface language of our platform; programs here run with English resources by default.
constexpr WORD kUserDefaultLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

HRSRC find(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
    if (!is_own_module(module)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    std::optional<ResourceKey> typeKey = make_key(type);
    std::optional<ResourceKey> nameKey = make_key(name);
    bool typeSeen = false, nameSeen = false;
    for (const Resource& r : table()) {
        if (!typeKey || r.type != *typeKey)
            continue;
        typeSeen = true;
        if (nameKey && r.name == *nameKey)
            nameSeen = true;
    }
    if (!typeSeen) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!nameSeen) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto with_language = [&](WORD wanted) -> const Resource* {
        for (const Resource& r : table())
            if (r.type == *typeKey && r.name == *nameKey && r.language == wanted)
                return &r;
        return nullptr;
    };
    // The language is tried as given, then with a neutral sublanguage, then fully neutral. A request
    // without a language (primary language neutral) also accepts the default languages and, failing
    // those, the resource's lowest-numbered language; a request for a specific language accepts no other.
    WORD order[8];
    int count = 0;
    order[count++] = language;
    order[count++] = MAKELANGID(PRIMARYLANGID(language), SUBLANG_NEUTRAL);
    order[count++] = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    const bool anyLanguage = PRIMARYLANGID(language) == LANG_NEUTRAL;
    if (anyLanguage) {
        order[count++] = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
        order[count++] = kUserDefaultLanguage;
        order[count++] = MAKELANGID(PRIMARYLANGID(kUserDefaultLanguage), SUBLANG_NEUTRAL);
        order[count++] = MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT);
    }
    for (int i = 0; i < count; ++i)
        if (const Resource* r = with_language(order[i]))
            return reinterpret_cast<HRSRC>(const_cast<Resource*>(r));
    if (anyLanguage) {
        const Resource* lowest = nullptr;
        for (const Resource& r : table())
            if (r.type == *typeKey && r.name == *nameKey && (!lowest || r.language < lowest->language))
                lowest = &r;
        if (lowest)
            return reinterpret_cast<HRSRC>(const_cast<Resource*>(lowest));
    }
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return nullptr;
}

} // namespace

bool register_resource(LPCWSTR type, LPCWSTR name, WORD language, const void* data, DWORD size) {
    if (!type || !name || (!data && size))
        return false;
    std::optional<ResourceKey> typeKey = make_key(type);
    std::optional<ResourceKey> nameKey = make_key(name);
    if (!typeKey || !nameKey)
        return false;
    for (const Resource& r : table())
        if (r.type == *typeKey && r.name == *nameKey && r.language == language)
            return false;
    table().push_back(Resource{std::move(*typeKey), std::move(*nameKey), language, data, size});
    return true;
}

} // namespace skinwin32

HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    return skinwin32::find(module, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

HRSRC WINAPI FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
    return skinwin32::find(module, type, name, language);
}

// The data lives in the executable image, so "loading" hands out its address, as on Windows.
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
    const skinwin32::Resource* r = skinwin32::find_handle(resource);
    if (!r || !skinwin32::is_own_module(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<void*>(r->data);
}

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
    const skinwin32::Resource* r = skinwin32::find_handle(resource);
    if (!r || !skinwin32::is_own_module(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return r->size;
}

LPVOID WINAPI LockResource(HGLOBAL data) {
    return data;
}

// Resources are never freed while the image is mapped; Windows reports FALSE here too.
BOOL WINAPI FreeResource(HGLOBAL) {
    return FALSE;
}

// FormatMessageW for the system's error texts: the US English texts of Windows for the error codes this
// platform sets, so that a program's message reads the same on both targets.
#include "win32/kernel32.h"
#include "platform/common/fixme.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

struct SystemText {
    DWORD code;
    // Points to a string literal with static lifetime, so system_text can hand it out without a
    // copy and nobody frees it.
    const char16_t* text;
};

// Sorted by code. Each text ends in CR LF, as Windows' message tables have it.
constexpr SystemText kTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, u"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_INVALID_DATA, u"The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_HANDLE_EOF, u"Reached the end of the file.\r\n"},
    {ERROR_NOT_SUPPORTED, u"The request is not supported.\r\n"},
    {ERROR_FILE_EXISTS, u"The file exists.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small.\r\n"},
    {ERROR_MOD_NOT_FOUND, u"The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found.\r\n"},
    {ERROR_DISCARDED, u"The segment is already discarded and cannot be locked.\r\n"},
    {ERROR_NOT_LOCKED, u"The segment is already unlocked.\r\n"},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists.\r\n"},
    {ERROR_NO_MORE_ITEMS, u"No more data is available.\r\n"},
    {ERROR_INVALID_FLAGS, u"Invalid flags.\r\n"},
    {ERROR_NO_UNICODE_TRANSLATION,
     u"No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {ERROR_MESSAGE_SYNC_ONLY, u"The message can be used only with synchronous operations.\r\n"},
    {ERROR_INVALID_WINDOW_HANDLE, u"Invalid window handle.\r\n"},
    {ERROR_INVALID_MENU_HANDLE, u"Invalid menu handle.\r\n"},
    {ERROR_TLW_WITH_WSCHILD, u"Cannot create a top-level child window.\r\n"},
    {ERROR_CANNOT_FIND_WND_CLASS, u"Cannot find window class.\r\n"},
    {ERROR_WINDOW_OF_OTHER_THREAD, u"Invalid window; it belongs to other thread.\r\n"},
    {ERROR_CLASS_ALREADY_EXISTS, u"Class already exists.\r\n"},
    {ERROR_CLASS_DOES_NOT_EXIST, u"Class does not exist.\r\n"},
    {ERROR_CLASS_HAS_WINDOWS, u"Class still has open windows.\r\n"},
    {ERROR_INVALID_INDEX, u"Invalid index.\r\n"},
    {ERROR_RESOURCE_DATA_NOT_FOUND, u"The specified image file did not contain a resource section.\r\n"},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, u"The specified resource type cannot be found in the image file.\r\n"},
    {ERROR_RESOURCE_NAME_NOT_FOUND, u"The specified resource name cannot be found in the image file.\r\n"},
    {ERROR_RESOURCE_LANG_NOT_FOUND,
     u"The specified resource language ID cannot be found in the image file.\r\n"},
    {ERROR_NOT_ENOUGH_QUOTA, u"Not enough quota is available to process this command.\r\n"},
};

// Uses >= so that a repeated code fails as well as one out of order. It is evaluated at compile
// time, so a new entry in the wrong place stops the build instead of making lookups miss.
constexpr bool sorted_by_code() {
    for (size_t i = 1; i < std::size(kTexts); ++i)
        if (kTexts[i - 1].code >= kTexts[i].code)
            return false;
    return true;
}
static_assert(sorted_by_code(), "the lookup is a binary search");

const char16_t* system_text(DWORD code) {
    // lower_bound stops at the first entry whose code is not below the wanted one, which may be a
    // different code. Code 4 has no text here and lands on ERROR_ACCESS_DENIED, which is 5, so the
    // equality test is what turns it into null.
    auto found = std::lower_bound(std::begin(kTexts), std::end(kTexts), code,
                                  [](const SystemText& t, DWORD c) { return t.code < c; });
    return found != std::end(kTexts) && found->code == code ? found->text : nullptr;
}

// English or neutral; the texts exist in no other language here.
bool language_known(DWORD languageId) {
    // The low 10 bits of a language ID are the primary language and the rest the regional variant.
    // 0x0409 (US English) and 0x0809 (British English) both reduce to 0x09 and are accepted.
    const DWORD primary = languageId & 0x3FF;
    return primary == 0x00 /* LANG_NEUTRAL */ || primary == 0x09 /* LANG_ENGLISH */;
}

} // namespace

DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD languageId, LPWSTR buffer,
                            DWORD size, va_list*) {
    // The system flag is required, and naming another source beside it is refused too, so there is
    // no fallback from one source to the other.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) ||
        (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE))) {
        SKINWIN32_FIXME_ONCE("kernel32", "FormatMessageW: texts other than the system's");
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK)
        SKINWIN32_FIXME_ONCE("kernel32", "FormatMessageW: line width; the text keeps its own line ends");
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Checked before the lookup, so an unsupported language gives the language error even when the
    // message code is unknown as well.
    if (!language_known(languageId)) {
        SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
        return 0;
    }
    // None of these texts has inserts, so with or without FORMAT_MESSAGE_IGNORE_INSERTS the text is the
    // same and the arguments are never read.
    const char16_t* text = system_text(messageId);
    if (!text) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // Counts characters without the terminator but with the closing CR LF: "Access is denied."
    // gives 17 + 2 = 19. The checks below therefore ask for length + 1, here 20.
    const DWORD length = static_cast<DWORD>(std::char_traits<char16_t>::length(text));
    WCHAR* out = buffer;
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // `size` is then the least number of characters to allocate.
        const DWORD units = std::max(length + 1, size);
        // In this mode `buffer` is really the address of the caller's pointer, which is set only
        // once the allocation succeeds. The block then belongs to the caller, who releases it with
        // LocalFree.
        out = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, units * sizeof(WCHAR)));
        if (!out) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        *reinterpret_cast<WCHAR**>(buffer) = out;
    } else if (size < length + 1) {
        // A buffer that is too small is left untouched; no shortened text is written.
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The extra character copies the terminator. Counting in WCHAR relies on it being as wide as
    // the char16_t of the table.
    std::memcpy(out, text, (length + 1) * sizeof(WCHAR));
    // The returned count leaves out the terminator. No text in the table is empty, so 0 always
    // means failure.
    return length;
}

// CPaintManagerUI: what formatted text keeps per window between paints: the images that failed to load.
#include "engine/manager/PaintManagerUI.h"

namespace SkinUI {

namespace {

std::basic_string<WCHAR> FailureKey(LPCWSTR name, LPCWSTR type, DWORD mask) {
    std::basic_string<WCHAR> key(name != nullptr ? name : UITEXT(""));
    key += static_cast<WCHAR>(0); // names and types hold no terminator
    key += type != nullptr ? type : UITEXT("");
    key += static_cast<WCHAR>(0);
    key += static_cast<WCHAR>(mask >> 16);
    key += static_cast<WCHAR>(mask & 0xFFFF);
    return key;
}

} // namespace

bool CPaintManagerUI::IsFormattedImageFailed(LPCWSTR name, LPCWSTR type, DWORD mask) {
    if (formattedImageFailuresVersion != imageCacheVersion) {
        // The cache changed (a skin reloaded, an image removed): what failed may load now.
        formattedImageFailures.clear();
        formattedImageFailureChars = 0;
        formattedImageFailuresVersion = imageCacheVersion;
    }
    return formattedImageFailures.size() >= static_cast<size_t>(kMaxFormattedImageFailures) ||
           formattedImageFailureChars >= kMaxFormattedImageFailureChars ||
           formattedImageFailures.count(FailureKey(name, type, mask)) != 0;
}

void CPaintManagerUI::SetFormattedImageFailed(LPCWSTR name, LPCWSTR type, DWORD mask) {
    if (IsFormattedImageFailed(name, type, mask))
        return;
    std::basic_string<WCHAR> key = FailureKey(name, type, mask);
    formattedImageFailureChars += key.size();
    formattedImageFailures.insert(std::move(key));
}

} // namespace SkinUI

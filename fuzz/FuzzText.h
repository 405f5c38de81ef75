// The fuzzers' text from raw bytes: UTF-16 little-endian pairs or one unit per byte, with every zero
// turned into a space and one zero at the end, so that the engine sees one terminated string.
#pragma once

#include "engine/core/UIPlatform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SkinFuzz {

inline std::vector<WCHAR> Text(const uint8_t* data, size_t size, bool wide) {
    std::vector<WCHAR> text;
    if (wide) {
        for (size_t i = 0; i + 1 < size; i += 2)
            text.push_back(static_cast<WCHAR>(data[i] | data[i + 1] << 8));
    } else {
        for (size_t i = 0; i < size; ++i)
            text.push_back(static_cast<WCHAR>(data[i]));
    }
    for (WCHAR& ch : text)
        if (ch == 0)
            ch = ' ';
    text.push_back(0);
    return text;
}

} // namespace SkinFuzz

// UTF-16 <-> UTF-8 conversion and the case folding used for name matching.
#include "platform/common/utf_convert.h"

namespace skinwin32 {

namespace {
// Surrogate pairs become one code point; a lone surrogate is kept as its own three-byte sequence, or
// replaced by U+FFFD when `valid` asks for UTF-8 that other programs accept.
std::string utf8_of(const char16_t* text, size_t length, bool valid) {
    std::string out;
    if (!text)
        return out;
    out.reserve(length);
    for (size_t i = 0; i < length;) {
        char32_t cp = next_code_point(text, length, i);
        // next_code_point has already joined proper pairs, so a surrogate seen here is a lone one.
        encode_utf8(valid && is_surrogate(cp) ? 0xFFFD : cp,
                    [&out](unsigned char byte) { out += static_cast<char>(byte); });
    }
    return out;
}

// Counts UTF-16 units, not code points; null counts as 0.
size_t length_of(const char16_t* text) {
    size_t length = 0;
    while (text && text[length])
        ++length;
    return length;
}

} // namespace

// With an explicit length, zero units inside the text are encoded like any other instead of ending
// it.
std::string to_utf8(const char16_t* text, size_t length) {
    return utf8_of(text, length, false);
}

std::string to_utf8(const char16_t* text) {
    return utf8_of(text, length_of(text), false);
}

std::string to_valid_utf8(const char16_t* text) {
    return utf8_of(text, length_of(text), true);
}

std::string to_valid_utf8(const char16_t* text, size_t length) {
    return utf8_of(text, length, true);
}

// The lead byte gives the number of continuation bytes, its own payload bits and the smallest code
// point that needs that length; each continuation byte then adds six bits. E2 82 AC starts at 2,
// becomes 0x82, then 0x20AC.
std::u16string to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra;
        char32_t cp;
        char32_t minimum;
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a sequence.
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text, so a sequence cut off at the end
        // fails before anything past it is read.
        bool ok = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (next & 0x3F);
        }
        // The minimum refuses overlong forms such as C0 80. Only the lead is skipped, so the bytes
        // after it are read afresh: C3 41 gives U+FFFD and then "A". Encoded surrogates pass,
        // which lets the three-byte forms from to_utf8 come back.
        if (!ok || cp < minimum || cp > 0x10FFFF) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        i += 1 + extra;
        encode_utf16(cp, [&out](char16_t unit) { out += unit; });
    }
    return out;
}

std::u16string from_host_path(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Stays -1 for a byte that cannot start a sequence, which sends it to the escape below.
        int extra = -1;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80)
            extra = 0, cp = lead;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        // The sign is tested first because -1 cast to size_t would wrap the sum and could pass the
        // range check.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Encoded surrogates are not well-formed here: their bytes are escaped one by one, so that
        // they too come back as they were.
        if (!ok || cp < minimum || cp > 0x10FFFF || is_surrogate(cp)) {
            // lead is at least 0x80 here, since ASCII always decodes, so the escape stays within
            // U+DC80 to U+DCFF. If ED B2 80 were decoded to U+DC80 instead, to_host_path would
            // write the single byte 80.
            out += static_cast<char16_t>(0xDC00 + lead);
            ++i;
            continue;
        }
        i += 1 + static_cast<size_t>(extra);
        encode_utf16(cp, [&out](char16_t unit) { out += unit; });
    }
    return out;
}

std::string to_host_path(const char16_t* text) {
    std::string out;
    const size_t length = length_of(text);
    out.reserve(length);
    for (size_t i = 0; i < length;) {
        const char32_t cp = next_code_point(text, length, i);
        // A low surrogate that follows a high one was already consumed as a pair, so only lone
        // units in this range turn back into bytes.
        if (cp >= 0xDC80 && cp <= 0xDCFF)
            out += static_cast<char>(cp - 0xDC00);
        else
            encode_utf8(cp, [&out](unsigned char byte) { out += static_cast<char>(byte); });
    }
    return out;
}

char16_t fold_upper(char16_t u) {
    if (u >= u'a' && u <= u'z')
        return static_cast<char16_t>(u - 0x20);
    // Leaves the remaining ASCII and the Latin-1 capitals and signs as they are.
    if (u < 0xE0)
        return u;
    // 0xF7 is the division sign; subtracting 0x20 would make it equal to the multiplication sign,
    // 0xD7.
    if (u <= 0xFE && u != 0xF7) // Latin-1 small letters
        return static_cast<char16_t>(u - 0x20);
    // The capital of this letter lies outside Latin-1, so the fixed offset does not reach it.
    if (u == 0xFF)
        return 0x178;
    // Final sigma, U+03C2, is left out because no capital sits 0x20 below it; it therefore does
    // not match the ordinary sigma.
    if (u >= 0x3B1 && u <= 0x3C9 && u != 0x3C2) // Greek
        return static_cast<char16_t>(u - 0x20);
    if (u >= 0x430 && u <= 0x44F) // Cyrillic
        return static_cast<char16_t>(u - 0x20);
    // These Cyrillic letters have their capitals 0x50 lower: U+0451 becomes U+0401.
    if (u >= 0x450 && u <= 0x45F)
        return static_cast<char16_t>(u - 0x50);
    return u;
}

// Folding maps one unit to one unit, so texts of different length cannot match, and the size test
// also keeps b[i] in range. Surrogates fold to themselves, so characters beyond U+FFFF must match
// exactly.
bool equal_ignoring_case(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold_upper(a[i]) != fold_upper(b[i]))
            return false;
    return true;
}

} // namespace skinwin32

// The font engine behind gdi32's and GDI+'s text calls: LOGFONTW → installed faces (fontconfig), GDI-style
// metrics, cached anti-aliased glyph coverage (FreeType). No DC and no handle in here. Provided by gdi32.
#pragma once
#include "win32/gdi32_text.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace skinwin32 {

// One rendered glyph: 8-bit coverage, `top` rows above the baseline and `left` columns from the pen.
struct FtGlyph {
    int advance = 0; // whole pixels
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage; // width * height, row-major
};

// What GetTextMetrics reports, plus the line positions underline/strikeout drawing needs.
struct FtMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internal_leading = 0;
    int external_leading = 0;
    int ave_char_width = 0;
    int max_char_width = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    uint8_t pitch_and_family = 0;
    uint8_t charset = ANSI_CHARSET;
    int underline_offset = 1;    // rows below the baseline of the first underline row
    int underline_thickness = 1; // rows
    int strikeout_offset = 4;    // rows above the baseline of the top strikeout row
    int strikeout_thickness = 1;
};

class FtFaceInstance;

// A font realised from its LOGFONTW: the primary face, the fallback chain for characters the primary lacks,
// and the metrics. Owned by the engine's cache; FontObject::realized borrows it.
class FtFont {
public:
    const FtMetrics& metrics() const { return metrics_; }
    // The face name GetTextFace reports.
    const std::u16string& face_name() const { return face_name_; }
    // The glyph for a code point, from the first face of the chain that has it (the primary face's
    // missing-glyph otherwise). The reference stays valid for the process.
    const FtGlyph& glyph(char32_t cp);
    int advance(char32_t cp) { return glyph(cp).advance; }

private:
    friend class FtEngine;
    FtMetrics metrics_;
    std::u16string face_name_;
    std::vector<FtFaceInstance*> chain_; // chain_[0] is the primary face; fallbacks are added on demand
    void* sorted_ = nullptr;             // FcFontSet* of the fontconfig sort, for fallbacks
    bool sortTried_ = false;             // sorted_ was asked for (a font from a persisted match has none yet)
    LOGFONTW logfont_{};                 // the description, for that late sort
    std::unordered_map<char32_t, FtFaceInstance*> fallback_of_;
    int ppem_ = 16;
    long ppem26_ = 16 * 64;
    bool mono_ = false;
    bool want_bold_ = false;
    bool want_italic_ = false;
    FtFaceInstance* instance_for(char32_t cp);
};

// The realised font for a description, made on first use and kept for the process. Null only when no
// usable font is installed at all.
FtFont* ft_font_for(const LOGFONTW& logfont);

// Whether this process has read fontconfig's configuration: a start whose faces were all persisted from an
// earlier run and whose text has no character they lack never does.
bool ft_fontconfig_loaded();

// The end of the process: writes the face matches found since the match file was last written (the file is
// written for the first one at once, for the rest only here or when the engine goes at exit).
void ft_process_end();

// UTF-16 → code points (unpaired surrogates become U+FFFD), one entry per UTF-16 unit range.
struct FtChar {
    char32_t cp;
    int units; // 1 or 2
};
std::vector<FtChar> ft_decode_utf16(const WCHAR* text, int count);

} // namespace skinwin32

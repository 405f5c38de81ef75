// The font engine: fontconfig picks faces for a LOGFONTW, FreeType renders and measures them the way GDI
// reports TrueType fonts.
#include "platform/common/freetype_font.h"
#include "platform/common/utf_convert.h"
#include "font_match_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace skinwin32 {

// ---------------------------------------------------------------------------------------------------
// Faces at one size
// ---------------------------------------------------------------------------------------------------

class FtFaceInstance {
public:
    FtFaceInstance(FT_Face face, bool mono, bool bold, bool italic)
        : face_(face), mono_(mono), bold_(bold), italic_(italic) {}
    ~FtFaceInstance() { FT_Done_Face(face_); }
    FtFaceInstance(const FtFaceInstance&) = delete;
    FtFaceInstance& operator=(const FtFaceInstance&) = delete;

    FT_Face face() const { return face_; }
    bool has(char32_t cp) const { return FT_Get_Char_Index(face_, cp) != 0; }
    const FtGlyph& glyph(char32_t cp);

private:
    FT_Face face_;
    bool mono_;
    bool bold_;
    bool italic_;
    std::unordered_map<char32_t, FtGlyph> glyphs_; // node-based: references survive rehashing
};

const FtGlyph& FtFaceInstance::glyph(char32_t cp) {
    auto found = glyphs_.find(cp);
    if (found != glyphs_.end())
        return found->second;
    FtGlyph& g = glyphs_[cp];
    FT_UInt index = FT_Get_Char_Index(face_, cp);
    // Embedded bitmaps are skipped so that every size renders (and emboldens) from the outline alike.
    FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(face_, index, flags) != 0)
        return g;
    FT_GlyphSlot slot = face_->glyph;
    FT_Pos advance = slot->advance.x;
    if (bold_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // GDI's synthetic bold widens every glyph by one pixel; embolden horizontally by as much.
        FT_Outline_EmboldenXY(&slot->outline, 64, 0);
        advance += 64;
    }
    g.advance = int((advance + 32) >> 6);
    if (FT_Render_Glyph(slot, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.coverage.assign(size_t(g.width) * size_t(g.height), 0);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
        uint8_t* out = g.coverage.data() + size_t(y) * size_t(g.width);
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (int x = 0; x < g.width; ++x)
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            int grays = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
            for (int x = 0; x < g.width; ++x)
                out[x] = uint8_t(grays == 255 ? row[x] : row[x] * 255 / grays);
        }
    }
    return g;
}

// ---------------------------------------------------------------------------------------------------
// The engine: one FreeType library, one fontconfig configuration, the caches
// ---------------------------------------------------------------------------------------------------

class FtEngine {
public:
    static FtEngine& get() {
        static FtEngine engine;
        return engine;
    }
    ~FtEngine();
    FtFont* font_for(const LOGFONTW& lf);
    // The face of `file` at this size and style, made on first use. `opened`, when given, is that face
    // already open and unsized; the engine takes it.
    FtFaceInstance* instance(const char* file, int index, long ppem26, bool mono, bool bold, bool italic,
                             FT_Face opened = nullptr);
    FT_Error open_face(const char* file, int index, FT_Face* face);
    // Every installed face in order of preference for the description, its primary face first; null when
    // fontconfig has none. Reads fontconfig's configuration on first use.
    FcFontSet* sort_for(const LOGFONTW& lf, bool* exact = nullptr);
    bool config_loaded() const { return configLoaded; }
    // Writes the matches found since the file was last written, when the engine was made at all.
    static void flush_matches();

private:
    FtEngine();
    FcConfig* config();
    FT_Library library_ = nullptr;
    FcConfig* config_ = nullptr;
    bool configLoaded = false;
    FontMatchCache matches;
    static inline FtEngine* made = nullptr; // the engine, once get() has made it
    std::map<std::string, std::unique_ptr<FtFont>> fonts_;
    std::map<std::string, std::unique_ptr<FtFaceInstance>> instances_;
};

FtEngine::FtEngine() {
    if (FT_Init_FreeType(&library_) != 0)
        library_ = nullptr;
    // fontconfig's configuration pass (reading and parsing every configuration file, mapping every font
    // cache) costs more than the rest of a start; a face chosen before is reopened without it while the
    // files that answer came from are unchanged.
    matches.load();
    made = this;
}

FcConfig* FtEngine::config() {
    if (!configLoaded) {
        configLoaded = true;
        // A configuration of our own (not fontconfig's process-wide one) so that it can be released at exit
        // without pulling the rug from under anyone else in the process who uses fontconfig.
        config_ = FcInitLoadConfigAndFonts();
    }
    return config_;
}

void FtEngine::flush_matches() {
    if (made)
        made->matches.flush();
}

FtEngine::~FtEngine() {
    matches.flush();
    made = nullptr;
    for (auto& entry : fonts_)
        if (entry.second->sorted_)
            FcFontSetDestroy(static_cast<FcFontSet*>(entry.second->sorted_));
    fonts_.clear();
    instances_.clear();
    if (library_)
        FT_Done_FreeType(library_);
    if (config_)
        FcConfigDestroy(config_);
}

namespace {

// Faces are read through pread rather than FreeType's mapping of the whole file: a CJK collection is
// megabytes, and the pages the kernel maps around each one FreeType touches would stay resident for
// nothing. FreeType copies what it keeps (the tables it parses, a glyph while it loads it).
unsigned long read_face(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0)
        return offset > stream->size ? 1 : 0; // a seek: non-zero is an error
    unsigned long done = 0;
    while (done < count) {
        ssize_t n = pread(int(stream->descriptor.value), buffer + done, count - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

void close_face(FT_Stream stream) {
    close(int(stream->descriptor.value));
    delete stream;
}

} // namespace

FT_Error FtEngine::open_face(const char* file, int index, FT_Face* face) {
    *face = nullptr;
    // The file comes from fontconfig or from the persisted matches, which other programs can write: a FIFO
    // there must not block the open (O_NONBLOCK; it changes nothing for a regular file), and only a regular
    // file is read.
    int fd = open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return FT_Err_Cannot_Open_Resource;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > 0x7fffffff) {
        close(fd);
        return FT_Err_Cannot_Open_Resource;
    }
    auto* stream = new FT_StreamRec{};
    stream->size = static_cast<unsigned long>(st.st_size);
    stream->descriptor.value = fd;
    stream->read = read_face;
    stream->close = close_face;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    // FreeType closes the stream with the face, and also when the face cannot be opened.
    return FT_Open_Face(library_, &args, index, face);
}

FtFaceInstance* FtEngine::instance(const char* file, int index, long ppem26, bool mono, bool bold,
                                   bool italic, FT_Face opened) {
    if (!library_ || !file) {
        if (opened)
            FT_Done_Face(opened);
        return nullptr;
    }
    std::string key = std::string(file) + '\n' + std::to_string(index) + '\n' + std::to_string(ppem26) +
                      (mono ? "m" : "a") + (bold ? "b" : "r") + (italic ? "i" : "u");
    auto found = instances_.find(key);
    if (found != instances_.end()) {
        if (opened)
            FT_Done_Face(opened);
        return found->second.get();
    }
    FT_Face face = opened;
    if (!face && open_face(file, index, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face) || FT_Set_Char_Size(face, 0, ppem26, 72, 72) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    if (italic) {
        // GDI's synthetic italic: a shear of about 12 degrees to the right.
        FT_Matrix shear{0x10000, 0x3666, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    }
    auto made = std::make_unique<FtFaceInstance>(face, mono, bold, italic);
    FtFaceInstance* result = made.get();
    instances_.emplace(std::move(key), std::move(made));
    return result;
}

namespace {

bool ascii_iequal(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Windows' CJK faces are rarely installed elsewhere: they stand for "a face that writes this language".
struct CjkAlias {
    const char* name;
    const char* lang;
};
const CjkAlias kCjkAliases[] = {
    {"微软雅黑", "zh-cn"},
    {"Microsoft YaHei", "zh-cn"},
    {"Microsoft YaHei UI", "zh-cn"},
    {"宋体", "zh-cn"},
    {"SimSun", "zh-cn"},
    {"新宋体", "zh-cn"},
    {"NSimSun", "zh-cn"},
    {"黑体", "zh-cn"},
    {"SimHei", "zh-cn"},
    {"楷体", "zh-cn"},
    {"KaiTi", "zh-cn"},
    {"仿宋", "zh-cn"},
    {"FangSong", "zh-cn"},
    {"微軟正黑體", "zh-tw"},
    {"Microsoft JhengHei", "zh-tw"},
    {"細明體", "zh-tw"},
    {"MingLiU", "zh-tw"},
    {"新細明體", "zh-tw"},
    {"PMingLiU", "zh-tw"},
    {"ＭＳ ゴシック", "ja"},
    {"MS Gothic", "ja"},
    {"メイリオ", "ja"},
    {"Meiryo", "ja"},
    {"MS UI Gothic", "ja"},
    {"맑은 고딕", "ko"},
    {"Malgun Gothic", "ko"},
    {"굴림", "ko"},
    {"Gulim", "ko"},
};

const char* charset_lang(BYTE charset) {
    switch (charset) {
    case GB2312_CHARSET:
        return "zh-cn";
    case CHINESEBIG5_CHARSET:
        return "zh-tw";
    case SHIFTJIS_CHARSET:
        return "ja";
    case HANGUL_CHARSET:
    case JOHAB_CHARSET:
        return "ko";
    default:
        return nullptr;
    }
}

bool pattern_has_family(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (ascii_iequal(reinterpret_cast<const char*>(name), family.c_str()))
            return true;
    return false;
}

bool pattern_writes(FcPattern* font, const char* lang) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch)
        return false;
    return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang)) != FcLangDifferentLang;
}

int pattern_int(FcPattern* font, const char* object, int fallback) {
    int value = fallback;
    FcPatternGetInteger(font, object, 0, &value);
    return value;
}

long lround_pos(double v) {
    return long(std::floor(v + 0.5));
}

// What a description asks fontconfig for.
struct Request {
    std::string family; // UTF-8, empty for none
    const char* lang = nullptr;
    bool alias = false; // a Windows CJK face name standing for its language
    int weight = FW_NORMAL;
};

Request request_of(const LOGFONTW& lf) {
    Request r;
    size_t face_len = 0;
    while (face_len < LF_FACESIZE && lf.lfFaceName[face_len])
        ++face_len;
    r.family = to_valid_utf8(lf.lfFaceName, face_len);
    r.lang = charset_lang(lf.lfCharSet);
    for (const CjkAlias& a : kCjkAliases)
        if (ascii_iequal(r.family, a.name)) {
            r.lang = a.lang;
            r.alias = true;
        }
    r.weight = lf.lfWeight > 0 ? int(lf.lfWeight) : FW_NORMAL;
    if (r.weight > 1000)
        r.weight = 1000;
    return r;
}

} // namespace

// Pass 1: ask fontconfig for every face in order of preference for this description.
// Pass 2: choose the primary face: the requested family when installed; for a CJK face name or a CJK
//         charset, the first face that writes the language; otherwise fontconfig's best. It goes first;
//         the rest of the sort stays in order for fallbacks.
FcFontSet* FtEngine::sort_for(const LOGFONTW& lf, bool* exact_out) {
    FcConfig* fc = config();
    if (!fc)
        return nullptr;
    Request req = request_of(lf);
    FcPattern* pattern = FcPatternCreate();
    if (!req.family.empty() && !req.alias)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(req.family.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    if (req.lang)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(req.lang));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(req.weight));
    FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(fc, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult sort_result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(fc, pattern, FcTrue, nullptr, &sort_result);
    FcPatternDestroy(pattern);
    if (!sorted || sorted->nfont == 0) {
        if (sorted)
            FcFontSetDestroy(sorted);
        return nullptr;
    }

    int primary = 0;
    bool exact = false;
    for (int i = 0; i < sorted->nfont && !req.family.empty() && !req.alias; ++i)
        if (pattern_has_family(sorted->fonts[i], req.family)) {
            primary = i;
            exact = true;
            break;
        }
    if (!exact && req.lang)
        for (int i = 0; i < sorted->nfont; ++i)
            if (pattern_writes(sorted->fonts[i], req.lang)) {
                primary = i;
                break;
            }
    if (primary != 0) {
        FcPattern* chosen = sorted->fonts[primary];
        for (int i = primary; i > 0; --i)
            sorted->fonts[i] = sorted->fonts[i - 1];
        sorted->fonts[0] = chosen;
    }
    if (exact_out)
        *exact_out = exact;
    return sorted;
}

// Pass 3: size the primary face (fontconfig's answer, or the one persisted from an earlier run) and compute
// the metrics the GDI way from its tables.
FtFont* FtEngine::font_for(const LOGFONTW& lf) {
    if (!library_)
        return nullptr;
    size_t face_len = 0;
    while (face_len < LF_FACESIZE && lf.lfFaceName[face_len])
        ++face_len;
    LOGFONTW key_lf = lf;
    std::memset(key_lf.lfFaceName, 0, sizeof key_lf.lfFaceName);
    std::memcpy(key_lf.lfFaceName, lf.lfFaceName, face_len * sizeof(WCHAR));
    std::string key(reinterpret_cast<const char*>(&key_lf), sizeof key_lf);
    auto found = fonts_.find(key);
    if (found != fonts_.end())
        return found->second.get();

    Request req = request_of(lf);
    FontMatch match;
    FcFontSet* sorted = nullptr;
    bool persisted = !configLoaded && matches.find(key, match);
    if (!persisted) {
        bool exact = false;
        sorted = sort_for(key_lf, &exact);
        if (!sorted)
            return nullptr;
        FcPattern* best = sorted->fonts[0];
        FcChar8* file = nullptr;
        if (FcPatternGetString(best, FC_FILE, 0, &file) != FcResultMatch) {
            FcFontSetDestroy(sorted);
            return nullptr;
        }
        match.file = reinterpret_cast<const char*>(file);
        match.index = pattern_int(best, FC_INDEX, 0);
        match.weight = pattern_int(best, FC_WEIGHT, FC_WEIGHT_REGULAR);
        match.slant = pattern_int(best, FC_SLANT, FC_SLANT_ROMAN);
        match.spacing = pattern_int(best, FC_SPACING, FC_PROPORTIONAL);
        FcChar8* actual = nullptr;
        std::string actual_family;
        if (FcPatternGetString(best, FC_FAMILY, 0, &actual) == FcResultMatch)
            actual_family = reinterpret_cast<const char*>(actual);
        // Empty stands for the requested name itself, kept as the caller spelled it.
        bool requested = (exact || req.alias || req.family.empty()) && face_len > 0;
        match.face_name = requested ? std::string() : actual_family;
    }

    auto font = std::make_unique<FtFont>();
    font->sorted_ = sorted;
    font->logfont_ = key_lf;
    font->mono_ = lf.lfQuality == NONANTIALIASED_QUALITY;
    font->want_bold_ = req.weight >= FW_SEMIBOLD;
    font->want_italic_ = lf.lfItalic != 0;
    auto give_up = [&font]() -> FtFont* {
        if (font->sorted_)
            FcFontSetDestroy(static_cast<FcFontSet*>(font->sorted_));
        font->sorted_ = nullptr;
        return nullptr;
    };

    // Metrics need the face's tables before the size is known: open it once unsized.
    FT_Face probe = nullptr;
    if (open_face(match.file.c_str(), match.index, &probe) != 0) {
        if (persisted) // the file changed in a way its identity did not show: ask fontconfig after all
            return config() ? font_for(lf) : nullptr;
        return give_up();
    }
    const double upem = probe->units_per_EM ? probe->units_per_EM : 2048;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(probe, FT_SFNT_OS2));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(probe, FT_SFNT_HHEA));
    auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(probe, FT_SFNT_POST));
    double asc_u, desc_u;
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        // Windows sizes TrueType cells by the OS/2 "win" extents, not by the typographic ones.
        asc_u = os2->usWinAscent;
        desc_u = os2->usWinDescent;
    } else if (hhea && hhea->Ascender - hhea->Descender > 0) {
        asc_u = hhea->Ascender;
        desc_u = -hhea->Descender;
    } else {
        asc_u = probe->ascender;
        desc_u = -probe->descender;
    }
    if (asc_u + desc_u <= 0) {
        asc_u = upem * 0.8;
        desc_u = upem * 0.2;
    }
    // Negative heights ask for the em (character height), positive ones for the cell (ascent + descent);
    // 0 gets GDI's default cell of 16 pixels.
    double scale;
    if (lf.lfHeight < 0) {
        scale = double(-(long long)lf.lfHeight) / upem;
    } else {
        long cell = lf.lfHeight > 0 ? lf.lfHeight : 16;
        scale = double(cell) / (asc_u + desc_u);
    }
    long ppem26 = lround_pos(upem * scale * 64.0);
    if (ppem26 < 64)
        ppem26 = 64;
    if (ppem26 > 64 * 2048)
        ppem26 = 64 * 2048;
    scale = double(ppem26) / 64.0 / upem;
    font->ppem_ = int((ppem26 + 32) >> 6);

    FtMetrics& m = font->metrics_;
    m.ascent = int(lround_pos(asc_u * scale));
    m.descent = int(lround_pos(desc_u * scale));
    m.height = m.ascent + m.descent;
    m.internal_leading = m.height - font->ppem_;
    if (m.internal_leading < 0)
        m.internal_leading = 0;
    if (hhea) {
        double gap = hhea->Line_Gap - ((asc_u + desc_u) - (hhea->Ascender - hhea->Descender));
        m.external_leading = gap > 0 ? int(lround_pos(gap * scale)) : 0;
    }
    bool synth_bold = font->want_bold_ && match.weight < FC_WEIGHT_DEMIBOLD;
    int extra = synth_bold ? 1 : 0;
    if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
        m.ave_char_width = int(lround_pos(os2->xAvgCharWidth * scale)) + extra;
    m.max_char_width = int(lround_pos((probe->bbox.xMax - probe->bbox.xMin) * scale)) + extra;
    m.weight = req.weight;
    m.italic = lf.lfItalic != 0;
    m.underline = lf.lfUnderline != 0;
    m.strikeout = lf.lfStrikeOut != 0;
    bool fixed = FT_IS_FIXED_WIDTH(probe) || match.spacing == FC_MONO;
    m.pitch_and_family = uint8_t(TMPF_VECTOR | TMPF_TRUETYPE | (fixed ? 0 : TMPF_FIXED_PITCH) |
                                 (fixed ? FF_MODERN : FF_SWISS));
    m.charset = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
    if (post && post->underlineThickness > 0) {
        m.underline_thickness = int(lround_pos(post->underlineThickness * scale));
        m.underline_offset = int(lround_pos(-post->underlinePosition * scale));
    } else {
        m.underline_thickness = int(lround_pos(upem / 20.0 * scale));
        m.underline_offset = m.descent / 2;
    }
    if (m.underline_thickness < 1)
        m.underline_thickness = 1;
    if (m.underline_offset < 1)
        m.underline_offset = 1;
    if (m.underline_offset + m.underline_thickness > m.descent && m.descent > m.underline_thickness)
        m.underline_offset = m.descent - m.underline_thickness;
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        m.strikeout_thickness = int(lround_pos(os2->yStrikeoutSize * scale));
        m.strikeout_offset = int(lround_pos(os2->yStrikeoutPosition * scale));
    } else {
        m.strikeout_thickness = m.underline_thickness;
        m.strikeout_offset = m.ascent / 3;
    }
    if (m.strikeout_thickness < 1)
        m.strikeout_thickness = 1;

    // The probe becomes the sized face: a second open would parse (and keep) its tables twice.
    FtFaceInstance* first = instance(match.file.c_str(), match.index, ppem26, font->mono_, synth_bold,
                                     font->want_italic_ && match.slant == FC_SLANT_ROMAN, probe);
    if (!first)
        return give_up();
    font->chain_.push_back(first);
    font->ppem26_ = ppem26;
    if (m.ave_char_width == 0)
        m.ave_char_width = font->glyph(U'x').advance;
    if (match.face_name.empty())
        font->face_name_.assign(lf.lfFaceName, lf.lfFaceName + face_len);
    else
        font->face_name_ = to_utf16(match.face_name.c_str());
    if (!persisted)
        matches.store(key, match, config_);
    FtFont* result = font.get();
    fonts_.emplace(std::move(key), std::move(font));
    return result;
}

// A code point the primary face lacks comes from the first face of the fontconfig sort that has it, so
// that CJK text in a Latin face (or the other way round) never shows missing-glyph boxes. A font opened
// from a persisted match asks fontconfig for the sort only now.
FtFaceInstance* FtFont::instance_for(char32_t cp) {
    auto known = fallback_of_.find(cp);
    if (known != fallback_of_.end())
        return known->second;
    FtFaceInstance* chosen = nullptr;
    for (FtFaceInstance* inst : chain_)
        if (inst->has(cp)) {
            chosen = inst;
            break;
        }
    if (!chosen && !sorted_ && !sortTried_) {
        sortTried_ = true;
        sorted_ = FtEngine::get().sort_for(logfont_);
    }
    auto* sorted = static_cast<FcFontSet*>(sorted_);
    for (int i = 1; !chosen && sorted && i < sorted->nfont; ++i) {
        FcCharSet* charset = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, cp) ||
            FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        int face_weight = pattern_int(sorted->fonts[i], FC_WEIGHT, FC_WEIGHT_REGULAR);
        int face_slant = pattern_int(sorted->fonts[i], FC_SLANT, FC_SLANT_ROMAN);
        FtFaceInstance* inst = FtEngine::get().instance(
            reinterpret_cast<const char*>(file), pattern_int(sorted->fonts[i], FC_INDEX, 0), ppem26_, mono_,
            want_bold_ && face_weight < FC_WEIGHT_DEMIBOLD, want_italic_ && face_slant == FC_SLANT_ROMAN);
        if (inst && inst->has(cp)) {
            bool present = false;
            for (FtFaceInstance* c : chain_)
                present = present || c == inst;
            if (!present)
                chain_.push_back(inst);
            chosen = inst;
        }
    }
    if (!chosen)
        chosen = chain_[0];
    fallback_of_.emplace(cp, chosen);
    return chosen;
}

const FtGlyph& FtFont::glyph(char32_t cp) {
    return instance_for(cp)->glyph(cp);
}

FtFont* ft_font_for(const LOGFONTW& logfont) {
    return FtEngine::get().font_for(logfont);
}

void ft_process_end() {
    FtEngine::flush_matches();
}

bool ft_fontconfig_loaded() {
    return FtEngine::get().config_loaded();
}

std::vector<FtChar> ft_decode_utf16(const WCHAR* text, int count) {
    std::vector<FtChar> out;
    if (!text || count <= 0)
        return out;
    out.reserve(size_t(count));
    for (size_t i = 0; i < size_t(count);) {
        size_t start = i;
        char32_t cp = next_code_point(text, size_t(count), i);
        out.push_back({is_surrogate(cp) ? char32_t(0xFFFD) : cp, int(i - start)});
    }
    return out;
}

} // namespace skinwin32

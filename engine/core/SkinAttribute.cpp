// Value forms of skin attributes: their descriptions and the checks the diagnostics make on values.
#include "engine/core/SkinAttribute.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/NearestName.h"
#include "engine/core/SkinValue.h"
#include "engine/core/UIString.h"
#include "engine/core/UIText.h"

namespace SkinUI {

namespace {

// Judges attribute values from a skin by the form each attribute expects and reports what does not
// fit, without changing the value that is read. CheckSkinValue picks the check for a form. The
// integer, list, boolean and colour checks examine the text themselves but take the value they
// show from the matching ParseSkin function, so a message tells what the reader makes of it. Value
// problems go through Report, which sets the attribute name and the quoted value before them.
// ReportUnknownAttribute handles names instead of values and shares the nearest-name hint with the
// keyword check.
void Report(DiagnosticSeverity severity, LPCWSTR name, LPCWSTR value, LPCWSTR problem) {
    if (!ReportWanted(severity))
        return;
    CUIString message(name);
    message += UITEXT(": ");
    message += QuotedText(value);
    message += UITEXT(" ");
    message += problem;
    ReportDiagnostic(severity, message);
}

bool IsDigit(WCHAR c) {
    return c >= '0' && c <= '9';
}

bool IsHex(WCHAR c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsBlank(WCHAR c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the whole of [p, end) is one integer as the reader takes it, and whether it fits.
enum class IntShape { Ok, NotInt, OutOfRange };

// Leading blanks, a sign and digits, as the reader takes them, and nothing after.
IntShape ShapeOfInt(LPCWSTR p, LPCWSTR end) {
    while (p < end && IsBlank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // Empty text, blanks alone and a bare sign all stop here as NotInt.
    if (p == end || !IsDigit(*p))
        return IntShape::NotInt;
    unsigned long long magnitude = 0;
    for (; p < end && IsDigit(*p); ++p) {
        magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
        // Holding the value at one past the largest magnitude keeps a long run of digits from
        // overflowing while it still counts as out of range.
        if (magnitude > 2147483648ull)
            magnitude = 2147483649ull; // past the range either way; stop growing
    }
    // Tested before the range, so 99999999999x is NotInt rather than OutOfRange.
    if (p != end)
        return IntShape::NotInt;
    // The negative side reaches one further: -2147483648 is Ok, 2147483648 is OutOfRange.
    return magnitude > (negative ? 2147483648ull : 2147483647ull) ? IntShape::OutOfRange : IntShape::Ok;
}

// The value must not be null, which CheckSkinValue has tested. An empty value is an error here,
// while CheckList only warns of one.
void CheckInt(LPCWSTR name, LPCWSTR value) {
    LPCWSTR end = value + TextLength(value);
    while (end > value && IsBlank(end[-1])) // the reader stops there anyway
        --end;
    const IntShape shape = ShapeOfInt(value, end);
    if (shape == IntShape::Ok)
        return;
    CUIString problem;
    problem.Format(shape == IntShape::NotInt ? UITEXT("is not an integer; it reads as %d")
                                             : UITEXT("is out of range; it reads as %d"),
                   ParseSkinInt(value));
    Report(DiagnosticSeverity::Error, name, value, problem);
}

// Lists of `count` integers: each number, then exactly one separator, as ParseSkinInts reads them.
void CheckList(LPCWSTR name, LPCWSTR value, int count) {
    // The count must be 2 or 4: this table is indexed by it and has texts for those two only, and
    // read has room for four.
    static const LPCWSTR kShapes[] = {nullptr, nullptr, UITEXT("cx,cy"), nullptr,
                                      UITEXT("left,top,right,bottom")};
    const LPCWSTR end = value + TextLength(value);
    int read[4] = {};
    ParseSkinInts(value, read, count);
    CUIString readAs;
    for (int i = 0; i < count; ++i) {
        CUIString number;
        number.Format(i == 0 ? UITEXT("%d") : UITEXT(",%d"), read[i]);
        readAs += number;
    }

    LPCWSTR p = value;
    int numbers = 0;
    bool malformed = false;
    bool outOfRange = false;
    WCHAR oddSeparator = 0;
    CUIString rewritten;
    // With commas in the value the numbers are what lies between them; without, each number ends where
    // its digits do and the next character is its separator, as the reader takes it.
    bool commas = false;
    // One comma anywhere decides for the whole value: 1;2,3 splits into 1;2 and 3, and the first
    // piece is malformed.
    for (LPCWSTR q = value; q < end && !commas; ++q)
        commas = *q == ',';
    while (numbers < count && p < end) {
        LPCWSTR start = p;
        if (commas) {
            while (p < end && *p != ',')
                ++p;
        } else {
            while (p < end && IsBlank(*p))
                ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            while (p < end && IsDigit(*p))
                ++p;
        }
        const IntShape shape = ShapeOfInt(start, p);
        if (shape == IntShape::NotInt)
            malformed = true;
        else if (shape == IntShape::OutOfRange)
            outOfRange = true;
        // Collects the pieces as written for the advice about separators: 1;2 becomes 1,2.
        rewritten += CUIString(start, static_cast<int>(p - start));
        ++numbers;
        if (p < end) {
            if (*p != ',' && oddSeparator == 0)
                oddSeparator = *p;
            if (numbers < count)
                rewritten += UITEXT(",");
            // This step also moves past a character where no digits were found, so the loop cannot
            // stand still.
            ++p;
        }
    }
    // At most one report is made for a value, errors before warnings. Text left after the last
    // number counts as malformed, as in 1,2,3 where two integers are wanted, though a lone comma
    // after the last number is let through.
    if (malformed || p < end) {
        CUIString problem;
        problem.Format(UITEXT("is not a list of %d integers (%s); it reads as %s"), count, kShapes[count],
                       readAs.GetData());
        Report(DiagnosticSeverity::Error, name, value, problem);
    } else if (outOfRange) {
        CUIString problem;
        problem.Format(UITEXT("is out of range; it reads as %s"), readAs.GetData());
        Report(DiagnosticSeverity::Error, name, value, problem);
    } else if (oddSeparator != 0) {
        CUIString problem;
        const WCHAR separator[] = {oddSeparator, 0};
        problem.Format(UITEXT("separates its numbers with '%s'; write %s"), ShownText(separator).GetData(),
                       QuotedText(rewritten).GetData());
        Report(DiagnosticSeverity::Warning, name, value, problem);
    } else if (numbers < count) {
        // Too few numbers, down to none for an empty value, bring only a warning, since missing
        // ones read as 0.
        CUIString problem;
        problem.Format(UITEXT("has %d of %d integers (%s); it reads as %s"), numbers, count, kShapes[count],
                       readAs.GetData());
        Report(DiagnosticSeverity::Warning, name, value, problem);
    }
}

void CheckBool(LPCWSTR name, LPCWSTR value) {
    // The two words pass silently and anything else, such as 1, is an error that shows what
    // ParseSkinBool makes of it.
    if (SameText(value, UITEXT("true")) || SameText(value, UITEXT("false")))
        return;
    CUIString problem;
    problem.Format(UITEXT("is neither true nor false; it reads as %s"),
                   ParseSkinBool(value) ? UITEXT("true") : UITEXT("false"));
    Report(DiagnosticSeverity::Error, name, value, problem);
}

void CheckColor(LPCWSTR name, LPCWSTR value, bool alphaCounts) {
    LPCWSTR p = value;
    if (alphaCounts) // background colours skip blanks before their "#"
        while (*p >= 1 && *p <= 32)
            ++p;
    // ParseSkinColor is given the text with its #; p moves on only afterwards, to count the
    // digits. The # itself is optional for this check.
    const DWORD read = ParseSkinColor(p);
    if (*p == '#')
        ++p;
    LPCWSTR digits = p;
    while (IsHex(*p))
        ++p;
    const int count = static_cast<int>(p - digits);
    CUIString problem;
    // Anything after the digits, even a blank, fails here before their number is looked at.
    if (count == 0 || *p != 0) {
        problem.Format(UITEXT("is not a colour (#RRGGBB or #AARRGGBB); it reads as #%08X"), read);
        Report(DiagnosticSeverity::Error, name, value, problem);
    } else if (count > 8) {
        problem.Format(UITEXT("has %d digits, more than 8; it reads as #%08X"), count, read);
        Report(DiagnosticSeverity::Error, name, value, problem);
    } else if (count != 6 && count != 8) {
        problem.Format(UITEXT("has %d digits (#RRGGBB or #AARRGGBB); it reads as #%08X"), count, read);
        Report(DiagnosticSeverity::Warning, name, value, problem);
    } else if (alphaCounts && count == 6 && read != 0) {
        // For #FF0000 the alpha is 0, so the advice is #FFFF0000. A value that reads as 0, such as
        // #000000, passes because 0 means no colour.
        problem.Format(UITEXT("has no alpha digits, so it is transparent and draws nothing; write \"#FF%s\""),
                       CUIString(digits, 6).GetData());
        Report(DiagnosticSeverity::Warning, name, value, problem);
    }
}

void CheckKeywords(LPCWSTR name, LPCWSTR value, const LPCWSTR* keywords) {
    if (keywords == nullptr)
        return;
    size_t count = 0;
    // The list has to end with a null entry; the count serves both the search below and
    // NearestName.
    while (keywords[count] != nullptr)
        ++count;
    for (LPCWSTR p = value; *p != 0;) {
        // Anything but an ASCII letter separates words, so left|top and left top2 both hold left
        // and top.
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) {
            ++p;
            continue;
        }
        LPCWSTR start = p;
        while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))
            ++p;
        const CUIString word(start, static_cast<int>(p - start));
        bool known = false;
        for (size_t i = 0; i < count && !known; ++i)
            known = SameText(word, keywords[i]);
        // The word is already behind p, so continue goes on to the next one. Once the report limit
        // is reached, ReportWanted counts the word itself and the nearest-name search is spared.
        if (known || !ReportWanted(DiagnosticSeverity::Warning))
            continue;
        CUIString problem;
        problem.Format(UITEXT("has the unknown word %s"), QuotedText(word).GetData());
        if (LPCWSTR nearest = NearestName(word, keywords, count)) {
            problem += UITEXT("; did you mean ");
            problem += nearest;
            problem += UITEXT("?");
        }
        Report(DiagnosticSeverity::Warning, name, value, problem);
    }
}

} // namespace

const char* SkinValueFormName(SkinValueForm form) {
    // There is no default label, so a compiler can point out a form added without a name; the
    // return below answers for numbers outside the enum.
    switch (form) {
    case SkinValueForm::Text:
        return "text";
    case SkinValueForm::Int:
        return "integer";
    case SkinValueForm::Size:
        return "size";
    case SkinValueForm::Rect:
        return "rect";
    case SkinValueForm::IntOrRect:
        return "integer or rect";
    case SkinValueForm::Bool:
        return "boolean";
    case SkinValueForm::ColorArgb:
        return "colour #AARRGGBB";
    case SkinValueForm::ColorRgb:
        return "colour #RRGGBB";
    case SkinValueForm::Image:
        return "image";
    case SkinValueForm::ImageFile:
        return "image file";
    case SkinValueForm::SkinFile:
        return "skin file";
    case SkinValueForm::FontIndex:
        return "font index";
    case SkinValueForm::Keywords:
        return "keywords";
    case SkinValueForm::Char:
        return "character";
    case SkinValueForm::Ignored:
        return "ignored";
    }
    return "";
}

const char* SkinValueFormDescription(SkinValueForm form) {
    switch (form) {
    case SkinValueForm::Text:
        return "any text, used as written";
    case SkinValueForm::Int:
        return "a decimal integer with an optional sign (`-12`); reading stops at the first other character, "
               "text without digits reads as 0, and values past 32 bits saturate";
    case SkinValueForm::Size:
        return "two integers `cx,cy`; a missing one reads as 0";
    case SkinValueForm::Rect:
        return "four integers `left,top,right,bottom`; missing ones read as 0";
    case SkinValueForm::IntOrRect:
        return "one integer, or four integers `left,top,right,bottom` (the value has a comma)";
    case SkinValueForm::Bool:
        return "`true` or `false`; only the exact lower-case `true` is true";
    case SkinValueForm::ColorArgb:
        return "`#AARRGGBB`, hexadecimal; alpha counts, so `#RRGGBB` (six digits) gives alpha 0 and draws "
               "nothing; 0 means none";
    case SkinValueForm::ColorRgb:
        return "`#RRGGBB` or `#AARRGGBB`, hexadecimal; only red, green and blue are used";
    case SkinValueForm::Image:
        return "an image attribute string: a file name, or `file='…'` with further keys";
    case SkinValueForm::ImageFile:
        return "the name of an image file in the skin (`bk\\a.gif`)";
    case SkinValueForm::SkinFile:
        return "the name of a skin file in the skin";
    case SkinValueForm::FontIndex:
        return "an integer: the index of a `Font` element (the first is 0); any other index means the "
               "default font";
    case SkinValueForm::Keywords:
        return "words from the listed set, in any order, separated by anything";
    case SkinValueForm::Char:
        return "one character; only the first counts";
    case SkinValueForm::Ignored:
        return "accepted and not used by this engine";
    }
    return "";
}

void CheckSkinValue(SkinValueForm form, LPCWSTR name, LPCWSTR value, const LPCWSTR* keywords) {
    // DiagnosticsWanted is asked and not ReportWanted, because the latter counts a report as left
    // out once the limit is reached, and here it is not yet known that there is anything to
    // report.
    if (!DiagnosticsWanted() || name == nullptr || value == nullptr)
        return;
    switch (form) {
    case SkinValueForm::Int:
    case SkinValueForm::FontIndex:
        CheckInt(name, value);
        break;
    case SkinValueForm::Size:
        CheckList(name, value, 2);
        break;
    case SkinValueForm::Rect:
        CheckList(name, value, 4);
        break;
    case SkinValueForm::IntOrRect:
        // The first comma makes the value a rect, so 5 is checked as an integer and 1,2 as a rect
        // with two numbers missing. The return inside the loop keeps CheckInt from judging the
        // same value again.
        for (LPCWSTR p = value; *p != 0; ++p)
            if (*p == ',') {
                CheckList(name, value, 4);
                return;
            }
        CheckInt(name, value);
        break;
    case SkinValueForm::Bool:
        CheckBool(name, value);
        break;
    case SkinValueForm::ColorArgb:
        CheckColor(name, value, true);
        break;
    case SkinValueForm::ColorRgb:
        CheckColor(name, value, false);
        break;
    case SkinValueForm::Keywords:
        CheckKeywords(name, value, keywords);
        break;
    case SkinValueForm::Char:
        // The first test guards the second: in an empty value, value[1] would lie past the
        // terminator. An empty value brings no report.
        if (value[0] != 0 && value[1] != 0)
            Report(DiagnosticSeverity::Warning, name, value,
                   UITEXT("has more than one character; only the first counts"));
        break;
    case SkinValueForm::Ignored:
        Report(DiagnosticSeverity::Warning, name, value, UITEXT("is not used by this engine"));
        break;
    case SkinValueForm::Text:
    case SkinValueForm::Image:
    case SkinValueForm::ImageFile:
    case SkinValueForm::SkinFile:
        break;
    }
}

void ReportUnknownAttribute(LPCWSTR element, LPCWSTR name, const LPCWSTR* names, size_t count) {
    // Here the report is certain, so ReportWanted can be asked at once, and a null name leaves
    // before it can be counted.
    if (name == nullptr || !ReportWanted(DiagnosticSeverity::Error))
        return;
    CUIString message;
    message.Format(UITEXT("unknown attribute %s of %s"), ShownText(name).GetData(),
                   element != nullptr ? element : UITEXT(""));
    // NearestName answers null when nothing is close, and the message then ends after the element
    // name. For widht, with width among the names, it goes on to suggest width.
    if (LPCWSTR nearest = NearestName(name, names, count)) {
        message += UITEXT(": did you mean ");
        message += nearest;
        message += UITEXT("?");
    }
    ReportDiagnostic(DiagnosticSeverity::Error, message);
}

} // namespace SkinUI

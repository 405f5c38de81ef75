// The reader of formatted text: tags to atoms and styles.
//
// A tag is an opening bracket ('<' or '{'), an optional '/', one lower-case letter, optionally a blank and an
// argument, and the closing bracket of the same kind ('>' or '}'). Anything else that starts with a bracket
// (another letter, a missing closing bracket, an argument a tag does not take or cannot read) is text: the
// bracket is drawn and reading goes on right after it. Tags that change the style are kept on a stack of
// open tags; a closing tag removes the innermost open tag of its letter wherever it stands, and the style is
// replayed from the stack, so overlapping tags (<b><u>..</b>..</u>) end where they are closed. A closing tag
// with nothing open of its letter is dropped.
//
// Reading is linear in the text's length. A failed tag leaves reading right after its bracket, so every
// bracket after it may start a tag that runs to the same far closing bracket. So nothing a tag's reading
// needs of the text up to that bracket is found again by the next tag: the closing brackets, the blanks
// before them and whether an argument names an image are found once and looked up, and every other scan
// stops at the next bracket.
#include "engine/render/FormattedTextReader.h"
#include "engine/core/UIText.h"

#include <algorithm>
#include <string>

namespace SkinUI {
namespace formatted_text {

namespace {

bool IsTagLetter(WCHAR ch) {
    switch (ch) {
    case 'a':
    case 'b':
    case 'c':
    case 'f':
    case 'i':
    case 'n':
    case 'p':
    case 'r':
    case 's':
    case 'u':
    case 'x':
    case 'y':
        return true;
    default:
        return false;
    }
}

bool IsBlank(WCHAR ch) {
    return ch <= ' ';
}

// A whole argument as a decimal number with an optional sign, saturated at kMaxTagNumber either way.
bool ReadNumber(const WCHAR* p, const WCHAR* end, int* value) {
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    if (p == end)
        return false;
    int n = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        n = n * 10 + (*p - '0');
        if (n > kMaxTagNumber)
            n = kMaxTagNumber;
    }
    *value = negative ? -n : n;
    return true;
}

// "#RRGGBB" (opaque) or "#AARRGGBB"; the '#' may be left out.
bool ReadColor(const WCHAR* p, const WCHAR* end, DWORD* color) {
    if (p < end && *p == '#')
        ++p;
    const long digits = static_cast<long>(end - p);
    if (digits != 6 && digits != 8)
        return false;
    DWORD v = 0;
    for (; p < end; ++p) {
        int d;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        else
            return false;
        v = v << 4 | static_cast<DWORD>(d);
    }
    *color = digits == 6 ? 0xFF000000u | v : v;
    return true;
}

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

struct OpenTag {
    WCHAR letter;
    int value; // font index, colour, link index, line height or paragraph spacing
};

class Reader {
public:
    explicit Reader(LPCWSTR source) : text(source != nullptr ? source : UITEXT("")) {
        length = TextLength(text);
        // Where the next '>' and '}' stand from every position on: finding a tag's end is then one look-up,
        // and a text full of brackets is still read in one pass.
        nextAngle.resize(length + 1);
        nextCurly.resize(length + 1);
        nextAngle[length] = nextCurly[length] = length;
        for (size_t i = length; i-- > 0;) {
            nextAngle[i] = text[i] == '>' ? i : nextAngle[i + 1];
            nextCurly[i] = text[i] == '}' ? i : nextCurly[i + 1];
        }
        markup.styles.push_back(Style());
    }

    Markup Read() {
        size_t i = 0;
        while (i < length) {
            const WCHAR ch = text[i];
            if ((ch == '<' || ch == '{') && ReadTag(&i))
                continue;
            AddText(ch);
            ++i;
        }
        for (size_t k = 0; k < markup.links.size(); ++k)
            markup.links[k].text = CUIString(linkText[k].c_str());
        return std::move(markup);
    }

private:
    // Reads the tag at *pos; true with *pos past it when it is one.
    bool ReadTag(size_t* pos) {
        const size_t open = *pos;
        const bool angle = text[open] == '<';
        const size_t close = angle ? nextAngle[open + 1] : nextCurly[open + 1];
        if (close >= length)
            return false;
        const WCHAR* body = text + open + 1;
        const WCHAR* bodyEnd = text + close;
        if (body == bodyEnd)
            return false;
        if (*body == '/') {
            if (bodyEnd - body != 2 || !IsTagLetter(body[1]))
                return false;
            CloseTag(body[1]);
            *pos = close + 1;
            return true;
        }
        const WCHAR letter = *body;
        if (!IsTagLetter(letter))
            return false;
        const WCHAR* arg = body + 1;
        if (arg < bodyEnd) {
            if (!IsBlank(*arg))
                return false;
            while (arg < bodyEnd && IsBlank(*arg))
                ++arg;
        }
        // Every tag that stops at this closing bracket shares its trailing blanks: they are found once.
        const WCHAR* argEnd = std::max(arg, text + TrimmedEnd(close, angle));
        const bool hasArg = arg < argEnd;
        int number = 0;
        DWORD color = 0;
        switch (letter) {
        case 'b':
        case 's':
        case 'u':
            if (hasArg)
                return false;
            OpenStyleTag(letter, 0);
            break;
        case 'i':
            if (!hasArg) {
                OpenStyleTag(letter, 0);
            } else {
                // An image when the argument names one by "file" or "res".
                if (!NamesImage(static_cast<size_t>(arg - text), static_cast<size_t>(argEnd - text), angle))
                    return false;
                AddAtom(AtomKind::Image, 0, static_cast<int>(markup.images.size()));
                markup.images.push_back(CUIString(arg, static_cast<int>(argEnd - arg)));
            }
            break;
        case 'n':
            if (hasArg)
                return false;
            AddAtom(AtomKind::LineBreak, 0, 0);
            break;
        case 'r':
            if (hasArg)
                return false;
            *pos = ReadRaw(close + 1, angle);
            return true;
        case 'a': {
            if (stack.size() >= static_cast<size_t>(kMaxOpenTags))
                break;
            Link link;
            link.hasTarget = hasArg;
            if (hasArg)
                link.target = CUIString(arg, static_cast<int>(argEnd - arg));
            markup.links.push_back(link);
            linkText.emplace_back();
            OpenStyleTag(letter, static_cast<int>(markup.links.size() - 1));
            break;
        }
        case 'c':
            if (!ReadColor(arg, argEnd, &color))
                return false;
            OpenStyleTag(letter, static_cast<int>(color));
            break;
        case 'f':
            if (!ReadNumber(arg, argEnd, &number))
                return false;
            OpenStyleTag(letter, Clamp(number, -1, kMaxTagNumber));
            break;
        case 'y':
            if (!ReadNumber(arg, argEnd, &number))
                return false;
            OpenStyleTag(letter, Clamp(number, 0, kMaxTagNumber));
            break;
        case 'x':
            if (!ReadNumber(arg, argEnd, &number))
                return false;
            AddAtom(AtomKind::Space, 0, Clamp(number, 0, kMaxTagNumber));
            break;
        case 'p':
            number = -1;
            if (hasArg) {
                if (!ReadNumber(arg, argEnd, &number))
                    return false;
                number = Clamp(number, 0, kMaxTagNumber);
            }
            AddAtom(AtomKind::Paragraph, 0, number);
            OpenStyleTag(letter, number);
            break;
        }
        *pos = close + 1;
        return true;
    }

    // Where the blanks before the closing bracket at `close` begin.
    size_t TrimmedEnd(size_t close, bool angle) {
        Trimmed& known = angle ? trimmedAngle : trimmedCurly;
        if (known.close != close) {
            size_t end = close;
            while (end > 0 && IsBlank(text[end - 1]))
                --end;
            known = Trimmed{close, end};
        }
        return known.end;
    }

    // Whether the image attribute string in [from, end) names an image: whether reading it as
    // CImageAttribute reads it meets a "file" or "res" pair with a value before the string ends or stops
    // being pairs. The answer from each place a pair may start is kept: a failed tag leaves reading right
    // after its bracket, and every tag that starts within this one's argument and ends at the same closing
    // bracket reads the same pairs to the same end. Pairs starting at different places never share their
    // key or value, so the string is read once, however many tags start inside it.
    bool NamesImage(size_t from, size_t end, bool angle) {
        std::vector<signed char>& known = angle ? namesImageAngle : namesImageCurly;
        if (known.empty())
            known.assign(length, kUnknown);
        chain.clear();
        bool names = false;
        for (size_t p = from;;) {
            while (p < end && IsBlank(text[p]))
                ++p;
            if (p >= end)
                break;
            if (known[p] != kUnknown) {
                names = known[p] == kYes;
                break;
            }
            chain.push_back(p);
            const size_t key = p;
            while (p < end && text[p] != '=' && !IsBlank(text[p]))
                ++p;
            const size_t keyEnd = p;
            while (p < end && IsBlank(text[p]))
                ++p;
            if (p >= end || text[p] != '=')
                break;
            ++p;
            while (p < end && IsBlank(text[p]))
                ++p;
            if (p >= end || text[p] != '\'')
                break;
            const size_t value = ++p;
            while (p < end && text[p] != '\'')
                ++p;
            if (p >= end)
                break; // an unterminated value is not applied
            if (p > value && (IsKey(key, keyEnd, "file") || IsKey(key, keyEnd, "res"))) {
                names = true;
                break;
            }
            ++p;
            if (p >= end || text[p] != ' ')
                break;
            ++p;
        }
        for (size_t start : chain)
            known[start] = names ? kYes : kNo;
        return names;
    }

    bool IsKey(size_t from, size_t end, const char* name) const {
        for (; from < end && *name != 0; ++from, ++name)
            if (text[from] != static_cast<WCHAR>(*name))
                return false;
        return from == end && *name == 0;
    }

    // Raw text runs to the closing tag of the same bracket kind, or to the end; returns where reading goes
    // on.
    size_t ReadRaw(size_t from, bool angle) {
        const WCHAR* closing = angle ? UITEXT("</r>") : UITEXT("{/r}");
        size_t i = from;
        for (; i < length; ++i) {
            if (i + 4 <= length && text[i] == closing[0] && text[i + 1] == closing[1] &&
                text[i + 2] == closing[2] && text[i + 3] == closing[3])
                return i + 4;
            AddText(text[i]);
        }
        return i;
    }

    void AddText(WCHAR ch) {
        if (ch == '\r')
            return;
        if (ch == '\n') {
            AddAtom(AtomKind::LineBreak, 0, 0);
            return;
        }
        AddAtom(AtomKind::Char, ch, 0);
        const int link = markup.styles[static_cast<size_t>(currentStyle)].link;
        if (link >= 0)
            linkText[static_cast<size_t>(link)].push_back(ch);
    }

    void AddAtom(AtomKind kind, WCHAR ch, int value) {
        Atom atom;
        atom.kind = kind;
        atom.ch = ch;
        atom.style = currentStyle;
        atom.value = value;
        markup.atoms.push_back(atom);
    }

    void OpenStyleTag(WCHAR letter, int value) {
        if (stack.size() >= static_cast<size_t>(kMaxOpenTags))
            return;
        stack.push_back(OpenTag{letter, value});
        Restyle();
    }

    void CloseTag(WCHAR letter) {
        for (size_t k = stack.size(); k-- > 0;) {
            if (stack[k].letter != letter)
                continue;
            if (letter == 'p')
                AddAtom(AtomKind::Paragraph, 0, stack[k].value);
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(k));
            Restyle();
            return;
        }
    }

    void Restyle() {
        Style style;
        for (const OpenTag& tag : stack) {
            switch (tag.letter) {
            case 'a':
                style.link = tag.value;
                style.colorSource = ColorSource::Link;
                break;
            case 'b':
                style.bold = true;
                break;
            case 'c':
                style.colorSource = ColorSource::Own;
                style.color = static_cast<DWORD>(tag.value);
                break;
            case 'f':
                style.font = tag.value;
                break;
            case 'i':
                style.italic = true;
                break;
            case 's':
                style.selected = true;
                break;
            case 'u':
                style.underline = true;
                break;
            case 'y':
                style.lineHeight = tag.value;
                break;
            default:
                break;
            }
        }
        if (style == markup.styles[static_cast<size_t>(currentStyle)])
            return;
        if (style == markup.styles.back()) {
            currentStyle = static_cast<int>(markup.styles.size() - 1);
            return;
        }
        markup.styles.push_back(style);
        currentStyle = static_cast<int>(markup.styles.size() - 1);
    }

    LPCWSTR text;
    size_t length = 0;
    std::vector<size_t> nextAngle;
    std::vector<size_t> nextCurly;
    // The start of the trailing blanks before the last closing bracket asked about, of each kind.
    struct Trimmed {
        size_t close = static_cast<size_t>(-1);
        size_t end = 0;
    };
    Trimmed trimmedAngle;
    Trimmed trimmedCurly;
    // NamesImage's answers by the place a pair starts, for arguments of each bracket kind: a place inside a
    // tag's argument belongs to the one closing bracket of that kind that follows it.
    static constexpr signed char kUnknown = -1, kNo = 0, kYes = 1;
    std::vector<signed char> namesImageAngle;
    std::vector<signed char> namesImageCurly;
    std::vector<size_t> chain;
    std::vector<OpenTag> stack;
    std::vector<std::basic_string<WCHAR>> linkText;
    int currentStyle = 0;
    Markup markup;
};

} // namespace

Markup ReadMarkup(LPCWSTR text) {
    return Reader(text).Read();
}

CUIString PlainText(const Markup& markup) {
    std::basic_string<WCHAR> plain;
    for (const Atom& atom : markup.atoms) {
        if (atom.kind == AtomKind::Char)
            plain.push_back(atom.ch);
        else if (atom.kind == AtomKind::LineBreak || atom.kind == AtomKind::Paragraph)
            plain.push_back('\n');
    }
    return CUIString(plain.c_str());
}

} // namespace formatted_text
} // namespace SkinUI

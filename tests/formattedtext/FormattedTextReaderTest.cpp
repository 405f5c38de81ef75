// The tag reader: what each tag does to the style of the text after it, and what stays text.
#include "engine/render/FormattedTextReader.h"
#include "engine/render/ImageAttribute.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

using namespace SkinUI::formatted_text;

namespace {

SkinUI::CUIString W(const char* text) {
    SkinUI::CUIString s;
    for (; *text != 0; ++text)
        s += static_cast<WCHAR>(static_cast<unsigned char>(*text));
    return s;
}

std::string Narrow(LPCWSTR text) {
    std::string s;
    for (; text != nullptr && *text != 0; ++text)
        s += *text < 128 ? static_cast<char>(*text) : '?';
    return s;
}

std::string DescribeStyle(const Style& style) {
    std::string d;
    if (style.bold)
        d += "b";
    if (style.italic)
        d += "i";
    if (style.underline)
        d += "u";
    if (style.selected)
        d += "s";
    char buffer[32];
    if (style.font != -1) {
        std::snprintf(buffer, sizeof buffer, " f%d", style.font);
        d += buffer;
    }
    if (style.colorSource == ColorSource::Own) {
        std::snprintf(buffer, sizeof buffer, " c%08X", static_cast<unsigned>(style.color));
        d += buffer;
    } else if (style.colorSource == ColorSource::Link) {
        d += " clink";
    }
    if (style.link >= 0) {
        std::snprintf(buffer, sizeof buffer, " a%d", style.link);
        d += buffer;
    }
    if (style.lineHeight != 0) {
        std::snprintf(buffer, sizeof buffer, " y%d", style.lineHeight);
        d += buffer;
    }
    return d;
}

// The atoms in a line: characters as themselves, the others in brackets, and "(style)" wherever the style
// changes from the one before ("()" is the plain style).
std::string Describe(const Markup& markup) {
    std::string out;
    int style = 0;
    for (const Atom& atom : markup.atoms) {
        if (atom.style != style) {
            const std::string now = DescribeStyle(markup.styles[static_cast<size_t>(atom.style)]);
            if (now != DescribeStyle(markup.styles[static_cast<size_t>(style)]))
                out += "(" + now + ")";
            style = atom.style;
        }
        switch (atom.kind) {
        case AtomKind::Char:
            out += atom.ch < 128 ? static_cast<char>(atom.ch) : '?';
            break;
        case AtomKind::Image:
            out += "[img " + Narrow(markup.images[static_cast<size_t>(atom.value)].GetData()) + "]";
            break;
        case AtomKind::Space:
            out += "[x " + std::to_string(atom.value) + "]";
            break;
        case AtomKind::LineBreak:
            out += "[n]";
            break;
        case AtomKind::Paragraph:
            out += "[p " + std::to_string(atom.value) + "]";
            break;
        }
    }
    return out;
}

struct Case {
    const char* markup;
    const char* atoms;
};

TEST(FormattedTextReader, EachTagStylesTheTextUpToItsClosingTag) {
    const Case cases[] = {
        {"<b>B</b>n", "(b)B()n"},
        {"{b}B{/b}n", "(b)B()n"},
        {"<i>I</i><u>U</u><s>S</s>", "(i)I(u)U(s)S"},
        {"<c #FF102030>C</c>", "( cFF102030)C"},
        {"<c #102030>C</c>", "( cFF102030)C"},
        {"{c 80abcdef}C{/c}", "( c80ABCDEF)C"},
        {"<f 2>F</f>d", "( f2)F()d"},
        {"<f -1>F", "F"},
        {"<y 30>Y</y>", "( y30)Y"},
        {"<a>L</a>", "( clink a0)L"},
        {"<a http://x/?q=1>L</a><a>M</a>", "( clink a0)L( clink a1)M"},
        {"<a><c #00FF00>green</c></a>", "( cFF00FF00 a0)green"},
        {"<c #00FF00><a>link</a></c>", "( clink a0)link"},
        // Nested and overlapping tags end where they are closed.
        {"<b><i>BI</i>B</b>", "(bi)BI(b)B"},
        {"<b><u>BU</b>U</u>", "(bu)BU(u)U"},
        {"<f 1><f 2>2</f>1</f>", "( f2)2( f1)1"},
        // Breaks, spaces, paragraphs and images.
        {"a<n>b{n}c", "a[n]b[n]c"},
        {"a\r\nb\nc", "a[n]b[n]c"},
        {"<x 12>a{x 0}", "[x 12]a[x 0]"},
        {"<p>a</p><p 7>b", "[p -1]a[p -1][p 7]b"},
        {"<i file='bk\\a.png'>", "[img file='bk\\a.png']"},
        {"{i res='7' dest='0,0,16,16'}", "[img res='7' dest='0,0,16,16']"},
        // Raw text keeps tags as text up to its own closing tag.
        {"<r><b>x</b></r>y", "<b>x</b>y"},
        {"{r}</r>{b}{/r}", "</r>{b}"},
        {"<r>to the end <b>", "to the end <b>"},
        {"<r>\nx</r>", "[n]x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(Describe(ReadMarkup(W(c.markup).GetData())), c.atoms);
    }
}

TEST(FormattedTextReader, WhatIsNotAWellFormedTagIsText) {
    const Case cases[] = {
        {"", ""},
        {"<q>x</q>", "<q>x</q>"},                     // unknown letters
        {"<B>x</B>", "<B>x</B>"},                     // letters are lower case
        {"<b", "<b"},                                 // unclosed
        {"a <b x", "a <b x"},                         // unclosed, with an argument
        {"<b}x{/b>", "<b}x{/b>"},                     // brackets of two kinds
        {"<>{}</>", "<>{}</>"},                       // no letter
        {"<bb>x", "<bb>x"},                           // a letter not followed by a blank
        {"<b x>y", "<b x>y"},                         // an argument the tag does not take
        {"<n 1>", "<n 1>"},                           //
        {"<c red>x", "<c red>x"},                     // an unreadable colour
        {"<c #12345>x", "<c #12345>x"},               // five digits
        {"<c #1234567890>x", "<c #1234567890>x"},     // ten digits
        {"<f>x", "<f>x"},                             // a number missing
        {"<x 1a>", "<x 1a>"},                         // a number with trailing letters
        {"<y ->", "<y ->"},                           // a sign alone
        {"<i dest='0,0,1,1'>", "<i dest='0,0,1,1'>"}, // an image string naming no image
        {"</b/>", "</b/>"},                           // a closing tag with more after the letter
        {"1 < 2 > 0", "1 < 2 > 0"},
        // A tag that is not one leaves its bracket as text; reading goes on right after it.
        {"<b <u>x", "<b (u)x"},
        {"{{b}}x", "{(b)}x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(Describe(ReadMarkup(W(c.markup).GetData())), c.atoms);
    }
}

TEST(FormattedTextReader, UnbalancedClosingTagsAreDroppedAndNumbersClamped) {
    const Case cases[] = {
        {"</b>x</a></p>{/r}</n></x>", "x"},
        {"<b>x</b></b>y", "(b)x()y"},
        {"<x 99999999999999999999>", "[x 10000]"},
        {"<x -5>", "[x 0]"},
        {"<y 123456789>a", "( y10000)a"},
        {"<f 99999999>a", "( f10000)a"},
        {"<f -99999>a", "a"},
        {"<p 99999999>a", "[p 10000]a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(Describe(ReadMarkup(W(c.markup).GetData())), c.atoms);
    }
}

TEST(FormattedTextReader, OpenTagsPastTheDepthLimitHaveNoEffect) {
    std::string deep;
    for (int i = 0; i < kMaxOpenTags; ++i)
        deep += "<f 1>";
    deep += "<b>x</b></f>y";
    // The bold tag found the stack full; its closing tag is dropped and the next closing tag closes a font.
    EXPECT_EQ(Describe(ReadMarkup(W(deep.c_str()).GetData())), "( f1)xy");
}

TEST(FormattedTextReader, LinksKeepTheirTargetAndTheirText) {
    const Markup markup = ReadMarkup(W("<a http://example/>see <b>this</b></a> and <a>that</a>").GetData());
    ASSERT_EQ(markup.links.size(), 2u);
    EXPECT_TRUE(markup.links[0].hasTarget);
    EXPECT_EQ(Narrow(markup.links[0].target.GetData()), "http://example/");
    EXPECT_EQ(Narrow(markup.links[0].text.GetData()), "see this");
    EXPECT_FALSE(markup.links[1].hasTarget);
    EXPECT_EQ(Narrow(markup.links[1].text.GetData()), "that");
    EXPECT_EQ(Narrow(PlainText(markup).GetData()), "see this and that");
}

// Texts where every bracket starts a tag that fails only at one far closing bracket. Each is read in one
// pass; read again from every bracket up to that far end, the longest would take minutes.
TEST(FormattedTextReader, FailedTagsSharingOneFarClosingBracketAreReadInOnePass) {
    const int n = 200000;
    auto repeat = [](const char* piece, int count) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += piece;
        return s;
    };
    // The last tag of each of the first two reads: an italic tag, then a bold one.
    const struct {
        const char* what;
        std::string text;
        std::string atoms;
    } cases[] = {
        {"image arguments naming nothing", repeat("<i ", n) + ">x", repeat("<i ", n - 1) + "(i)x"},
        {"blanks before the closing bracket", repeat("{b ", n) + std::string(2 * n, ' ') + "}x",
         repeat("{b ", n - 1) + "(b)x"},
        {"image arguments of many pairs", repeat("<i ='v' ", n) + ">", repeat("<i ='v' ", n) + ">"},
        {"the last pair names the image", repeat("{i ='v' ", n) + "file='x'}y",
         "[img ='v' " + repeat("{i ='v' ", n - 1) + "file='x']y"},
        {"only the last tag is an image", repeat("{i ='v' ", n) + "{i file='x'}y",
         repeat("{i ='v' ", n) + "[img file='x']y"},
        {"numbers and colours", repeat("<x 1", n) + repeat("<c #", n) + ">",
         repeat("<x 1", n) + repeat("<c #", n) + ">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::basic_string<WCHAR> text(c.text.begin(), c.text.end());
        // Compared as a whole, not printed: a difference would fill the log.
        EXPECT_TRUE(Describe(ReadMarkup(text.c_str())) == c.atoms);
    }
}

// Whether an `i` tag with an argument is an image is what CImageAttribute reads of the argument, also where
// tags start inside other tags' arguments and share their closing brackets: random texts of the pieces
// that matter, against a reader that asks CImageAttribute for each tag afresh.
TEST(FormattedTextReader, ImageTagsAreWhatTheImageAttributeReads) {
    auto expected = [](const std::string& t) {
        std::string out;
        bool italic = false, shown = false;
        auto atom = [&](const std::string& a) {
            if (italic && !shown)
                out += "(i)";
            shown = shown || italic;
            out += a;
        };
        for (size_t i = 0; i < t.size();) {
            const char c = t[i];
            const size_t close = c == '<'   ? t.find('>', i + 1)
                                 : c == '{' ? t.find('}', i + 1)
                                            : std::string::npos;
            if (close != std::string::npos && close > i + 1 && t[i + 1] == 'i' &&
                (close == i + 2 || static_cast<unsigned char>(t[i + 2]) <= ' ')) {
                size_t from = i + 2, to = close;
                while (from < to && static_cast<unsigned char>(t[from]) <= ' ')
                    ++from;
                while (to > from && static_cast<unsigned char>(t[to - 1]) <= ' ')
                    --to;
                const std::string arg = t.substr(from, to - from);
                if (arg.empty()) {
                    italic = true;
                    i = close + 1;
                    continue;
                }
                SkinUI::CImageAttribute image;
                image.SetAttributeString(W(arg.c_str()).GetData());
                if (Narrow(image.GetImageName().GetData()) != arg) {
                    atom("[img " + arg + "]");
                    i = close + 1;
                    continue;
                }
            }
            atom(std::string(1, c));
            ++i;
        }
        return out;
    };
    const char* const pieces[] = {"<i ", "{i ", "<i>", "file='", "res='", "='", "x='y'", "file='a'",
                                  "'",   " ",   "  ",  "x",      ">",     "}",  "=",     "\t"};
    std::mt19937 random(12345);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 24);
        for (int k = 0; k < count; ++k)
            text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        SCOPED_TRACE(text);
        ASSERT_EQ(Describe(ReadMarkup(W(text.c_str()).GetData())), expected(text));
    }
}

TEST(FormattedTextReader, NullReadsAsEmpty) {
    const Markup markup = ReadMarkup(nullptr);
    EXPECT_TRUE(markup.atoms.empty());
    EXPECT_EQ(markup.styles.size(), 1u);
}

} // namespace

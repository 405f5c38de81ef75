// The markup reader: the splash's own layout file, then the corners of the dialect one table each.
#include "engine/markup/UIMarkup.h"
#include "markup/LoadingWndBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using SkinUI::CMarkup;
using SkinUI::CMarkupNode;

namespace {

// Turns UTF-16 into UTF-8 for comparing and printing. Null becomes "<null>", so a test can tell a
// missing string from an empty one.
std::string U8(LPCWSTR text) {
    if (text == nullptr)
        return "<null>";
    if (text[0] == 0)
        return "";
    // With a length of -1 the count includes the terminating zero: "ab" gives n = 3. The string is
    // filled with all three bytes and then cut to 2, so the zero does not become part of it.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// Gives the raw UTF-16 units, so a comparison does not pass through the conversion in U8. Null and
// empty text both give an empty list; use U8 where that difference matters.
std::vector<unsigned> Units(LPCWSTR text) {
    std::vector<unsigned> out;
    for (; text && *text; ++text)
        out.push_back(static_cast<WORD>(*text));
    return out;
}

// Follows the sibling chain from the first child until an invalid node ends it, so the names come
// in document order. A node without children gives an empty list.
std::vector<std::string> ChildNames(CMarkupNode node) {
    std::vector<std::string> names;
    for (CMarkupNode child = node.GetChild(); child.IsValid(); child = child.GetSibling())
        names.push_back(U8(child.GetName()));
    return names;
}

// Each test gets a fresh reader with its default settings, so a change such as
// SetPreserveWhitespace(false) does not reach the next test. Within one test the same reader is
// parsed into repeatedly, and each Parse replaces the document before it.
class MarkupTest : public ::testing::Test {
protected:
    // The bytes are kept in the fixture, which gives LoadFromMem a writable buffer that outlives
    // the call. Empty input is passed as null with size 0. Encoding 0 reads UTF-8; the encoding
    // test passes 1 and 2 for the other paths.
    bool Parse(const std::string& utf8, int encoding = 0) {
        bytes.assign(utf8.begin(), utf8.end());
        return markup.LoadFromMem(bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(bytes.size()),
                                  encoding);
    }
    // The array needs no initial value because the copy pads the rest with zeros. That holds only
    // while the message is shorter than 100 units, since a full buffer gets no terminator and U8
    // reads up to one.
    std::string Error() const {
        WCHAR text[100];
        markup.GetLastErrorMessage(text, 100);
        return U8(text);
    }
    // One unit more than the 50 asked for, all zero at first, so the text stays terminated even if
    // the copy fills its whole bound.
    std::string Location() const {
        WCHAR text[51] = {};
        markup.GetLastErrorLocation(text, 50);
        return U8(text);
    }
    CMarkupNode Root() { return markup.GetRoot(); }

    CMarkup markup;
    std::vector<BYTE> bytes;
};

} // namespace

TEST_F(MarkupTest, LoadingWnd_ParsesTheSplashLayoutFromItsUtf8Bytes) {
    ASSERT_TRUE(Parse(std::string(markup_test::kLoadingWnd, markup_test::kLoadingWndSize)))
        << Error() << " at " << Location();
    EXPECT_TRUE(markup.IsValid());
    EXPECT_EQ(Error(), "");
    CMarkupNode root = Root();
    ASSERT_TRUE(root.IsValid());
    EXPECT_EQ(U8(root.GetName()), "Window");
    ASSERT_EQ(root.GetAttributeCount(), 3);
    EXPECT_EQ(U8(root.GetAttributeName(0)), "size");
    EXPECT_EQ(U8(root.GetAttributeValue(0)), "410,280");
    EXPECT_EQ(U8(root.GetAttributeName(1)), "caption");
    EXPECT_EQ(U8(root.GetAttributeValue(1)), "0,0,0,180");
    EXPECT_EQ(U8(root.GetAttributeName(2)), "bktrans");
    EXPECT_EQ(U8(root.GetAttributeValue(UITEXT("bktrans"))), "true");
    // The file opens with an XML declaration and ends with a line feed, yet neither makes a node:
    // the root has no parent and nothing beside it.
    EXPECT_FALSE(root.GetParent().IsValid());
    EXPECT_FALSE(root.HasSiblings());
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Font", "VerticalLayout"}));

    CMarkupNode font = root.GetChild(UITEXT("Font"));
    ASSERT_TRUE(font.IsValid());
    EXPECT_EQ(U8(font.GetAttributeValue(UITEXT("name"))), "微软雅黑");
    EXPECT_EQ(font.GetAttributeCount(), 3);
    EXPECT_FALSE(font.HasChildren());

    CMarkupNode layout = root.GetChild(UITEXT("VerticalLayout"));
    ASSERT_TRUE(layout.IsValid());
    EXPECT_EQ(U8(layout.GetAttributeValue(UITEXT("bkimage"))), "bk\\loading.png");
    EXPECT_EQ(ChildNames(layout),
              (std::vector<std::string>{"Control", "HorizontalLayout", "Control", "Label"}));
    // The first of several children of that name.
    EXPECT_EQ(U8(layout.GetChild(UITEXT("Control")).GetAttributeValue(UITEXT("height"))), "135");
    CMarkupNode row = layout.GetChild(UITEXT("HorizontalLayout"));
    EXPECT_EQ(ChildNames(row), (std::vector<std::string>{"Control", "GifAnim", "Control"}));
    CMarkupNode gif = row.GetChild(UITEXT("GifAnim"));
    EXPECT_EQ(gif.GetAttributeCount(), 5);
    EXPECT_EQ(U8(gif.GetAttributeValue(UITEXT("bkimage"))), "bk\\loading1.gif");
    EXPECT_EQ(U8(gif.GetParent().GetName()), "HorizontalLayout");
    EXPECT_EQ(gif.GetChild().IsValid(), false);

    CMarkupNode label = layout.GetChild(UITEXT("Label"));
    ASSERT_TRUE(label.IsValid());
    // Compared unit by unit, since the text holds characters of three UTF-8 bytes that must each
    // become one UTF-16 unit.
    EXPECT_EQ(Units(label.GetAttributeValue(UITEXT("text"))), Units(UITEXT("游戏租号启动中...")));
    EXPECT_EQ(U8(label.GetAttributeValue(UITEXT("textcolor"))), "#ffffff");
    EXPECT_EQ(U8(label.GetParent().GetName()), "VerticalLayout");
    // The label has three siblings ahead of it and still answers false: HasSiblings looks only at
    // what follows.
    EXPECT_FALSE(label.HasSiblings());
    // Names compare case-sensitively.
    EXPECT_FALSE(layout.GetChild(UITEXT("label")).IsValid());
    EXPECT_FALSE(label.HasAttribute(UITEXT("Text")));
}

TEST_F(MarkupTest, LoadingWnd_ByteOrderMarkMakesNoDifference) {
    const std::string plain(markup_test::kLoadingWnd, markup_test::kLoadingWndSize);
    // The three mark bytes must be dropped before reading starts. Left in place they would be text
    // ahead of the root, which errorCases lists as "Expected start tag".
    ASSERT_TRUE(Parse("\xEF\xBB\xBF" + plain));
    CMarkupNode label = Root().GetChild(UITEXT("VerticalLayout")).GetChild(UITEXT("Label"));
    EXPECT_EQ(U8(Root().GetName()), "Window");
    EXPECT_EQ(Units(label.GetAttributeValue(UITEXT("text"))), Units(UITEXT("游戏租号启动中...")));
}

// One malformed document with the message it must give. The location is the rest of the document
// from the point where the reader stopped, so an empty location means that it ran to the end.
struct ErrorCase {
    const char* name;
    const char* xml;
    const char* message;
    const char* location;
};

// The location depends on how far the reader had got. An end tag with a different name stops at
// the start of that name. One that begins with the right name stops after the character that broke
// the match: "</ab>" and "</a x>" for an element a both leave only ">". A change to the order in
// which the reader consumes characters shows up here first.
const ErrorCase errorCases[] = {
    {"value in single quotes", "<a b='1'/>", "Expected attribute value", "1'/>"},
    {"value missing at end", "<a b=", "Expected attribute value", ""},
    {"attribute without =", "<a b c=\"1\"/>", "Error while parsing attributes", "c=\"1\"/>"},
    {"attribute name ends the tag", "<a b>", "Error while parsing attributes", ">"},
    {"hyphen is no name character", "<a-b/>", "Error while parsing attributes", "/>"},
    {"text after a child", "<a><b/>text</a>", "Expected start tag", "text</a>"},
    {"text after the root", "<a/>x", "Expected start tag", "x"},
    {"text before the root", "x<a/>", "Expected start tag", "x<a/>"},
    {"end tag missing three levels down", "<a><b><c>text", "Expected end-tag start", ""},
    {"end tag with another name", "<Window><Label></Labex></Window>", "Unmatched closing tag",
     "Labex></Window>"},
    {"end tag name not followed by >", "<a></a x>", "Unmatched closing tag", ">"},
    {"end tag name longer", "<a></ab>", "Unmatched closing tag", ">"},
    {"end tag unterminated", "<a></a", "Unmatched closing tag", ""},
    {"text ends after a name", "<abc", "Error parsing element name", ""},
    {"slash not closing the tag", "<a b=\"1\"/ >", "Expected start-tag closing", "/ >"},
    {"text ends inside a value", "<a b=\"12", "Error while parsing attribute string", ""},
    {"comment ends at its first ->", "<!-- a -> b --><a/>", "Expected start tag", "b --><a/>"},
};

TEST_F(MarkupTest, Errors_ReportMessageAndWhereTheReaderStopped) {
    for (const auto& c : errorCases) {
        EXPECT_FALSE(Parse(c.xml)) << c.name;
        EXPECT_EQ(Error(), c.message) << c.name;
        EXPECT_EQ(Location(), c.location) << c.name;
        // A failure discards what was already read: in "<a><b/>text</a>" both elements were
        // complete enough to have names, but no root may be reachable afterwards.
        EXPECT_FALSE(markup.IsValid()) << c.name;
        EXPECT_FALSE(Root().IsValid()) << c.name;
    }
}

TEST_F(MarkupTest, Errors_LocationShowsAtMost49Units) {
    const std::string name(60, 'z');
    // The reader stops at the start of the wrong name with 61 units left. Location() asks for 50
    // and still gets 49, so the limit lies in the reader and not in the helper.
    ASSERT_FALSE(Parse("<Window></" + name + ">"));
    EXPECT_EQ(Error(), "Unmatched closing tag");
    EXPECT_EQ(Location(), name.substr(0, 49));
}

TEST_F(MarkupTest, Errors_BoundedCopiesPadWithZerosAndOmitTheTerminatorWhenFull) {
    ASSERT_FALSE(Parse("x"));
    WCHAR text[8];
    // The fill value cannot come from a copied text or from padding, so any unit that still holds
    // it was not written.
    for (auto& u : text)
        u = 0x5555;
    // A bound of 5 is filled completely by "Expec", with no room for a zero. Unit 5 keeps the fill
    // value, which shows that nothing is written past the bound. A caller must add its own
    // terminator if the text may fill the buffer.
    markup.GetLastErrorMessage(text, 5);
    EXPECT_EQ(std::vector<unsigned>(text, text + 6),
              (std::vector<unsigned>{'E', 'x', 'p', 'e', 'c', 0x5555}));

    ASSERT_TRUE(Parse("<a v=\"ab\"/>"));
    for (auto& u : text)
        u = 0x5555;
    // Seven units are written for a value of two: a, b and five zeros. The eighth is beyond the
    // bound and stays as it was.
    EXPECT_TRUE(Root().GetAttributeValue(UITEXT("v"), text, 7));
    EXPECT_EQ(std::vector<unsigned>(text, text + 8),
              (std::vector<unsigned>{'a', 'b', 0, 0, 0, 0, 0, 0x5555}));
    // A bound of 1 keeps only the first letter of "ab" and still returns true. The result says
    // that the attribute exists, not that its value fitted.
    EXPECT_TRUE(Root().GetAttributeValue(0, text, 1));
    EXPECT_EQ(text[0], 'a');
    // The element has one attribute, so index 1 and the name w both miss. A miss returns false
    // here, while the overloads that return a pointer answer an empty text.
    EXPECT_FALSE(Root().GetAttributeValue(1, text, 7));
    EXPECT_FALSE(Root().GetAttributeValue(UITEXT("w"), text, 7));
}

// A value as it stands in the document, and as the reader must return it.
struct ValueCase {
    const char* written;
    const char* read;
};

TEST_F(MarkupTest, Entities_FivePredefinedDecodeAndEverythingElseStays) {
    // An ampersand that does not start one of the five entities stays as it is and is no error:
    // numeric references, capitals and a missing semicolon all come back as written. In "&&amp;"
    // the first ampersand is kept alone and the second starts a real entity, so the result is
    // "&&".
    const ValueCase cases[] = {
        {"a&amp;b", "a&b"},
        {"&lt;x&gt;", "<x>"},
        {"&quot;&apos;", "\"'"},
        {"&#65;&#x41;", "&#65;&#x41;"},
        {"a & b", "a & b"},
        {"&", "&"},
        {"&AMP;", "&AMP;"},
        {"&amp", "&amp"},
        {"&&amp;", "&&"},
        {"&amp;&lt;&gt;", "&<>"},
        {"x&", "x&"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // In an attribute, with a second attribute after it that must still be found.
        ASSERT_TRUE(Parse(std::string("<a v=\"") + c.written + "\" w=\"2\"/>"))
            << c.written << ": " << Error();
        EXPECT_EQ(U8(Root().GetAttributeValue(UITEXT("v"))), c.read) << c.written;
        EXPECT_EQ(U8(Root().GetAttributeValue(UITEXT("w"))), "2") << c.written;
        EXPECT_EQ(Root().GetAttributeCount(), 2) << c.written;
        // As element text.
        ASSERT_TRUE(Parse(std::string("<a>") + c.written + "</a>")) << c.written << ": " << Error();
        EXPECT_EQ(U8(Root().GetValue()), c.read) << c.written;
    }
}

// Decoding shortens the text in place; the value must end where the decoded text does, whether the
// element's end tag closes it or the end of the document does.
TEST_F(MarkupTest, Entities_ValueEndsWithItsDecodedTextInClosedAndUnclosedElements) {
    // Each row with an entity gets shorter when decoded: "x&amp;&amp;&amp;" drops from 16 units to
    // 4. A value that ended at its old length would show leftover letters. The plain row is the
    // control, where both lengths are the same.
    const ValueCase texts[] = {
        {"a&amp;b", "a&b"},           {"&lt;x&gt;", "<x>"}, {"&quot;q&apos;", "\"q'"},
        {"x&amp;&amp;&amp;", "x&&&"}, {"&lt;", "<"},        {"plain", "plain"},
    };
    // The forms vary what follows the text: its own end tag, a child element, or the end of the
    // document. Up to two elements may be left open, which the reader accepts.
    struct Form {
        const char* before; // the text goes between these two
        const char* after;
        bool inChild; // the text is the value of the root's child B, else of the root A
    } forms[] = {
        {"<A>", "</A>", false}, {"<A>", "", false},           {"<A>", "<B/></A>", false},
        {"<A>", "<B/>", false}, {"<A><B>", "</B></A>", true}, {"<A><B>", "</B>", true},
        {"<A><B>", "", true},   {"<A><B/><B>", "", true},
    };
    for (const Form& form : forms) {
        for (const ValueCase& text : texts) {
            const std::string xml = std::string(form.before) + text.written + form.after;
            ASSERT_TRUE(Parse(xml)) << xml << ": " << Error();
            CMarkupNode node = Root();
            if (form.inChild) {
                node = node.GetChild();
                // The text goes into the last B. In "<A><B/><B>" the first child is empty, so the
                // walk has to move on to the second one.
                while (node.GetSibling().IsValid())
                    node = node.GetSibling();
            }
            ASSERT_TRUE(node.IsValid()) << xml;
            EXPECT_EQ(U8(node.GetName()), form.inChild ? "B" : "A") << xml;
            EXPECT_EQ(U8(node.GetValue()), text.read) << xml;
        }
    }
}

TEST_F(MarkupTest, Whitespace_RunsAfterASpaceShrinkOnlyWhenNotPreserved) {
    const char* xml = "<a v=\"x   y\t\tz \t w\">p  q</a>";
    ASSERT_TRUE(Parse(xml));
    EXPECT_EQ(U8(Root().GetAttributeValue(UITEXT("v"))), "x   y\t\tz \t w");
    EXPECT_EQ(U8(Root().GetValue()), "p  q");
    // The setting is applied while parsing, so the same text has to be parsed again to show the
    // difference. The first half of the test shows that preserving is the default.
    markup.SetPreserveWhitespace(false);
    ASSERT_TRUE(Parse(xml));
    // Only a space swallows the whitespace after it. The three spaces after x become one, and the
    // space, tab, space after z become one space, but the two tabs after y have no space before
    // them and both stay.
    EXPECT_EQ(U8(Root().GetAttributeValue(UITEXT("v"))), "x y\t\tz w");
    EXPECT_EQ(U8(Root().GetValue()), "p q");
}

TEST_F(MarkupTest, Elements_EmptyFormsNamesAndText) {
    // Blanks are allowed around names, also after "<" and "</". Text counts as the value only
    // ahead of the first child; errorCases shows that text after a child is refused. A section
    // opened by "<!" ends at the first "->", which is why the DOCTYPE row is written with a hyphen
    // before its bracket.
    struct {
        const char* xml;
        const char* name;
        const char* value;
        int attributes;
    } cases[] = {
        {"<Control/>", "Control", "", 0},
        {"<Control />", "Control", "", 0},
        {"<Control></Control>", "Control", "", 0},
        {"< Control\t>x</ Control >", "Control", "x", 0},
        {"<Control a=\"1\"\n\tb = \"2\" />", "Control", "", 2},
        {"<ns:a_b1/>", "ns:a_b1", "", 0},
        {"<游戏 名字=\"值\"/>", "游戏", "", 1},
        {"<Größe/>", "Größe", "", 0},
        {"<Fläche_m² Ж=\"1\"/>", "Fläche_m²", "", 1}, // the superscript digits count as digits, as on Windows
        {"<a>before<b/></a>", "a", "before", 0},
        {"<?xml version=\"1.0\"?>\n<!-- c --><a/><!-- tail -->", "a", "", 0},
        {"<!DOCTYPE a -><a/>", "a", "", 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Parse(c.xml)) << c.xml << ": " << Error() << " at " << Location();
        EXPECT_EQ(U8(Root().GetName()), c.name) << c.xml;
        EXPECT_EQ(U8(Root().GetValue()), c.value) << c.xml;
        EXPECT_EQ(Root().GetAttributeCount(), c.attributes) << c.xml;
        // HasAttributes must agree with the count in each row, including the rows with none.
        EXPECT_EQ(Root().HasAttributes(), c.attributes > 0) << c.xml;
    }
    ASSERT_TRUE(Parse("<游戏 名字=\"值\"/>"));
    EXPECT_EQ(U8(Root().GetAttributeName(0)), "名字");
    EXPECT_EQ(U8(Root().GetAttributeValue(UITEXT("名字"))), "值");
}

TEST_F(MarkupTest, Attributes_SeventyReportSixtyFourInOrder) {
    std::string xml = "<a";
    for (int i = 0; i < 70; ++i)
        xml += " a" + std::to_string(i) + "=\"" + std::to_string(i * 10) + "\"";
    // Attributes beyond the sixty-fourth are read and dropped without an error, so the load
    // succeeds and only the count tells that some are gone.
    ASSERT_TRUE(Parse(xml + "/>")) << Error();
    CMarkupNode root = Root();
    ASSERT_EQ(root.GetAttributeCount(), 64);
    // Index 63 is the last one kept. Its value 630 is 63 * 10, so names and values have not
    // slipped against each other.
    EXPECT_EQ(U8(root.GetAttributeName(63)), "a63");
    EXPECT_EQ(U8(root.GetAttributeValue(63)), "630");
    // On a valid node an index out of range, above or below, answers an empty text and not null;
    // U8 would turn null into "<null>". An invalid node does answer null, as
    // InvalidNode_AnswersNullFalseAndZero checks.
    EXPECT_EQ(U8(root.GetAttributeValue(64)), "");
    EXPECT_EQ(U8(root.GetAttributeValue(-1)), "");
    EXPECT_EQ(U8(root.GetAttributeName(64)), "");
    EXPECT_TRUE(root.HasAttribute(UITEXT("a0")));
    // a64 is the sixty-fifth attribute and so the first one dropped. Looking it up by name must
    // miss in the same way as by index.
    EXPECT_FALSE(root.HasAttribute(UITEXT("a64")));
    EXPECT_EQ(U8(root.GetAttributeValue(UITEXT("a69"))), "");
}

TEST_F(MarkupTest, Attributes_AbsentAndEmptyLookAlikeExceptForHasAttribute) {
    ASSERT_TRUE(Parse("<a e=\"\"/>"));
    EXPECT_EQ(U8(Root().GetAttributeValue(UITEXT("e"))), "");
    // The absent f gives the same empty text as the empty e. Code that must treat the two
    // differently has to ask HasAttribute first.
    EXPECT_EQ(U8(Root().GetAttributeValue(UITEXT("f"))), "");
    EXPECT_TRUE(Root().HasAttribute(UITEXT("e")));
    EXPECT_FALSE(Root().HasAttribute(UITEXT("f")));
}

TEST_F(MarkupTest, Structure_MissingEndTagsAtTheTopAreAccepted) {
    // The end of the document may close the root, and in the next document the root and its child.
    // A third open level is an error: errorCases has "<a><b><c>text" with "Expected end-tag
    // start".
    ASSERT_TRUE(Parse("<Window><Label text=\"x\"/>")) << Error();
    EXPECT_EQ(U8(Root().GetName()), "Window");
    EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"Label"}));
    EXPECT_TRUE(Parse("<Window a=\"1\"><Layout>text")) << Error();
    EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"Layout"}));
    // Whatever follows the root's end tag as another element is a sibling of the root.
    ASSERT_TRUE(Parse("<a/><b/>"));
    EXPECT_EQ(U8(Root().GetSibling().GetName()), "b");
}

TEST_F(MarkupTest, Structure_TableGrowsPastEveryCapacityStep) {
    // The document holds 6001 elements: the root, 3000 children and one grandchild in each. The
    // number attribute makes each child distinct, so a lost, doubled or reordered entry is
    // noticed.
    std::string xml = "<r>";
    for (int i = 0; i < 3000; ++i)
        xml += "<c i=\"" + std::to_string(i) + "\"><d/></c>";
    ASSERT_TRUE(Parse(xml + "</r>")) << Error();
    int count = 0;
    // The counter moves together with the sibling step, so inside the body it is the number the
    // child must carry. The parent and child links are followed from each node because they have
    // to stay right however often the table grew while the document was read.
    for (CMarkupNode c = Root().GetChild(); c.IsValid(); c = c.GetSibling(), ++count) {
        ASSERT_EQ(U8(c.GetAttributeValue(UITEXT("i"))), std::to_string(count));
        ASSERT_EQ(U8(c.GetParent().GetName()), "r");
        ASSERT_EQ(U8(c.GetChild().GetName()), "d");
    }
    // The loop also ends early if the sibling chain breaks, and then only the total shows it.
    EXPECT_EQ(count, 3000);
}

TEST_F(MarkupTest, Structure_NestingIsBoundedInsteadOfExhaustingTheStack) {
    std::string open, close;
    // Builds exactly as many levels as are allowed, so the first parse tests the limit itself and
    // the second one level more.
    for (ULONG i = 0; i < CMarkup::MAX_XML_DEPTH; ++i) {
        open += "<e>";
        close += "</e>";
    }
    ASSERT_TRUE(Parse(open + close)) << Error();
    CMarkupNode node = Root();
    // The count starts at 1 because the root is a level of its own.
    ULONG depth = 1;
    while (node.GetChild().IsValid()) {
        node = node.GetChild();
        ++depth;
    }
    EXPECT_EQ(depth, CMarkup::MAX_XML_DEPTH);

    // The extra element sits inside the deepest allowed one. The tags balance, so depth is the
    // only reason to refuse, and the location points at the start tag that went too far.
    EXPECT_FALSE(Parse(open + "<e>x</e>" + close));
    EXPECT_EQ(Error(), "Elements nested too deeply");
    EXPECT_EQ(Location().substr(0, 8), "<e>x</e>");
    // A million open tags take 3,000,000 bytes, which is below the size limit of 4,194,304. The
    // refusal therefore has to come from the depth check and not from the size check.
    std::string deep;
    for (int i = 0; i < 1000000; ++i)
        deep += "<e>";
    EXPECT_FALSE(Parse(deep));
    EXPECT_EQ(Error(), "Elements nested too deeply");
}

TEST_F(MarkupTest, Documents_WithoutElementsLoadWithoutRoot) {
    // None of these is an error: the load succeeds and the document is valid, but it has no root.
    // That includes an end tag with nothing open. Callers therefore have to check the root as well
    // as the result of the load.
    for (const char* xml : {"", "  \r\n\t", "<?xml version=\"1.0\"?>", "<!-- only -->", "</a>"}) {
        EXPECT_TRUE(Parse(xml)) << xml << ": " << Error();
        EXPECT_TRUE(markup.IsValid()) << xml;
        EXPECT_FALSE(Root().IsValid()) << xml;
    }
}

TEST_F(MarkupTest, InvalidNode_AnswersNullFalseAndZero) {
    ASSERT_TRUE(Parse(""));
    // A document without elements is a simple way to get an invalid node. Each accessor must
    // answer on it without a crash, because loops such as ChildNames and chained calls such as
    // GetChild().GetChild() depend on that.
    CMarkupNode node = Root();
    WCHAR buffer[4];
    EXPECT_FALSE(node.IsValid());
    EXPECT_EQ(node.GetName(), nullptr);
    EXPECT_EQ(node.GetValue(), nullptr);
    EXPECT_EQ(node.GetAttributeName(0), nullptr);
    EXPECT_EQ(node.GetAttributeValue(0), nullptr);
    EXPECT_EQ(node.GetAttributeValue(UITEXT("a")), nullptr);
    EXPECT_FALSE(node.GetAttributeValue(0, buffer, 4));
    EXPECT_FALSE(node.GetAttributeValue(UITEXT("a"), buffer, 4));
    EXPECT_EQ(node.GetAttributeCount(), 0);
    EXPECT_FALSE(node.HasAttributes());
    EXPECT_FALSE(node.HasAttribute(UITEXT("a")));
    EXPECT_FALSE(node.HasChildren());
    EXPECT_FALSE(node.HasSiblings());
    EXPECT_FALSE(node.GetChild().IsValid());
    EXPECT_FALSE(node.GetChild(UITEXT("a")).IsValid());
    EXPECT_FALSE(node.GetSibling().IsValid());
    EXPECT_FALSE(node.GetParent().IsValid());
}

TEST_F(MarkupTest, Encodings_Utf16ByteOrderMarksAndSizeLimit) {
    const WCHAR* text = UITEXT("<游 v=\"值\"/>");
    std::vector<BYTE> little = {0xFF, 0xFE};
    // Written low byte first by hand, so the bytes do not depend on how the machine stores a
    // WCHAR.
    for (const WCHAR* p = text; *p; ++p) {
        little.push_back(static_cast<BYTE>(static_cast<WORD>(*p) & 0xFF));
        little.push_back(static_cast<BYTE>(static_cast<WORD>(*p) >> 8));
    }
    std::vector<BYTE> big = {0xFE, 0xFF};
    // Starts after the mark and swaps each pair. The length of little is even, so i + 1 stays
    // inside it.
    for (size_t i = 2; i < little.size(); i += 2) {
        big.push_back(little[i + 1]);
        big.push_back(little[i]);
    }
    big.push_back(0x3C); // an odd last byte is ignored

    // Encoding 1 takes the byte order from the mark, so the same argument serves both buffers.
    ASSERT_TRUE(markup.LoadFromMem(little.data(), static_cast<DWORD>(little.size()), 1)) << Error();
    EXPECT_EQ(Units(Root().GetName()), Units(UITEXT("游")));
    ASSERT_TRUE(markup.LoadFromMem(big.data(), static_cast<DWORD>(big.size()), 1)) << Error();
    EXPECT_EQ(Units(Root().GetAttributeValue(UITEXT("v"))), Units(UITEXT("值")));
    // The caller's buffer was turned around in place, all but the mark.
    EXPECT_EQ(std::vector<BYTE>(big.begin() + 2, big.end() - 1),
              std::vector<BYTE>(little.begin() + 2, little.end()));
    // The mark still announces the old byte order although the text behind it has been turned. The
    // buffer no longer describes itself and must not be loaded a second time.
    EXPECT_EQ(big[0], 0xFE);

    // Without a mark the byte order is unknown and the load is refused, even though these bytes
    // would be a complete element in little-endian order.
    BYTE noMark[] = {'<', 0, 'a', 0, '/', 0, '>', 0};
    EXPECT_FALSE(markup.LoadFromMem(noMark, sizeof noMark, 1));
    EXPECT_FALSE(markup.IsValid());
    // One byte is half a mark; the reader must see that the size is too small before it looks at
    // the second byte.
    BYTE oneByte[] = {0xFF};
    EXPECT_FALSE(markup.LoadFromMem(oneByte, 1, 1));

    // Invalid UTF-8 reads as U+FFFD; the ANSI path reads ASCII alike on every code page.
    ASSERT_TRUE(Parse("<a v=\"\xFF"
                      "x\"/>"));
    EXPECT_EQ(Units(Root().GetAttributeValue(UITEXT("v"))), (std::vector<unsigned>{0xFFFD, 'x'}));
    ASSERT_TRUE(Parse("<a v=\"1\"/>", 2));
    EXPECT_EQ(U8(Root().GetAttributeValue(UITEXT("v"))), "1");

    // The 7 bytes are "<a>" and "</a>", so the document is exactly MAX_XML_BYTES long: 4,194,304,
    // which is 4 MiB. That size is still accepted.
    std::string limit = "<a>" + std::string(CMarkup::MAX_XML_BYTES - 7, 'x') + "</a>";
    ASSERT_EQ(limit.size(), 4194304u);
    ASSERT_TRUE(Parse(limit)) << Error();
    EXPECT_EQ(Units(Root().GetValue()).size(), 4194304u - 7);
    // One blank more crosses the limit. The blank would otherwise be harmless after the root, so
    // the size alone decides, and no location is reported.
    EXPECT_FALSE(Parse(limit + " "));
    EXPECT_EQ(Error(), "File too large");
    EXPECT_EQ(Location(), "");
}

TEST_F(MarkupTest, Reload_ReplacesTheDocumentAndAFailureLeavesItEmpty) {
    ASSERT_TRUE(Parse(std::string(markup_test::kLoadingWnd, markup_test::kLoadingWndSize)));
    ASSERT_TRUE(Parse("<b x=\"1\"/>"));
    EXPECT_EQ(U8(Root().GetName()), "b");
    EXPECT_FALSE(Root().HasChildren());
    // A failed load does not keep the earlier document: the element b read just before is gone,
    // and only the error text remains.
    ASSERT_FALSE(Parse("<b x='1'/>"));
    EXPECT_FALSE(markup.IsValid());
    EXPECT_FALSE(Root().IsValid());
    EXPECT_EQ(Error(), "Expected attribute value");
    // Load takes text that is already UTF-16. A success after a failure must also clear the old
    // message.
    ASSERT_TRUE(markup.Load(UITEXT("<c>v</c>")));
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(U8(Root().GetValue()), "v");
    markup.Release();
    EXPECT_FALSE(markup.IsValid());
    EXPECT_FALSE(Root().IsValid());

    // The constructor parses at once, so the root can be used without a call to Load, and entities
    // are decoded on this path too.
    CMarkup constructed(UITEXT("<d a=\"&lt;\"/>"));
    EXPECT_EQ(U8(constructed.GetRoot().GetAttributeValue(UITEXT("a"))), "<");
}

// The reader of formatted text: one-letter tags in <..> or {..} brackets turned into a flat list of atoms
// (characters, images, spaces, breaks), each with the style in force where it stands.
#pragma once

#include "engine/core/UIPlatform.h"
#include "engine/core/UIString.h"

#include <vector>

namespace SkinUI {
namespace formatted_text {

// Numbers in tags are kept within these bounds, so that no position or size computed from them overflows.
constexpr int kMaxTagNumber = 10000;
// Tags open at once; tags that would open past this depth are read and have no effect.
constexpr int kMaxOpenTags = 64;

enum class ColorSource : unsigned char {
    Caller, // the colour the caller passed
    Link,   // the paint manager's link colour
    Own     // Style::color
};

struct Style {
    int font = -1; // index into the paint manager's fonts; outside the list: the default font
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool selected = false;
    ColorSource colorSource = ColorSource::Caller;
    DWORD color = 0;
    int link = -1;      // index into Markup::links, or -1
    int lineHeight = 0; // a fixed line height in pixels, or 0 for the height of the content

    bool operator==(const Style&) const = default;
};

enum class AtomKind : unsigned char {
    Char,      // one UTF-16 unit of text
    Image,     // value: index into Markup::images
    Space,     // value: width in pixels
    LineBreak, // a new line
    Paragraph  // a new line with value pixels above the next one (-1: half the font's height)
};

struct Atom {
    AtomKind kind = AtomKind::Char;
    WCHAR ch = 0;
    int style = 0; // index into Markup::styles
    int value = 0;
};

struct Link {
    CUIString target; // the text after the tag letter, or empty
    CUIString text;   // the characters drawn inside the link
    bool hasTarget = false;
};

struct Markup {
    std::vector<Atom> atoms;
    std::vector<Style> styles; // styles[0] is the style of text outside every tag
    std::vector<Link> links;
    std::vector<CUIString> images; // image attribute strings, in the order they appear
};

// Reads the whole text up to its terminator; null reads as empty. Never fails: what is not a well-formed
// tag is text.
Markup ReadMarkup(LPCWSTR text);

// The characters the text shows, tags removed: breaks and paragraphs as "\n", images and spaces as nothing.
CUIString PlainText(const Markup& markup);

} // namespace formatted_text
} // namespace SkinUI

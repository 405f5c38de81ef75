// The skin format reference: generated tables of every element and attribute, in the hand-written frame
// that explains what the tables cannot.
#include "tools/skinlint/SkinReference.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/ControlFactory.h"
#include "engine/markup/SkinElements.h"
#include "tools/common/ToolText.h"

#include <vector>

namespace skinlint {

namespace {

using namespace SkinUI;
using skinui_tools::Narrow;

// Table cells: a pipe would end the cell.
std::string Cell(const std::string& text) {
    // The text a|b becomes a\|b; everything else is copied unchanged, including backslashes
    // already there.
    std::string out;
    for (char c : text)
        out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

// Empty text gives an empty cell instead of a stray pair of backticks. The pointer must not be
// null, since its first character is read at once. Pipes are escaped inside the code span too,
// because Markdown splits a row into cells before it looks at code spans.
std::string Code(const char* text) {
    return text[0] == 0 ? std::string() : "`" + Cell(text) + "`";
}

// A template because each element's rows are typed by the object they apply to, while the columns
// printed are the same. A count of zero still prints the header.
template <class Target> void AppendRows(std::string& out, const TSkinAttribute<Target>* rows, size_t count) {
    out += "| Attribute | Value | Default | Example | Meaning |\n|---|---|---|---|---|\n";
    for (size_t i = 0; i < count; ++i) {
        const TSkinAttribute<Target>& row = rows[i];
        std::string form = SkinValueFormName(row.form);
        // Only rows with a keyword list get the colon. A form named F with the words left and
        // right reads "F: left, right"; the list has no count and must end with a null pointer.
        if (row.keywords != nullptr) {
            form += ":";
            for (const LPCWSTR* word = row.keywords; *word != nullptr; ++word)
                form += (word == row.keywords ? " " : ", ") + Narrow(*word);
        }
        // The form is escaped after the keywords are joined to it, so a pipe inside a keyword is
        // covered as well. The attribute name goes in unescaped and must not contain one.
        out += "| `" + Narrow(row.name) + "` | " + Cell(form) + " | " + Code(row.defaultValue) + " | " +
               Code(row.example) + " | " + Cell(row.meaning) + " |\n";
    }
    // The blank line closes the table; without it the prose that follows would be read as another
    // row.
    out += "\n";
}

// The prose comes after the table and may be empty. When it is not, it has to end with a blank
// line, as the constants below do, so that the next heading starts a new block.
template <class Target>
void AppendElement(std::string& out, const TSkinElement<Target>& element, const char* prose) {
    out += "### " + Narrow(element.name) + "\n\n" + element.summary + "\n\n";
    AppendRows(out, element.rows, element.count);
    out += prose;
}

// The controls the engine builds, in the factory's order.
std::vector<const TControlDescriptor*> ControlTables() {
    // Names for which the factory has no descriptor are left out. The result holds borrowed
    // pointers to the factory's tables, and both the colour lists and the control sections use it,
    // which keeps their order the same.
    std::vector<const TControlDescriptor*> tables;
    for (size_t i = 0; i < CControlFactory::GetElementCount(); ++i)
        if (const TControlDescriptor* table =
                CControlFactory::GetDescriptor(CControlFactory::GetElementName(i)))
            tables.push_back(table);
    return tables;
}

// Which colour attributes use alpha and which do not, from the rows.
void AppendColourLists(std::string& out) {
    // The two lists are filled in one pass over the tables and printed afterwards. Only Window,
    // Image and the controls are walked, so a colour attribute added to Font, Default or Include
    // would need a loop of its own here.
    std::string argb;
    std::string rgb;
    auto add = [&](const std::string& where, LPCWSTR name, SkinValueForm form) {
        // Every form other than ColorArgb selects the second list at first; the test that follows
        // returns before anything that is not a colour is written to it.
        std::string& list = form == SkinValueForm::ColorArgb ? argb : rgb;
        if (form != SkinValueForm::ColorArgb && form != SkinValueForm::ColorRgb)
            return;
        // A colour row called x in the Window table adds Window `x`, with a comma before it unless
        // it is the first. A control's base is not followed, so inherited colours stand under the
        // base's own name.
        list += (list.empty() ? "" : ", ") + where + " `" + Narrow(name) + "`";
    };
    for (size_t i = 0; i < kWindowElement.count; ++i)
        add("Window", kWindowElement.rows[i].name, kWindowElement.rows[i].form);
    for (size_t i = 0; i < kImageElement.count; ++i)
        add("Image", kImageElement.rows[i].name, kImageElement.rows[i].form);
    for (const TControlDescriptor* table : ControlTables())
        for (size_t i = 0; i < table->count; ++i)
            add(Narrow(table->element), table->rows[i].name, table->rows[i].form);
    out += "Colours whose alpha counts (`#AARRGGBB`): " + argb + ".\n\n";
    out += "Colours that use only red, green and blue (`#RRGGBB`): " + rgb + ".\n\n";
}

// A raw literal, so quotes and backslashes print as typed, but a closing parenthesis directly
// before a double quote would end it. The behaviour and the nesting limit described here are typed
// by hand and do not follow the engine when it changes. By its own account a test compares the
// committed page with this output, so an edit here goes with a regenerated page.
const char kIntro[] = R"(# Skin format reference

A skin is a layout file in a small XML dialect plus the images it names. The splash builds
`LoadingWnd.xml` from the skin package embedded in its executable; `skinlint` checks a skin folder, a
ZIP package or a built splash and prints what is wrong with its place (see the end of this page).

The tables on this page are generated from the attribute tables the engine dispatches on
(`skinlint --reference` prints this page; a test fails when the committed page differs), so every
attribute the engine reads is listed here, and nothing else.

General rules:

- Element and attribute names are case-sensitive: `Label` is a label, `label` is unknown.
- Attribute values are written in double quotes. Files are UTF-8 (a byte-order mark is skipped).
- File names inside the skin (images, `Include`) are looked up in the skin package ignoring ASCII case,
  with `\` and `/` alike; without a package, relative to the skin folder.
- Values are read leniently and never stop a build: a number that does not parse reads as 0, a list
  skips exactly one separator character after each number, an unknown attribute or element is ignored.
  `skinlint` reports each of these, with what the value was read as.

## Markup

The reader takes elements, attributes in double quotes, text content, the entities `&amp;` `&lt;` `&gt;`
`&quot;` `&apos;`, comments (`<!-- -->`) and processing instructions (`<? ?>`). It does not read CDATA
sections, DTDs or numeric character references (`&#20013;` stays as written). Elements nest at most 1024
deep. The first error ends the parse, and the skin is not built: the splash then shows
"加载资源文件失败" and exits with code 1, and `skinlint` prints the parser's message at its line and column.

A skin file has one root element. When the root is `Window`, its attributes set up the window. The
root's direct children `Font`, `Image` and `Default` register resources before anything is built; every
other child builds a control, children first: a control is complete, with its children, before it is
attached to its parent and given its attributes. A control's attributes apply in document order, after
the default attribute list for its element name (see `Default`). Only containers take children: a
child of another control is dropped, with its later siblings.

)";

// Ends right after the separator row, with no blank line, because SkinReference appends the rows
// of this table directly behind it.
const char kValueForms[] = R"(## Value forms

| Form | Written as |
|---|---|
)";

// This table is typed by hand rather than made from attribute rows, so a new key has to be added
// here as well. It does not pass through Cell; a pipe in a cell must be escaped in the text
// itself.
const char kImageStrings[] = R"(## Image attribute strings

Attributes of the form *image* take either a plain file name (`bk\loading.png`) or a list of
`key='value'` pairs separated by one space:

    bkimage="file='bk\button.png' source='0,0,80,24' corner='4,4,4,4' mask='#FFFF00FF'"

| Key | Value | Meaning |
|---|---|---|
| `file` (or `res`) | file name | the image; the whole string is the name when it has no `key='value'` form |
| `restype` | text | resource type: the image is a resource of the module, `file` its number |
| `dest` | rect | where to draw inside the control (left,top,right,bottom from its top-left corner); default the whole control; cut to the control |
| `source` | rect | the part of the image to draw; default all of it; cut to the image |
| `corner` | rect | nine-part scaling: these margins of the source keep their size, the middle stretches |
| `mask` | colour (`#AARRGGBB`, the `#` optional) | pixels of exactly this colour become transparent |
| `fade` | 0 to 255 | opacity of the whole image; default 255 |
| `hole` | `true` | leave the middle part out (a frame) |
| `xtiled`, `ytiled` | `true` | tile the middle part across / down instead of stretching it |

A key without a value, an unquoted value or an unterminated quote ends the list there; unknown keys are
skipped. Images may be PNG, JPEG, BMP or GIF (its first frame); each is decoded once per window and kept
in the window's cache. An image that cannot be loaded draws nothing.

)";

const char kElementsIntro[] = R"(## Elements

)";

// The minus sign and the ellipsis are not ASCII, so the printed bytes depend on the compiler
// treating source and literals as UTF-8.
const char kFontProse[] =
    R"(Fonts get indices in document order from 0 (`Include`d files continue the count), and a control's
`font` names one; any index without a `Font` element means the default font. Sizes are kept within
−1000…1000 pixels.

)";

const char kImageProse[] =
    R"(Images named in image attributes need no `Image` element; it only loads one ahead (and with `mask`).

)";

// The quote entities stand inside a code span, where Markdown prints them as written, so the
// reader sees exactly what a skin file must contain.
const char kDefaultProse[] =
    R"(A default attribute list applies to every control built from the element `name` before the control's
own attributes, in the same `name="value"` syntax, pairs separated by exactly one space
(`value="textcolor=&quot;#ffffff&quot; align=&quot;center&quot;"`); anything else ends the list there.

)";

// The bounds on nesting, controls, repetitions, fonts and markup work are plain text here;
// changing one in the engine means changing it here too.
const char kIncludeProse[] =
    R"(An `Include` builds the named file's controls into the parent where it stands, and registers that file's
`Font`, `Image` and `Default` children too. A `ChildLayout`'s `xmlfile` is built the same way, one level
below the `ChildLayout`, within the same build. An `Include` or `ChildLayout` of a file that is already
being built (itself, or through other files) builds nothing. A build stops creating controls past 256
levels of nesting (an `Include` or a `ChildLayout`'s file counts as one), 10,000 controls, 10,000 `Include` repetitions, 1,000 fonts and 64 MiB of markup
work; `skinlint` reports the bound that was hit.

)";

// The link is relative, so it resolves only when the page is stored in the same folder as
// formatted-text.md.
const char kFormattedText[] = R"(## Formatted text

A `Label` with `showhtml="true"` draws its text as formatted text, with tags for fonts, colours, links
and images; the tags are described in [formatted-text.md](formatted-text.md).

)";

// The exit statuses and the default layout name repeat ExitCode, Options and UsageText in
// skinlint, so they have to change together. It is the last part of the page and therefore ends
// with a single newline.
const char kChecking[] = R"(## Checking a skin

    skinlint resources/skin                  # a skin folder
    skinlint build/native/resources/skin.zip # a package
    skinlint build/native/app/LoadingSplash  # the package inside a built splash (.exe too)
    skinlint --json resources/skin           # one JSON document, for CI

Each finding is one line `file:line:column: severity: message`, the form compilers print, so editors
jump to it. Errors are what makes the skin show something other than what it says (an unknown
attribute, a value that does not parse, a missing image or font); warnings are what works but is
likely not meant (a six-digit background colour, which is transparent). The exit status is 0 without
errors, 1 with errors and 2 when the skin could not be read at all. `--file NAME` checks another layout
file than `LoadingWnd.xml`.

In the splash the same diagnostics go to standard error on Linux and to the debugger output
(`OutputDebugStringW`) on Windows; when the layout file does not parse, the file, line, column and
message also go to standard error with "加载资源文件失败".
)";

} // namespace

// Builds the page strictly from top to bottom by appending to one string, so the order of the
// statements is the order of the sections. It takes no input: everything comes from the constants
// above and the engine's tables.
std::string SkinReference() {
    std::string out = kIntro;
    out += kValueForms;
    // This list is kept by hand and sets the order of the rows. A form added to the enumeration
    // shows up in the attribute tables by name, but is explained here only once it is added to the
    // list.
    const SkinValueForm forms[] = {
        SkinValueForm::Text,      SkinValueForm::Int,       SkinValueForm::Size,
        SkinValueForm::Rect,      SkinValueForm::IntOrRect, SkinValueForm::Bool,
        SkinValueForm::ColorArgb, SkinValueForm::ColorRgb,  SkinValueForm::Image,
        SkinValueForm::ImageFile, SkinValueForm::SkinFile,  SkinValueForm::FontIndex,
        SkinValueForm::Keywords,  SkinValueForm::Char,      SkinValueForm::Ignored};
    for (SkinValueForm form : forms)
        out += std::string("| ") + SkinValueFormName(form) + " | " + Cell(SkinValueFormDescription(form)) +
               " |\n";
    // The leading newline ends the table of forms. The note on six digits comes before the colour
    // lists because alpha 0 matters only for the first of them.
    out += "\nA colour is `#` and hexadecimal digits; the `#` may be left out. Six digits give alpha 0: "
           "`#ffffff` is 0x00FFFFFF.\n\n";
    AppendColourLists(out);
    out += kImageStrings;
    out += kElementsIntro;
    AppendElement(out, kWindowElement, "");
    AppendElement(out, kFontElement, kFontProse);
    AppendElement(out, kImageElement, kImageProse);
    AppendElement(out, kDefaultElement, kDefaultProse);
    AppendElement(out, kIncludeElement, kIncludeProse);

    // The text must keep ending with a colon, since the loop below looks for it to recognise the
    // first name.
    out += "### Controls\n\nThese element names make controls:";
    // Names that are not built are collected during the same walk and printed in the next
    // sentence, once the list of built ones is complete.
    std::string missing;
    for (size_t i = 0; i < CControlFactory::GetElementCount(); ++i) {
        const std::string name = "`" + Narrow(CControlFactory::GetElementName(i)) + "`";
        // After the colon the first name gets a space; from then on the text ends with a backtick,
        // so later names get a comma. Two built names A and B read "controls: `A`, `B`". The test
        // differs from the one in ControlTables: a name listed here gets a section below only if
        // it also has a descriptor.
        if (CControlFactory::IsElementBuilt(i))
            out += (out.back() == ':' ? " " : ", ") + name;
        else
            missing += (missing.empty() ? "" : ", ") + name;
    }
    out +=
        ". The names " + missing +
        " (and `TreeNode`) are reserved for controls this engine does not build: like any other unknown name "
        "they are offered to plug-ins and the window's callback, and skipped with their children when "
        "nothing makes a control.\n\nEach control takes its own attributes and those of its base.\n\n";
    // Each section prints the control's own rows and names only its direct base, so a longer chain
    // is followed from section to section. A control without a base gets no such sentence.
    for (const TControlDescriptor* table : ControlTables()) {
        out += "#### " + Narrow(table->element) + "\n\n" + table->summary;
        if (table->base != nullptr)
            out += " Also takes the attributes of `" + Narrow(table->base->element) + "`.";
        out += "\n\n";
        AppendRows(out, table->rows, table->count);
    }
    out += kFormattedText;
    out += kChecking;
    return out;
}

} // namespace skinlint

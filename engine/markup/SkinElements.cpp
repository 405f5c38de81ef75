// The Window, Image, Font, Default and Include attribute tables.
#include "engine/markup/SkinElements.h"

#include "engine/core/SkinValue.h"
#include "engine/manager/PaintManagerUI.h"

namespace SkinUI {

namespace {

// N is deduced from the array reference, so the stored row count follows the table by itself when
// a row is added or removed. The result keeps only pointers to the name, summary and rows, so they
// must outlive it: pass string literals and namespace-scope tables, not locals.
template <class Target, size_t N>
constexpr TSkinElement<Target> Element(LPCWSTR name, const char* summary,
                                       const TSkinAttribute<Target> (&rows)[N]) {
    // Filled by position, so the order here must follow the fields of TSkinElement: name, summary,
    // rows, count.
    return TSkinElement<Target>{name, summary, rows, N};
}

// The window shadow is a control this engine does not have: its attributes are read and dropped.
void Unused(CPaintManagerUI&, LPCWSTR) {}

// These rows act on the paint manager at once, while the other tables fill a small struct first.
// The default given as text is not applied by a row: an attribute the skin leaves out makes no
// call here.
const TSkinAttribute<CPaintManagerUI> kWindowRows[] = {
    {UITEXT("size"), SkinValueForm::Size, "0,0", "410,280", "the window's initial client size",
     [](CPaintManagerUI& m, LPCWSTR v) {
         const SIZE size = ParseSkinSize(v);
         m.SetInitSize(size.cx, size.cy);
     }},
    {UITEXT("sizebox"), SkinValueForm::Rect, "0,0,0,0", "4,4,4,4",
     "borders (left,top,right,bottom) that resize the window",
     [](CPaintManagerUI& m, LPCWSTR v) {
         // The four numbers are border widths, not corner coordinates: 4,4,4,4 means a strip 4
         // wide along each edge, not an empty rectangle at 4,4.
         RECT rc = ParseSkinRect(v);
         m.SetSizeBox(rc);
     }},
    {UITEXT("caption"), SkinValueForm::Rect, "0,0,0,0", "0,0,0,180",
     "the area that drags the window (left,top,right,bottom; a bottom of 180 is the top 180 rows, "
     "a right of 0 the full width)",
     [](CPaintManagerUI& m, LPCWSTR v) {
         // Not an ordinary rectangle: read literally, 0,0,0,180 has no width, yet a right of 0
         // stands for the full width. The parsed values must therefore reach the manager as
         // written, without being normalised or dropped as empty.
         RECT rc = ParseSkinRect(v);
         m.SetCaptionRect(rc);
     }},
    {UITEXT("roundcorner"), SkinValueForm::Size, "0,0", "6,6", "rounds the window's corners (cx,cy)",
     [](CPaintManagerUI& m, LPCWSTR v) {
         const SIZE size = ParseSkinSize(v);
         m.SetRoundCorner(size.cx, size.cy);
     }},
    {UITEXT("mininfo"), SkinValueForm::Size, "0,0", "200,100", "smallest size the user can resize to",
     [](CPaintManagerUI& m, LPCWSTR v) {
         const SIZE size = ParseSkinSize(v);
         m.SetMinInfo(size.cx, size.cy);
     }},
    {UITEXT("maxinfo"), SkinValueForm::Size, "0,0", "800,600", "largest size the user can resize to",
     [](CPaintManagerUI& m, LPCWSTR v) {
         const SIZE size = ParseSkinSize(v);
         m.SetMaxInfo(size.cx, size.cy);
     }},
    {UITEXT("alpha"), SkinValueForm::Int, "255", "200", "opacity of the whole window, 0 to 255",
     [](CPaintManagerUI& m, LPCWSTR v) { m.SetTransparent(ParseSkinInt(v)); }},
    {UITEXT("bktrans"), SkinValueForm::Bool, "false", "true",
     "per-pixel alpha: the window is layered and shows its bitmap's alpha",
     [](CPaintManagerUI& m, LPCWSTR v) { m.SetUseLayeredWindow(ParseSkinBool(v)); }},
    {UITEXT("gdiplustext"), SkinValueForm::Bool, "false", "true", "draw text with GDI+ instead of GDI",
     [](CPaintManagerUI& m, LPCWSTR v) { m.SetUseGdiplusText(ParseSkinBool(v)); }},
    {UITEXT("richeditcorner"), SkinValueForm::Rect, "0,0,0,0", "2,2,2,2", "corner of rich edit controls",
     [](CPaintManagerUI& m, LPCWSTR v) { m.SetRichEditCorner(ParseSkinRect(v)); }},
    {UITEXT("disabledfontcolor"), SkinValueForm::ColorRgb, "#FFA7A6AA", "#808080",
     "text colour of disabled controls that set none",
     [](CPaintManagerUI& m, LPCWSTR v) { m.SetDefaultDisabledColor(ParseSkinColor(v)); }},
    {UITEXT("defaultfontcolor"), SkinValueForm::ColorRgb, "#FF000001", "#ffffff",
     "text colour of controls that set none",
     [](CPaintManagerUI& m, LPCWSTR v) { m.SetDefaultFontColor(ParseSkinColor(v)); }},
    {UITEXT("linkfontcolor"), SkinValueForm::ColorRgb, "#FF0000FF", "#3366cc",
     "colour of links in formatted text",
     [](CPaintManagerUI& m, LPCWSTR v) { m.SetDefaultLinkFontColor(ParseSkinColor(v)); }},
    {UITEXT("linkhoverfontcolor"), SkinValueForm::ColorRgb, "#FFD3215F", "#ff6600",
     "colour of links under the mouse in formatted text",
     [](CPaintManagerUI& m, LPCWSTR v) { m.SetDefaultLinkHoverFontColor(ParseSkinColor(v)); }},
    {UITEXT("selectedcolor"), SkinValueForm::ColorArgb, "#FFBAE4FF", "#FF3399FF",
     "background of selected text",
     [](CPaintManagerUI& m, LPCWSTR v) { m.SetDefaultSelectedBkColor(ParseSkinColor(v)); }},
    {UITEXT("shadowsize"), SkinValueForm::Ignored, "", "", "window shadow (not supported)", Unused},
    {UITEXT("shadowsharpness"), SkinValueForm::Ignored, "", "", "window shadow (not supported)", Unused},
    {UITEXT("shadowdarkness"), SkinValueForm::Ignored, "", "", "window shadow (not supported)", Unused},
    {UITEXT("shadowposition"), SkinValueForm::Ignored, "", "", "window shadow (not supported)", Unused},
    {UITEXT("shadowcolor"), SkinValueForm::Ignored, "", "", "window shadow (not supported)", Unused},
    {UITEXT("shadowcorner"), SkinValueForm::Ignored, "", "", "window shadow (not supported)", Unused},
    {UITEXT("shadowimage"), SkinValueForm::Ignored, "", "", "window shadow (not supported)", Unused},
    {UITEXT("showshadow"), SkinValueForm::Ignored, "", "", "window shadow (not supported)", Unused},
};

// The name and restype rows keep the pointer they are given and copy nothing, so the element must
// be used while the text behind it is still alive. The mask is converted at once. The "(required)"
// is not enforced here: a missing name simply leaves the pointer null.
const TSkinAttribute<TImageElement> kImageRows[] = {
    {UITEXT("name"), SkinValueForm::ImageFile, "(required)", "bk\\loading.png",
     "the image to load into the cache now", [](TImageElement& e, LPCWSTR v) { e.name = v; }},
    {UITEXT("restype"), SkinValueForm::Text, "", "PNG",
     "resource type: the image is a resource of the module, and name starts with its number",
     [](TImageElement& e, LPCWSTR v) { e.restype = v; }},
    {UITEXT("mask"), SkinValueForm::ColorArgb, "0", "#FFFF00FF", "pixels of this colour become transparent",
     [](TImageElement& e, LPCWSTR v) { e.mask = ParseSkinColor(v); }},
};

// Attributes left out keep the initialisers of TFontElement, so the default texts here must be
// changed together with them. For example, size="16" bold="true" gives 16 and bold, with underline
// and italic still false; without size the height stays 12.
const TSkinAttribute<TFontElement> kFontRows[] = {
    {UITEXT("name"), SkinValueForm::Text, "(required)", "微软雅黑", "face name",
     [](TFontElement& e, LPCWSTR v) { e.name = v; }},
    {UITEXT("size"), SkinValueForm::Int, "12", "16", "character height in pixels",
     [](TFontElement& e, LPCWSTR v) { e.size = ParseSkinInt(v); }},
    {UITEXT("bold"), SkinValueForm::Bool, "false", "true", "bold",
     [](TFontElement& e, LPCWSTR v) { e.bold = ParseSkinBool(v); }},
    {UITEXT("underline"), SkinValueForm::Bool, "false", "true", "underlined",
     [](TFontElement& e, LPCWSTR v) { e.underline = ParseSkinBool(v); }},
    {UITEXT("italic"), SkinValueForm::Bool, "false", "true", "italic",
     [](TFontElement& e, LPCWSTR v) { e.italic = ParseSkinBool(v); }},
    {UITEXT("default"), SkinValueForm::Bool, "false", "true", "also make it the window's default font",
     [](TFontElement& e, LPCWSTR v) { e.isDefault = ParseSkinBool(v); }},
};

// The value is itself an attribute list and is kept unparsed, as a borrowed pointer. Its inner
// quotes have to be written as entities in the skin, since a plain quote would end the attribute;
// the markup reader has decoded them by the time the row runs.
const TSkinAttribute<TDefaultElement> kDefaultRows[] = {
    {UITEXT("name"), SkinValueForm::Text, "(required)", "Label", "the element whose controls get the list",
     [](TDefaultElement& e, LPCWSTR v) { e.name = v; }},
    {UITEXT("value"), SkinValueForm::Text, "", "textcolor=\"#ffffff\" align=\"center\"",
     "attributes applied to each such control before its own",
     [](TDefaultElement& e, LPCWSTR v) { e.value = v; }},
};

// Unlike the other tables, the path is copied into the element, so it does not depend on the
// lifetime of the value.
const TSkinAttribute<TIncludeElement> kIncludeRows[] = {
    {UITEXT("source"), SkinValueForm::SkinFile, "(required)", "parts/footer.xml",
     "the skin file built in place of the element (at most 499 characters are used)",
     [](TIncludeElement& e, LPCWSTR v) {
         // Shared by both loops: the second continues where the first stopped. With
         // "parts/footer.xml", units 0 to 15 are copied and 16 to 498 are cleared.
         int i = 0;
         // The limit is tested before v is read, and source[499] is never written, so its initial
         // zero ends even a path that was cut. Keep 499 one below the size of the array.
         for (; i < 499 && v[i] != 0; ++i)
             e.source[i] = v[i];
         // Clears what an earlier, longer value left: without this, "a.xml" written over
         // "parts/footer.xml" would read "a.xml/footer.xml".
         for (; i < 499; ++i)
             e.source[i] = 0;
         // Set for an empty value too, because the zeroed buffer alone cannot tell source="" from
         // no source at all.
         e.hasSource = true;
     }},
    {UITEXT("count"), SkinValueForm::Int, "1", "3", "how many times to build it; 0 or less builds nothing",
     [](TIncludeElement& e, LPCWSTR v) { e.count = ParseSkinInt(v); }},
};

} // namespace

// The extern declaration in the header gives this const external linkage; without it the
// definition would be local to this file.
const TSkinElement<CPaintManagerUI> kWindowElement =
    Element(UITEXT("Window"),
            "The root element: its attributes set up the window. A skin whose root has another name builds "
            "its controls but sets no window attribute.",
            kWindowRows);
const TSkinElement<TImageElement> kImageElement =
    Element(UITEXT("Image"), "Loads an image into the window's cache when the skin is built.", kImageRows);
// Position decides the index: the third Font is 2, and inserting one ahead of it makes it 3, so
// controls naming the old index would get another font.
const TSkinElement<TFontElement> kFontElement = Element(
    UITEXT("Font"), "Adds a font. Fonts are numbered in document order from 0; controls name them by index.",
    kFontRows);
const TSkinElement<TDefaultElement> kDefaultElement = Element(
    UITEXT("Default"), "A default attribute list for every control of one element name.", kDefaultRows);
// Without a count attribute the element's initial 1 builds the file once.
const TSkinElement<TIncludeElement> kIncludeElement =
    Element(UITEXT("Include"), "Builds another skin file in its place, below any control.", kIncludeRows);

} // namespace SkinUI

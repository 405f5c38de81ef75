// The splash's layout file byte for byte: UTF-8 without a byte-order mark, line feeds, tab indents and
// one trailing space after the Font element.
#pragma once

#include <cstddef>

namespace markup_test {

inline constexpr char kLoadingWnd[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n"
    "<Window size=\"410,280\" caption=\"0,0,0,180\" bktrans=\"true\" >\n"
    "<Font name=\"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91\" size=\"16\" default=\"true\" /> \n"
    "\t<VerticalLayout bkimage=\"bk\\loading.png\" >\n"
    "\t\t<Control height=\"135\" />\n"
    "\t\t<HorizontalLayout height=\"8\">\n"
    "\t\t\t<Control />\n"
    "\t\t\t<GifAnim name=\"GifAnim_1\" width=\"238\" bkimage=\"bk\\loading1.gif\" autoplay=\"true\" "
    "autosize=\"true\" />\n"
    "\t\t\t<Control />\n"
    "\t\t</HorizontalLayout>\n"
    "\t\t<Control height=\"10\" />\n"
    "\t\t<Label "
    "text=\"\xE6\xB8\xB8\xE6\x88\x8F\xE7\xA7\x9F\xE5\x8F\xB7\xE5\x90\xAF\xE5\x8A\xA8\xE4\xB8\xAD...\" "
    "align=\"center\" font=\"0\" textcolor=\"#ffffff\" />\n"
    "\t</VerticalLayout>\n"
    "</Window>\n";

inline constexpr size_t kLoadingWndSize = sizeof(kLoadingWnd) - 1;
static_assert(kLoadingWndSize == 572);

} // namespace markup_test

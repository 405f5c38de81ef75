// Reading skinview's command line.
#include "tools/skinview/Options.h"

#include <charconv>

namespace skinview {

namespace {

// Bounds that keep a typing slip from asking for hours of frames or a window no system makes.
constexpr int kMaxFrames = 10000;
constexpr int kMaxSide = 32767;

// The whole text has to be one decimal integer from low to high. from_chars skips no spaces, takes
// no plus sign and reports empty or overflowing text through ec; "12px" stops at the p, so ptr
// falls short of end and the parse fails. out is written on success alone.
bool ParseInt(const std::string& text, int low, int high, int* out) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || value < low || value > high)
        return false;
    *out = value;
    return true;
}

} // namespace

// Written by hand, not derived from ParseOptions or the exit code constants, so a new option or
// code has to be added here too. It goes to stdout for --help; a bad command line gets just its
// one-line reason.
const char* UsageText() {
    return "usage: skinview <skin> [--watch] [--all-notifications]\n"
           "       skinview <skin> [--out DIR] [--frames N] [--size WxH] [--sheet]\n"
           "                [--compare GOLDEN.png [--tolerance T]]\n"
           "       skinview --version | --help\n"
           "<skin> is a skin folder, a ZIP package or a splash executable with its package inside.\n"
           "Shown in a window, or with --watch rebuilt on every saved change to a skin folder.\n"
           "The window prints each notification its controls send (a click, a link) as a line\n"
           "\"skinview: notify <type> <sender> wParam=N lParam=0xH\", a link's content after it;\n"
           "--all-notifications adds the animations' \"timer\" and the window's \"windowinit\".\n"
           "With any of --out, --frames, --sheet or --compare no window is shown: the first frame\n"
           "and the frames painted after the next N animation timer ticks (so at the skin's own\n"
           "delays) are written as DIR/frame-000.png and on (premultiplied bytes, as the paint\n"
           "manager holds them; a line each with its time), --sheet adds DIR/sheet.png,\n"
           "and --compare prints how many pixels of the last frame differ from the golden and\n"
           "writes DIR/difference.png. DIR defaults to the current folder.\n"
           "Exit codes: 0 done, 1 the skin does not build or the frame differs, 2 bad arguments\n"
           "or files that cannot be read or written.\n";
}

// One pass from left to right fills options in place, so a repeated option overwrites its earlier
// value and a false return can leave options partly filled. Rules between options wait until the
// loop is done, which lets the options come in either order.
bool ParseOptions(const std::vector<std::string>& arguments, Options* options, std::string* error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Captures i by reference and moves it onto the value, so that the loop's own step then
        // goes past it. The next argument is taken as it stands, even with a leading dash.
        auto value = [&](std::string* out) {
            if (i + 1 >= arguments.size()) {
                *error = a + " needs a value";
                return false;
            }
            *out = arguments[++i];
            return true;
        };
        std::string text;
        if (a == "--version") {
            options->version = true;
        } else if (a == "--help" || a == "-h") {
            options->help = true;
        } else if (a == "--watch") {
            options->watch = true;
        } else if (a == "--all-notifications") {
            options->allNotifications = true;
        } else if (a == "--sheet") {
            options->sheet = true;
        } else if (a == "--out") {
            if (!value(&options->out))
                return false;
        } else if (a == "--compare") {
            if (!value(&options->compare))
                return false;
        } else if (a == "--frames") {
            if (!value(&text))
                return false;
            if (!ParseInt(text, 0, kMaxFrames, &options->frames)) {
                *error = "--frames takes a number from 0 to " + std::to_string(kMaxFrames) + ", not \"" +
                         text + "\"";
                return false;
            }
        } else if (a == "--tolerance") {
            if (!value(&text))
                return false;
            if (!ParseInt(text, 0, 255, &options->tolerance)) {
                *error = "--tolerance takes a number from 0 to 255, not \"" + text + "\"";
                return false;
            }
        } else if (a == "--size") {
            if (!value(&text))
                return false;
            // "800x600" splits at index 3 into 800 and 600. The first x decides, so "800x600x2"
            // fails on "600x2". Sides start at 1 because 0 in Options means the skin's own size.
            const size_t x = text.find('x');
            if (x == std::string::npos || !ParseInt(text.substr(0, x), 1, kMaxSide, &options->width) ||
                !ParseInt(text.substr(x + 1), 1, kMaxSide, &options->height)) {
                *error = "--size takes WIDTHxHEIGHT, not \"" + text + "\"";
                return false;
            }
        } else if (!a.empty() && a[0] == '-') {
            *error = "unknown option " + a;
            return false;
        } else if (options->skin.empty()) {
            // An empty skin doubles as "none given yet". An empty argument lands here too and
            // leaves it empty, so on its own it is still reported as a missing skin after the
            // loop.
            options->skin = a;
        } else {
            *error = "one skin at a time (\"" + options->skin + "\" and \"" + a + "\")";
            return false;
        }
    }
    // Neither needs a skin, so they return before that check, but the loop has already refused a
    // bad argument beside them.
    if (options->version || options->help)
        return true;
    if (options->skin.empty()) {
        *error = "no skin given";
        return false;
    }
    if (options->allNotifications && options->Headless()) {
        *error = "--all-notifications prints what a shown window sends; it does not go with --out, --frames, "
                 "--sheet or --compare";
        return false;
    }
    if (options->watch && options->Headless()) {
        *error = "--watch shows a window; it does not go with --out, --frames, --sheet or --compare";
        return false;
    }
    return true;
}

} // namespace skinview

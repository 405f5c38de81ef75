// Keys: X keysyms to the virtual-key codes Windows programs expect, and the character a key press types.
#include "platform/backends/x11/x11_private.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace skinwin32::x11 {
namespace {

struct KeyVk {
    KeySym sym;
    UINT vk;
};

// Keys whose code does not follow from the character they type. Letters and digits come from their
// keysym below; punctuation takes the US layout's OEM codes, as Windows gives them on that layout.
constexpr KeyVk kKeys[] = {
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},          {XK_ISO_Left_Tab, 0x09},
    {XK_Clear, 0x0C},       {XK_Return, 0x0D},       {XK_KP_Enter, 0x0D},
    {XK_Shift_L, 0x10},     {XK_Shift_R, 0x10},      {XK_Control_L, 0x11},
    {XK_Control_R, 0x11},   {XK_Alt_L, 0x12},        {XK_Alt_R, 0x12},
    {XK_Meta_L, 0x12},      {XK_Meta_R, 0x12},       {XK_ISO_Level3_Shift, 0x12},
    {XK_Pause, 0x13},       {XK_Caps_Lock, 0x14},    {XK_Escape, 0x1B},
    {XK_space, 0x20},       {XK_Prior, 0x21},        {XK_Next, 0x22},
    {XK_End, 0x23},         {XK_Home, 0x24},         {XK_Left, 0x25},
    {XK_Up, 0x26},          {XK_Right, 0x27},        {XK_Down, 0x28},
    {XK_Select, 0x29},      {XK_Print, 0x2C},        {XK_Insert, 0x2D},
    {XK_Delete, 0x2E},      {XK_Help, 0x2F},         {XK_Super_L, 0x5B},
    {XK_Super_R, 0x5C},     {XK_Menu, 0x5D},         {XK_KP_0, 0x60},
    {XK_KP_1, 0x61},        {XK_KP_2, 0x62},         {XK_KP_3, 0x63},
    {XK_KP_4, 0x64},        {XK_KP_5, 0x65},         {XK_KP_6, 0x66},
    {XK_KP_7, 0x67},        {XK_KP_8, 0x68},         {XK_KP_9, 0x69},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},       {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},   {XK_KP_Divide, 0x6F},
    {XK_KP_Insert, 0x2D},   {XK_KP_Delete, 0x2E},    {XK_KP_Home, 0x24},
    {XK_KP_End, 0x23},      {XK_KP_Prior, 0x21},     {XK_KP_Next, 0x22},
    {XK_KP_Left, 0x25},     {XK_KP_Up, 0x26},        {XK_KP_Right, 0x27},
    {XK_KP_Down, 0x28},     {XK_KP_Begin, 0x0C},     {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91}, {XK_semicolon, 0xBA},    {XK_colon, 0xBA},
    {XK_equal, 0xBB},       {XK_plus, 0xBB},         {XK_comma, 0xBC},
    {XK_less, 0xBC},        {XK_minus, 0xBD},        {XK_underscore, 0xBD},
    {XK_period, 0xBE},      {XK_greater, 0xBE},      {XK_slash, 0xBF},
    {XK_question, 0xBF},    {XK_grave, 0xC0},        {XK_asciitilde, 0xC0},
    {XK_bracketleft, 0xDB}, {XK_braceleft, 0xDB},    {XK_backslash, 0xDC},
    {XK_bar, 0xDC},         {XK_bracketright, 0xDD}, {XK_braceright, 0xDD},
    {XK_apostrophe, 0xDE},  {XK_quotedbl, 0xDE},
};

UINT vk_from_keysym(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z)
        return static_cast<UINT>(sym - XK_a + 'A');
    if (sym >= XK_A && sym <= XK_Z)
        return static_cast<UINT>(sym);
    if (sym >= XK_0 && sym <= XK_9)
        return static_cast<UINT>(sym);
    if (sym >= XK_F1 && sym <= XK_F24)
        return static_cast<UINT>(0x70 + (sym - XK_F1));
    for (const KeyVk& k : kKeys)
        if (k.sym == sym)
            return k.vk;
    return 0;
}

} // namespace

UINT vk_for_key(Display* dpy, unsigned keycode, KeySym typed) {
    // The unshifted keysym names the key ("1" on the key that types "!"), as virtual-key codes do.
    KeySym base = XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(keycode), 0, 0);
    if (UINT vk = vk_from_keysym(base))
        return vk;
    return vk_from_keysym(typed);
}

uint32_t control_char_of(KeySym sym) {
    switch (sym) {
    case XK_BackSpace:
        return 0x08;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return 0x09;
    case XK_Return:
    case XK_KP_Enter:
        return 0x0D;
    case XK_Escape:
        return 0x1B;
    default:
        return 0;
    }
}

bool is_function_keysym(KeySym sym) {
    // Keys of the 0xFFxx block type nothing but the control characters above; the keypad's digits and
    // operators do type theirs.
    return (sym & 0xFFFFFF00u) == 0xFF00u && !(sym >= XK_KP_Space && sym <= XK_KP_9);
}

} // namespace skinwin32::x11

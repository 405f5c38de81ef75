// CButtonUI: input states, the click, and the look chosen per state.
#include "engine/controls/ButtonUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/controls/ControlUIDetail.h"
#include "engine/core/SkinValue.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/RenderEngine.h"

namespace SkinUI {

// Turns mouse and key events into the bits of buttonState and draws the button from those bits,
// the enabled state and the focus. DoEvent is where input enters: it changes the bits through
// SetButtonState, which repaints when the look differs, and ends a completed press in Activate,
// which sends "click". The painters then pass their candidates to ChooseLook and fall back to the
// normal look when it finds none. Skin attributes arrive through SetAttribute and the descriptor,
// whose rows call the setters at the end.
CButtonUI::CButtonUI() = default;

CButtonUI::~CButtonUI() = default;

LPCWSTR CButtonUI::GetClass() const {
    return descriptor.className;
}

LPVOID CButtonUI::GetInterface(LPCWSTR name) {
    return AnswerControlInterface(descriptor, *this, name);
}

UINT CButtonUI::GetControlFlags() const {
    // A disabled button is skipped by Tab and keeps the arrow.
    if (!IsEnabled())
        return 0;
    // The cursor flag goes with handCursor because the hand is the one cursor DoEvent sets itself.
    UINT flags = IsKeyboardEnabled() ? CONTROLFLAG_TABSTOP : 0;
    if (handCursor)
        flags |= CONTROLFLAG_SETCURSOR;
    return flags;
}

// The base decides first, and its refusal stops the notification. A button without a manager still
// returns true, though nothing is sent.
bool CButtonUI::Activate() {
    if (!CControlUI::Activate())
        return false;
    if (manager != nullptr)
        manager->SendNotify(this, UITEXT("click"));
    return true;
}

// A button that disappears or is disabled forgets the pointer and the keys: shown or enabled again it
// starts from the normal look, and a press that was going on never ends in a click.
void CButtonUI::SetVisible(bool show) {
    if (!show)
        SetButtonState(0);
    CLabelUI::SetVisible(show);
}

void CButtonUI::SetInternVisible(bool show) {
    if (!show)
        SetButtonState(0);
    CLabelUI::SetInternVisible(show);
}

void CButtonUI::SetEnabled(bool enable) {
    // This drops kHot as well, and only EventMouseEnter sets it again: a button enabled under a
    // resting pointer looks normal until the pointer next enters it.
    if (!enable)
        SetButtonState(0);
    CLabelUI::SetEnabled(enable);
}

// Takes the complete new set of bits, so callers add to or mask the current buttonState. Example:
// a press on a hot button goes from 0x1 to 0x7, look 1 to 2, and repaints; dragging out with kHot
// still set gives 0x3, look 1, and repaints; releasing there gives 0x1, still look 1, and does
// not.
void CButtonUI::SetButtonState(UINT state) {
    // Ranks the bits as the painters do: 2 pushed, 1 hot, 0 neither. It must agree with IsPushed
    // and IsHot, or a change they can see would bring no repaint.
    auto look = [](UINT bits) {
        if ((bits & kKeyPushed) != 0 || (bits & (kPressed | kInside)) == (kPressed | kInside))
            return 2;
        return (bits & kHot) != 0 ? 1 : 0;
    };
    const bool changed = look(state) != look(buttonState);
    // Stored even when the look stays the same, because later events depend on bits that do not
    // show, such as kPressed while the pointer is outside.
    buttonState = state;
    if (changed)
        Invalidate();
}

bool CButtonUI::IsHot() const {
    return (buttonState & kHot) != 0;
}

// kPressed alone is a press whose pointer was dragged out: it is not drawn pushed, but it is still
// going on and becomes pushed again when kInside returns.
bool CButtonUI::IsPushed() const {
    return (buttonState & kKeyPushed) != 0 || (buttonState & (kPressed | kInside)) == (kPressed | kInside);
}

// Mouse: a press inside pushes the button; it looks pushed while the pointer stays inside (the paint manager
// keeps sending it the moves while the button is down) and clicks when released inside. Keys: Space pushes
// it and clicks on release, as desktop push buttons do; Return clicks at once on the key going down.
void CButtonUI::DoEvent(tagTEventUI& event) {
    // Taken once, before any bit changes. Cases that set hot or start a press require it; those
    // that only clear bits do not, so no bit stays behind on a button that is hidden or disabled.
    const bool live = IsVisible() && IsEnabled();
    switch (event.type) {
    case EventSetFocus:
    case EventKillFocus:
        // Without this the button would stay drawn pushed after losing the focus, and a Space
        // release reaching it later would click.
        if (event.type == EventKillFocus)
            SetButtonState(buttonState & ~kKeyPushed);
        // The focused look and the focus border depend on it: repaint, as the base does.
        CControlUI::DoEvent(event);
        return;
    case EventSetCursor:
        // Returning here keeps the label from handling the cursor as well; a button that is not
        // live, or has no hand cursor, leaves it to the label.
        if (live && handCursor) {
            ::SetCursor(::LoadCursorW(NULL, IDC_HAND));
            return;
        }
        break;
    case EventMouseEnter:
        if (live)
            SetButtonState(buttonState | kHot);
        return;
    case EventMouseLeave:
        SetButtonState(buttonState & ~kHot);
        return;
    // Windows reports the second press of a quick pair as a double click in place of a button
    // down, so both must start a press or fast clicking would lose every other click.
    case EventButtonDown:
    case EventDoubleClick:
        if (!live)
            break;
        // PtInRect leaves out the right and bottom edges: with left 10 and right 50, x = 49
        // presses the button and x = 50 does not.
        if (::PtInRect(&itemRect, event.mousePoint))
            SetButtonState(buttonState | kPressed | kInside);
        return;
    case EventMouseMove:
        // Without a press the move belongs to the label. During one only kInside follows the
        // pointer; kPressed stays, so dragging back in pushes the button again.
        if ((buttonState & kPressed) == 0)
            break;
        if (::PtInRect(&itemRect, event.mousePoint))
            SetButtonState(buttonState | kInside);
        else
            SetButtonState(buttonState & ~kInside);
        return;
    case EventButtonUp: {
        if ((buttonState & kPressed) == 0)
            break;
        // Tested at the point of release rather than read from kInside, which is only as recent as
        // the last move.
        const bool inside = ::PtInRect(&itemRect, event.mousePoint) != FALSE;
        // Cleared before Activate, so that a click handler already finds the button released, and
        // cleared for a release outside too, which ends the press without a click.
        SetButtonState(buttonState & ~(kPressed | kInside));
        // A release always ends the window's capture before it arrives here; an up with the capture still
        // held is the window closing under the press, which is no click.
        const bool released = manager == nullptr || !manager->IsCaptured();
        if (inside && released && live)
            Activate();
        return;
    }
    case EventKeyDown:
        if (!live)
            break;
        // Space only sets the bit here, so a repeated key down while it is held changes nothing
        // and sends no further click.
        if (event.keyCode == VK_SPACE) {
            SetButtonState(buttonState | kKeyPushed);
            return;
        }
        // Return sets no bit: the button is not drawn pushed for it, and its key up passes on to
        // the label.
        if (event.keyCode == VK_RETURN) {
            Activate();
            return;
        }
        break;
    case EventKeyUp:
        // The bit ties the release to a press made here: Space pressed elsewhere, or before the
        // focus was lost, does not click.
        if (event.keyCode == VK_SPACE && (buttonState & kKeyPushed) != 0) {
            SetButtonState(buttonState & ~kKeyPushed);
            if (live)
                Activate();
            return;
        }
        break;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

// The result is a position in the list, which callers use as an index into their own array, so
// both must keep the same order. Example: a button both pushed and hot, with only a hot colour
// set, skips entry 1 and yields 2, the hot colour.
int CButtonUI::ChooseLook(std::initializer_list<LookChoice> choices) {
    int index = 0;
    for (const LookChoice& choice : choices) {
        if (choice.applies && choice.set)
            return index;
        ++index;
    }
    return -1;
}

void CButtonUI::FillBackground(HDC hDC, DWORD color) {
    const RECT item = detail::DrawableRect(itemRect);
    // From 0xFF000000 up the alpha byte is 0xFF: 0xFF3A6EA5 fills paintRect, while 0x80FF0000
    // fills the whole item rectangle. The test uses the colour as set, before GetAdjustColor.
    CRenderEngine::DrawColor(hDC, color >= 0xFF000000 ? paintRect : item, GetAdjustColor(color));
}

void CButtonUI::PaintTextIn(HDC hDC, DWORD color) {
    if (color == 0) {
        CLabelUI::PaintText(hDC);
        return;
    }
    // The label paints with textColor, so the field is lent the state colour for one call and must
    // be put back, or the next normal paint would use it.
    const DWORD normal = textColor;
    textColor = color;
    CLabelUI::PaintText(hDC);
    textColor = normal;
}

bool CButtonUI::DrawFirstImage(HDC hDC, std::initializer_list<CImageAttribute*> images) {
    for (CImageAttribute* image : images) {
        // An image without an attribute string is passed over undrawn; one that fails to draw
        // makes way for the next.
        if (!image->GetAttributeString().IsEmpty() && DrawImage(hDC, *image))
            return true;
    }
    return false;
}

// Each kind of look (background colour, state image, fore image, text colour) is chosen on its own: the
// first of disabled, pushed, hot and focused that applies and has a look of that kind, else the normal one.
void CButtonUI::PaintBkColor(HDC hDC) {
    const bool enabled = IsEnabled();
    const DWORD colors[] = {disabledBkColor, pushedBkColor, hotBkColor, focusedBkColor};
    // A colour of 0 counts as not set. Focus needs the enabled test because it is not a bit of
    // buttonState, so SetEnabled does not clear it as it clears pushed and hot.
    const int chosen = ChooseLook({{!enabled, colors[0] != 0},
                                   {IsPushed(), colors[1] != 0},
                                   {IsHot(), colors[2] != 0},
                                   {enabled && IsFocused(), colors[3] != 0}});
    if (chosen < 0)
        CLabelUI::PaintBkColor(hDC);
    else
        FillBackground(hDC, colors[chosen]);
}

void CButtonUI::PaintStatusImage(HDC hDC) {
    const bool enabled = IsEnabled();
    CImageAttribute* images[] = {&disabledImage, &pushedImage, &hotImage, &focusedImage};
    const int chosen = ChooseLook({{!enabled, !images[0]->GetAttributeString().IsEmpty()},
                                   {IsPushed(), !images[1]->GetAttributeString().IsEmpty()},
                                   {IsHot(), !images[2]->GetAttributeString().IsEmpty()},
                                   {enabled && IsFocused(), !images[3]->GetAttributeString().IsEmpty()}});
    // A state image that cannot be drawn leaves the normal one in its place.
    if (chosen < 0 || !DrawImage(hDC, *images[chosen]))
        DrawFirstImage(hDC, {&normalImage});

    // Drawn second so that it lies over the state image, and chosen separately: a pushed image can
    // appear with the hot or normal fore image. There is no disabled or focused variant.
    CImageAttribute* fore[] = {&pushedForeImage, &hotForeImage};
    const int chosenFore = ChooseLook({{IsPushed(), !fore[0]->GetAttributeString().IsEmpty()},
                                       {IsHot(), !fore[1]->GetAttributeString().IsEmpty()}});
    if (chosenFore < 0 || !DrawImage(hDC, *fore[chosenFore]))
        DrawFirstImage(hDC, {&foreImage});
}

void CButtonUI::PaintText(HDC hDC) {
    const bool enabled = IsEnabled();
    const DWORD colors[] = {pushedTextColor, hotTextColor, focusedTextColor};
    // All three entries require an enabled button, so a disabled one passes 0 and the label picks
    // the text colour itself.
    const int chosen = ChooseLook({{enabled && IsPushed(), colors[0] != 0},
                                   {enabled && IsHot(), colors[1] != 0},
                                   {enabled && IsFocused(), colors[2] != 0}});
    PaintTextIn(hDC, chosen < 0 ? 0 : colors[chosen]);
}

// The casts are unchecked, so these rows may only be applied to a CButtonUI or a class derived
// from it.
const TSkinAttribute<CControlUI> CButtonUI::attributeRows[] = {
    {UITEXT("hotbkcolor"), SkinValueForm::ColorArgb, "0", "#FF3A6EA5",
     "background colour under the mouse (states: disabled > pushed > hot > focused > normal)",
     [](CControlUI& c, LPCWSTR v) { static_cast<CButtonUI&>(c).SetHotBkColor(ParseSkinColor(v)); }},
    {UITEXT("pushedbkcolor"), SkinValueForm::ColorArgb, "0", "#FF1F4E79",
     "background colour while pushed (states: disabled > pushed > hot > focused > normal)",
     [](CControlUI& c, LPCWSTR v) { static_cast<CButtonUI&>(c).SetPushedBkColor(ParseSkinColor(v)); }},
    {UITEXT("focusedbkcolor"), SkinValueForm::ColorArgb, "0", "#FF2F5F8F",
     "background colour with the focus (states: disabled > pushed > hot > focused > normal)",
     [](CControlUI& c, LPCWSTR v) { static_cast<CButtonUI&>(c).SetFocusedBkColor(ParseSkinColor(v)); }},
    {UITEXT("disabledbkcolor"), SkinValueForm::ColorArgb, "0", "#FF808080",
     "background colour when disabled (states: disabled > pushed > hot > focused > normal)",
     [](CControlUI& c, LPCWSTR v) { static_cast<CButtonUI&>(c).SetDisabledBkColor(ParseSkinColor(v)); }},
    {UITEXT("hottextcolor"), SkinValueForm::ColorRgb, "0", "#FFFFFF",
     "text colour under the mouse; 0 keeps textcolor (states: disabled > pushed > hot > focused > normal)",
     [](CControlUI& c, LPCWSTR v) { static_cast<CButtonUI&>(c).SetHotTextColor(ParseSkinColor(v)); }},
    {UITEXT("pushedtextcolor"), SkinValueForm::ColorRgb, "0", "#E0E0E0",
     "text colour while pushed; 0 keeps textcolor (states: disabled > pushed > hot > focused > normal)",
     [](CControlUI& c, LPCWSTR v) { static_cast<CButtonUI&>(c).SetPushedTextColor(ParseSkinColor(v)); }},
    {UITEXT("focusedtextcolor"), SkinValueForm::ColorRgb, "0", "#FFFF80",
     "text colour with the focus; 0 keeps textcolor (states: disabled > pushed > hot > focused > normal)",
     [](CControlUI& c, LPCWSTR v) { static_cast<CButtonUI&>(c).SetFocusedTextColor(ParseSkinColor(v)); }},
    {UITEXT("hotforeimage"), SkinValueForm::Image, "", "btn_mark_hot.png",
     "image drawn over the state image under the mouse, instead of foreimage",
     [](CControlUI& c, LPCWSTR v) { static_cast<CButtonUI&>(c).SetHotForeImage(v); }},
    {UITEXT("pushedforeimage"), SkinValueForm::Image, "", "btn_mark_down.png",
     "image drawn over the state image while pushed, instead of foreimage",
     [](CControlUI& c, LPCWSTR v) { static_cast<CButtonUI&>(c).SetPushedForeImage(v); }},
    {UITEXT("handcursor"), SkinValueForm::Bool, "false", "true", "show the hand cursor over the button",
     [](CControlUI& c, LPCWSTR v) { static_cast<CButtonUI&>(c).SetHandCursor(ParseSkinBool(v)); }},
};

// The header declares attributeRows without a bound, so std::size works only because the table is
// defined above.
const TControlDescriptor CButtonUI::descriptor = {
    .element = UITEXT("Button"),
    .className = UITEXT("ButtonUI"),
    .interfaceName = UITEXT("Button"),
    .create = CreateControlOf<CButtonUI>,
    .base = &CLabelUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary =
        "A label that sends \"click\" when pressed with the mouse, Space or Return; it takes the focus "
        "by click and Tab and draws a look per state (normalimage, hotimage, pushedimage, "
        "focusedimage, disabledimage: disabled > pushed > hot > focused > normal).",
};

void CButtonUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, name, value);
}

// Defines the getter and setter of one colour. Setting the same value again does not repaint; a
// new one does, even when its state is not showing. Setting 0 takes the state's look away.
#define SKINUI_BUTTON_COLOR(Name, field)                                                                     \
    DWORD CButtonUI::Get##Name() const {                                                                     \
        return field;                                                                                        \
    }                                                                                                        \
    void CButtonUI::Set##Name(DWORD color) {                                                                 \
        if (field == color)                                                                                  \
            return;                                                                                          \
        field = color;                                                                                       \
        Invalidate();                                                                                        \
    }

SKINUI_BUTTON_COLOR(HotBkColor, hotBkColor)
SKINUI_BUTTON_COLOR(PushedBkColor, pushedBkColor)
SKINUI_BUTTON_COLOR(FocusedBkColor, focusedBkColor)
SKINUI_BUTTON_COLOR(DisabledBkColor, disabledBkColor)
SKINUI_BUTTON_COLOR(HotTextColor, hotTextColor)
SKINUI_BUTTON_COLOR(PushedTextColor, pushedTextColor)
SKINUI_BUTTON_COLOR(FocusedTextColor, focusedTextColor)

#undef SKINUI_BUTTON_COLOR

LPCWSTR CButtonUI::GetHotForeImage() const {
    return hotForeImage.GetAttributeString();
}

// Unlike the colour setters this does not compare with the old value, so it repaints on each call.
void CButtonUI::SetHotForeImage(LPCWSTR image) {
    hotForeImage.SetAttributeString(image);
    Invalidate();
}

LPCWSTR CButtonUI::GetPushedForeImage() const {
    return pushedForeImage.GetAttributeString();
}

void CButtonUI::SetPushedForeImage(LPCWSTR image) {
    pushedForeImage.SetAttributeString(image);
    Invalidate();
}

bool CButtonUI::IsHandCursor() const {
    return handCursor;
}

// Nothing drawn depends on it, so no repaint: the next EventSetCursor or GetControlFlags call
// reads the new value.
void CButtonUI::SetHandCursor(bool hand) {
    handCursor = hand;
}

} // namespace SkinUI

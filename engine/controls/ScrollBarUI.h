// CScrollBarUI: a vertical or horizontal scroll bar: a position within 0..range, a track with a thumb that
// can be dragged, the track paging on a click and a button at each end stepping a line. A container owns
// one for each direction it scrolls in and is told of every move the user makes; a bar without an owner
// keeps its own position and reports moves with the notification "scroll".
#pragma once

#include "engine/controls/ControlUI.h"

#include <cstdint>

namespace SkinUI {

class CScrollBarUI : public CControlUI {
public:
    // The thickness a bar gets by default, and across the bar the size of its buttons.
    static constexpr int kDefaultSize = 16;
    // The shortest thumb, however large the range.
    static constexpr int kMinThumbSize = 8;

    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    CScrollBarUI();
    ~CScrollBarUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(tagTEventUI& event) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintStatusImage(HDC hDC) override;

    CContainerUI* GetOwner() const;
    void SetOwner(CContainerUI* owner);
    bool IsHorizontal() const;
    // Turning the bar gives it the default thickness across its new direction and no fixed length.
    void SetHorizontal(bool horizontal = true);
    int GetScrollRange() const;
    // The range an application (or the skin's "range") asks for. Values below 0 give 0; the position is
    // kept within the new range. A vertical layout keeps its horizontal bar's range at least at the last
    // range asked for here, so the children that fill its width can be widened through it; the other
    // bars' ranges follow what their container's children need.
    void SetScrollRange(int range);
    // The range last asked for through SetScrollRange; 0 when none was.
    int GetRequestedScrollRange() const;
    // The range the owner's layout keeps from what its children need; the requested range stays as it is.
    void KeepScrollRange(int range);
    int GetScrollPos() const;
    // Kept within 0..range.
    void SetScrollPos(int pos);
    int GetLineSize() const;
    // Values of 0 or below are ignored.
    void SetLineSize(int size);
    bool GetShowButton1() const;
    void SetShowButton1(bool show);
    bool GetShowButton2() const;
    void SetShowButton2(bool show);

    // The parts as the bar is placed now; an empty rectangle for a part that does not show.
    RECT GetButton1Rect() const;
    RECT GetButton2Rect() const;
    RECT GetTrackRect() const;
    RECT GetThumbRect() const;

    // The four looks of a part: normal, hot (under the mouse), pushed and disabled.
    enum PartState { StateNormal, StateHot, StatePushed, StateDisabled, StateCount };
    enum Part { PartNone, PartButton1, PartButton2, PartTrack, PartThumb };

    // Colours are drawn under images; 0 draws nothing, and a state without its own colour or image uses
    // the normal one. The track's colours and images cover the whole bar.
    DWORD GetPartColor(Part part, PartState state) const;
    void SetPartColor(Part part, PartState state, DWORD color);
    LPCWSTR GetPartImage(Part part, PartState state) const;
    void SetPartImage(Part part, PartState state, LPCWSTR image);

private:
    struct Geometry {
        RECT button1;
        RECT button2;
        RECT track;
        RECT thumb;
    };
    struct Look {
        DWORD color[StateCount];
        CImageAttribute image[StateCount];
    };

    Geometry Measure() const;
    Part PartAt(POINT pt) const;
    PartState StateOf(Part part) const;
    Look* LookOf(Part part);
    const Look* LookOf(Part part) const;
    void PaintPart(HDC hDC, Part part, const RECT& rc);
    // Moves the position by `delta` (a line or a page): through the owner when there is one.
    void Step(Part cause, int64_t delta);
    // Takes `pos` as the position the user asked for: through the owner when there is one, else here.
    void MoveTo(int64_t pos);
    void SetHot(Part part);

    CContainerUI* scrollOwner = nullptr;
    bool horizontal = false;
    int range = 100;
    int requestedRange = 0;
    int scrollPos = 0;
    int lineSize = 8;
    bool showButton1 = true;
    bool showButton2 = true;
    Part hotPart = PartNone;
    Part pushedPart = PartNone;
    // The pointer and the position when the thumb was grabbed: a drag moves by the pointer's whole way
    // since then, so no rounding adds up.
    POINT dragStart = {};
    int dragStartPos = 0;
    Look trackLook = {};
    Look button1Look = {};
    Look button2Look = {};
    Look thumbLook = {};
};

} // namespace SkinUI

// CSliderUI: a progress bar with a thumb the user moves: dragged with the mouse, stepped by a click on the
// track, the wheel and the keys. It reports "valuechanged" when the user has set a new value and, while a
// drag goes on, "movevaluechanged" as the value follows the pointer.
#pragma once

#include "engine/controls/ProgressUI.h"

namespace SkinUI {

class CSliderUI : public CProgressUI {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    // The looks of the thumb; a state without its own colour or image uses the normal one.
    enum ThumbState { ThumbNormal, ThumbHot, ThumbPushed, ThumbStateCount };

    CSliderUI();
    ~CSliderUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    UINT GetControlFlags() const override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(tagTEventUI& event) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintStatusImage(HDC hDC) override;

    SIZE GetThumbSize() const;
    // Negative sides read as 0.
    void SetThumbSize(SIZE size);
    LPCWSTR GetThumbImage(ThumbState state) const;
    void SetThumbImage(ThumbState state, LPCWSTR image);
    DWORD GetThumbColor(ThumbState state) const;
    void SetThumbColor(ThumbState state, DWORD color);
    int GetStep() const;
    // What a key, the wheel or a click on the track moves the value by; 0 or below is ignored.
    void SetStep(int step);
    bool IsSendMove() const;
    // Whether "movevaluechanged" is sent while the thumb is dragged.
    void SetSendMove(bool send = true);

    // The thumb as the slider is placed now, in the window's client coordinates.
    RECT GetThumbRect() const;
    // The look the thumb has now.
    ThumbState GetThumbState() const;
    bool IsDragging() const;

protected:
    bool LookChangedFrom(int before) const override;

    static const TSkinAttribute<CControlUI> attributeRows[];

    // Along the slider: how long it is, how long the thumb is and how far the thumb travels.
    struct Track {
        int64_t length;
        int64_t thumb;
        int64_t travel;
    };
    Track Measure() const;
    int64_t ThumbOffsetAt(int of) const;
    RECT ThumbRectAt(int of) const;
    // The pointer's distance from the minimum's end of the slider.
    int64_t DistanceOf(POINT pt) const;
    // The value whose thumb lies `offset` pixels from the minimum's end (nearest, held at the ends).
    int ValueAtOffset(int64_t offset) const;
    // Sets the value the user asked for and reports it when it changed. The handler may delete the
    // slider: nothing touches it after this.
    void MoveBy(int64_t delta);
    void MoveTo(int64_t wanted);
    void SetHot(bool hot);
    void EndDrag();

    SIZE thumbSize = {10, 10};
    CImageAttribute thumbImage[ThumbStateCount];
    DWORD thumbColor[ThumbStateCount] = {};
    int step = 1;
    bool sendMove = true;
    bool thumbHot = false;
    bool dragging = false;
    int dragStartValue = 0;
    // Where in the thumb the pointer took it, so the thumb does not jump under the pointer.
    int64_t dragGrab = 0;
};

} // namespace SkinUI

// CProgressUI: a bar that shows how far a value has come between a minimum and a maximum, filling the
// share it covers with a foreground image or colour, left to right or bottom to top, under the label's
// text (which may say "42%").
#pragma once

#include "engine/controls/LabelUI.h"

#include <cstdint>

namespace SkinUI {

class CProgressUI : public CLabelUI {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    CProgressUI();
    ~CProgressUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintStatusImage(HDC hDC) override;

    bool IsHorizontal() const;
    // False: the bar stands upright and fills from the bottom up.
    void SetHorizontal(bool horizontal = true);
    int GetMinValue() const;
    // The value is held within the new range.
    void SetMinValue(int min);
    int GetMaxValue() const;
    // The value is held within the new range; a maximum at or below the minimum shows an empty bar.
    void SetMaxValue(int max);
    int GetValue() const;
    // Held within [min, max] (at min when max <= min); repaints only when the covered part changes.
    void SetValue(int value);
    bool IsStretchForeImage() const;
    // True: the foreground image is squeezed into the covered part; false: the image keeps its size as
    // laid over the whole bar and only the covered part of it shows.
    void SetStretchForeImage(bool stretch = true);
    DWORD GetForeColor() const;
    // Fills the covered part under the foreground image; 0 fills nothing.
    void SetForeColor(DWORD color);

    // The covered part as the bar is placed now, in the window's client coordinates; empty at the minimum.
    RECT GetForeRect() const;

protected:
    // Appended virtual operations, in this order.
    // Whether the control looks different at `before` than at the current value: SetValue repaints only
    // then.
    virtual bool LookChangedFrom(int before) const;

    static const TSkinAttribute<CControlUI> attributeRows[];

    // The value's distance from the minimum and the range, in 64 bits: the range of two ints does not fit
    // in one.
    int64_t Range() const;
    int64_t Share(int of) const;
    // `value` held within [min, max].
    int Held(int value) const;
    // How many of `length` pixels `of` covers.
    int64_t Covered(int of, int64_t length) const;
    RECT ForeRectAt(int of) const;

    int minValue = 0;
    int maxValue = 100;
    int value = 0;
    bool horizontal = true;
    bool stretchForeImage = false;
    DWORD foreColor = 0;
};

} // namespace SkinUI

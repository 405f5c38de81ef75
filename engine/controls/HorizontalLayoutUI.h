// CHorizontalLayoutUI: a container that lines its children up from left to right, sharing the free room among
// the children that ask for none; optionally a splitter whose separator strip resizes the layout itself.
#pragma once

#include "engine/controls/BoxLayout.h"

namespace SkinUI {

class CHorizontalLayoutUI : public CBoxLayoutUI<kHorizontalAxis> {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    CHorizontalLayoutUI();
    ~CHorizontalLayoutUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;

    int GetSepWidth() const;
    void SetSepWidth(int size);
};

} // namespace SkinUI

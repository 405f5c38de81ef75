// CVerticalLayoutUI: a container that stacks its children from top to bottom, sharing the free room among the
// children that ask for none; optionally a splitter whose separator strip resizes the layout itself.
#pragma once

#include "engine/controls/BoxLayout.h"

namespace SkinUI {

class CVerticalLayoutUI : public CBoxLayoutUI<kVerticalAxis> {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    CVerticalLayoutUI();
    ~CVerticalLayoutUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;

    int GetSepHeight() const;
    void SetSepHeight(int size);
};

} // namespace SkinUI

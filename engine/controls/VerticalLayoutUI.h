// CVerticalLayoutUI: a container that stacks its children from top to bottom, sharing the free room among the
// children that ask for none; optionally a splitter whose separator strip resizes the layout itself.
#pragma once

#include "engine/controls/BoxLayout.h"

namespace SkinUI {

class CVerticalLayoutUI : public CBoxLayoutUI<kVerticalAxis> {
public:
    CVerticalLayoutUI();
    ~CVerticalLayoutUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;

    int GetSepHeight() const;
    void SetSepHeight(int size);
};

} // namespace SkinUI

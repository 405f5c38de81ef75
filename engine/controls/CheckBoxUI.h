// CCheckBoxUI: an option that is never in a group: each click, Space or Return toggles it.
#pragma once

#include "engine/controls/OptionUI.h"

namespace SkinUI {

class CCheckBoxUI : public COptionUI {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    CCheckBoxUI();
    ~CCheckBoxUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;

    // The selected state under the name check boxes use.
    bool IsChecked() const;
    void SetChecked(bool checked, bool notify = true);

protected:
    static const TSkinAttribute<CControlUI> attributeRows[];
};

} // namespace SkinUI

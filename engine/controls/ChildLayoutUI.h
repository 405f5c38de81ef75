// CChildLayoutUI: a container whose content is another skin file of the same skin, built into it as its
// child, so that a part of a window can live in a file of its own.
#pragma once

#include "engine/controls/ContainerUI.h"

namespace SkinUI {

class CChildLayoutUI : public CContainerUI {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    CChildLayoutUI();
    ~CChildLayoutUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void DoInit() override;

    // The skin file the content is built from. Setting another name drops the content built from the
    // last one; the new file is built at once when the control has a paint manager (in a skin, while the
    // builder applies the attribute), otherwise when the control is initialised.
    void SetChildLayoutXML(LPCWSTR name);
    CUIString GetChildLayoutXML() const;

private:
    static const TSkinAttribute<CControlUI> attributeRows[];

    void BuildContent();

    CUIString xmlFile;
    bool built = false;            // the current name was built, or tried: it is not tried again
    bool initialised = false;      // DoInit ran: what is added now is initialised with it
    CControlUI* content = nullptr; // what the file built, while this control holds it
};

} // namespace SkinUI

// CDialogBuilder: turns a skin file into window attributes, registered resources and a control tree.
#pragma once

#include "engine/core/StringOrId.h"
#include "engine/core/UIPlatform.h"
#include "engine/markup/UIMarkup.h"

namespace SkinUI {

class CControlUI;
class CPaintManagerUI;

class IDialogBuilderCallback {
public:
    // A new control for an element name the builder does not know, or null.
    virtual CControlUI* CreateControl(LPCWSTR className) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

class CDialogBuilder {
public:
    CDialogBuilder();
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;

    // `xml` is a skin file name, markup text beginning with "<", or a resource number of resource type
    // `type`. The result is the first control built directly below the root, owned by the caller, or null.
    CControlUI* Create(STRINGorID xml, LPCWSTR type = NULL, IDialogBuilderCallback* callback = NULL,
                       CPaintManagerUI* manager = NULL, CControlUI* parent = NULL);
    // Builds the skin already held in the markup.
    CControlUI* Create(IDialogBuilderCallback* callback = NULL, CPaintManagerUI* manager = NULL,
                       CControlUI* parent = NULL);

    CMarkup* GetMarkup();
    void GetLastErrorMessage(LPWSTR message, DWORD max) const;
    void GetLastErrorLocation(LPWSTR source, DWORD max) const;

private:
    CControlUI* _Parse(CMarkupNode* node, CControlUI* parent = NULL, CPaintManagerUI* manager = NULL);

    CMarkup markup;
    IDialogBuilderCallback* callback = nullptr;
    LPCWSTR resourceType = nullptr;
};

} // namespace SkinUI

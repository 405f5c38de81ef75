// CChildLayoutUI: builds its skin file through the dialog builder and holds the result as its child.
#include "engine/controls/ChildLayoutUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/markup/DialogBuilder.h"

namespace SkinUI {

CChildLayoutUI::CChildLayoutUI() = default;

CChildLayoutUI::~CChildLayoutUI() = default;

const TSkinAttribute<CControlUI> CChildLayoutUI::attributeRows[] = {
    {UITEXT("xmlfile"), SkinValueForm::SkinFile, "", "parts/panel.xml",
     "skin file built as the content, like an Include one level down",
     [](CControlUI& c, LPCWSTR v) { static_cast<CChildLayoutUI&>(c).SetChildLayoutXML(v); }},
};

const TControlDescriptor CChildLayoutUI::descriptor = {
    .element = UITEXT("ChildLayout"),
    .className = UITEXT("ChildLayoutUI"),
    .interfaceName = UITEXT("ChildLayout"),
    .create = CreateControlOf<CChildLayoutUI>,
    .base = &CContainerUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary = "A container whose child is built from another skin file (`xmlfile`), as an Include would "
               "build it.",
};

LPCWSTR CChildLayoutUI::GetClass() const {
    return descriptor.className;
}

LPVOID CChildLayoutUI::GetInterface(LPCWSTR interfaceName) {
    return AnswerControlInterface(descriptor, *this, interfaceName);
}

void CChildLayoutUI::SetAttribute(LPCWSTR attrName, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, attrName, value);
}

CUIString CChildLayoutUI::GetChildLayoutXML() const {
    return xmlFile;
}

void CChildLayoutUI::SetChildLayoutXML(LPCWSTR name) {
    if (name == nullptr)
        name = UITEXT("");
    if (built && xmlFile == name)
        return;
    xmlFile = name;
    built = false;
    // The content may have been taken out by someone else since; only a child still held is removed.
    if (content != nullptr && GetItemIndex(content) >= 0)
        Remove(content);
    content = nullptr;
    if (manager != nullptr)
        BuildContent();
}

void CChildLayoutUI::DoInit() {
    initialised = true;
    if (!built)
        BuildContent();
}

// Built while the builder applies the attribute, the file counts as nested in that build: a file that
// names itself, or reaches itself through Includes and other ChildLayouts, is stopped at once, with the
// attribute's place. A name that failed is not tried again when the control is initialised, so a cycle
// is never built outside the build that found it.
void CChildLayoutUI::BuildContent() {
    built = true;
    if (xmlFile.IsEmpty())
        return;
    CDialogBuilder builder;
    CControlUI* child = builder.CreateNested(xmlFile.GetData(), descriptor.element, manager);
    if (child == nullptr)
        return;
    bool added = false;
    if (initialised) {
        added = Add(child);
    } else {
        // The manager is only lent by the builder: the tree is initialised with the rest of the window
        // when it is attached, not now.
        CPaintManagerUI* lent = manager;
        manager = nullptr;
        added = Add(child);
        manager = lent;
    }
    if (added)
        content = child;
    else
        DestroyTree(child);
}

} // namespace SkinUI

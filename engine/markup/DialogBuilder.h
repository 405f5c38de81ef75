// CDialogBuilder: turns a skin file into window attributes, registered resources and a control tree.
#pragma once

#include "engine/core/StringOrId.h"
#include "engine/core/UIPlatform.h"
#include "engine/core/UIString.h"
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
    // Bounds of one build, Includes counted in: controls created, and Include repetitions run. Past
    // either, the elements that would exceed it build nothing. A control takes some 5 KB, so the first
    // bound keeps a hostile skin's tree near 50 MB; real skins have tens of controls.
    static constexpr int kMaxControlsPerBuild = 10000;
    static constexpr int kMaxIncludeBuilds = 10000;
    // Markup bytes one build may work through, Includes counted in: every build of a file charges its
    // length (an included file is read and parsed once per build, but each repetition walks all of it),
    // and every control a default attribute list applies to charges the list's length (it is parsed anew
    // each time). A file or control whose charge would pass the bound builds nothing. Sixteen documents
    // of the largest size the markup reader takes.
    static constexpr unsigned long long kMaxMarkupBytesPerBuild = 64ull << 20;
    // "Font" elements one build registers, Includes counted in; later ones register nothing (their
    // indices stand for the default font). Skins name a handful.
    static constexpr int kMaxFontsPerBuild = 1000;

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
    // Builds skin file `xml` as the content of a control that shows a file of its own (`element`, as
    // reports name it: "ChildLayout"). It is built as an Include one level below that control would be:
    // within the build running on this thread when there is one (sharing its bounds, its reports and the
    // files it is building, so a file that would be built inside itself builds nothing), else in a build
    // of its own; resources and a Window root's attributes go to `manager` as an Include's do. The result
    // is the first control built directly below the root, owned by the caller, or null.
    CControlUI* CreateNested(LPCWSTR xml, LPCWSTR element, CPaintManagerUI* manager);

    CMarkup* GetMarkup();
    void GetLastErrorMessage(LPWSTR message, DWORD max) const;
    void GetLastErrorLocation(LPWSTR source, DWORD max) const;

private:
    // What the builders of one build share: the files being built (to refuse an Include that would
    // build a file inside itself), the nesting level, and the counts the bounds apply to.
    struct BuildState;
    class StateScope;
    // The state of the innermost build running on this thread, which CreateNested joins.
    static thread_local BuildState* running;

    CControlUI* Build(CMarkup& source, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                      CControlUI* parent);
    CControlUI* _Parse(CMarkupNode* node, CControlUI* parent = NULL, CPaintManagerUI* manager = NULL);
    void RegisterResources(CMarkupNode& root, CPaintManagerUI* manager);
    void ApplyWindowAttributes(CMarkupNode& root, CPaintManagerUI* manager);
    void BuildInclude(CMarkupNode& node, CControlUI* parent, CPaintManagerUI* manager);
    // Whether a file may be built one level further down; reports the depth bound when not.
    bool MayNest();
    // Builds a file one level below the element being built, in a builder sharing this build's state;
    // `element` is what reports call the element that asked for it.
    CControlUI* BuildNested(STRINGorID what, LPCWSTR element, CPaintManagerUI* manager, CControlUI* parent);
    CControlUI* CreateControl(LPCWSTR className);

    CMarkup markup;
    IDialogBuilderCallback* callback = nullptr;
    LPCWSTR resourceType = nullptr;
    BuildState* state = nullptr;
    bool included = false;            // builds an Include: the build's parsed copy of the file is used
    LPCWSTR nestingElement = nullptr; // the element an included file is built for, as reports name it
    CUIString fileName;               // the file being built, as reports name it; empty for markup text
};

} // namespace SkinUI

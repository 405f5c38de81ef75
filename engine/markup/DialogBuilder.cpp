#include "engine/markup/DialogBuilder.h"

#include "engine/controls/ContainerUI.h"
#include "engine/controls/ControlFactory.h"
#include "engine/core/SkinValue.h"
#include "engine/core/StdPtrArray.h"
#include "engine/core/UIText.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/resources/ResourceRead.h"

#include <memory>
#include <new>
#include <vector>

namespace SkinUI {

namespace {

// A plug-in's "CreateControl" export.
typedef CControlUI* (*CreateControlFn)(LPCWSTR className);

// The identity of a skin file for spotting an Include that would build a file inside itself. Package
// lookups ignore ASCII case and read backslashes as slashes, so names that differ only there are the
// same file; a resource is its number.
CUIString FileKey(STRINGorID xml) {
    CUIString key;
    if (IS_INTRESOURCE(xml.m_lpstr)) {
        key.Format(UITEXT("#%u"), static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(xml.m_lpstr)));
        return key;
    }
    for (LPCWSTR p = xml.m_lpstr; *p != 0; ++p) {
        WCHAR c = *p;
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<WCHAR>(c - 'A' + 'a');
        key += c;
    }
    return key;
}

} // namespace

struct CDialogBuilder::BuildState {
    CStdPtrArray openFiles; // const CUIString* keys of the files being built, outermost first
    int depth = 0;          // control and Include levels above the elements being built
    int controls = 0;
    int includes = 0;
    int fonts = 0;
    unsigned long long markupBytes = 0;

    // Each file an Include names is read and parsed once per build; a file that could not be read or
    // parsed is remembered as such.
    struct ParsedFile {
        CUIString key;
        CMarkup markup;
        bool ok = false;
        unsigned long long length = 0;
    };
    std::vector<std::unique_ptr<ParsedFile>> parsed;

    ParsedFile* Parsed(const CUIString& key) const {
        for (const auto& file : parsed)
            if (file->key.Compare(key) == 0)
                return file.get();
        return nullptr;
    }

    // Charges one build of a file of `length` bytes; false when it would pass the bound.
    bool Charge(unsigned long long length) {
        if (length > kMaxMarkupBytesPerBuild - markupBytes)
            return false;
        markupBytes += length;
        return true;
    }

    bool IsOpen(const CUIString& key) const {
        for (int i = 0; i < openFiles.GetSize(); ++i)
            if (static_cast<const CUIString*>(openFiles[i])->Compare(key) == 0)
                return true;
        return false;
    }
};

// Gives a builder that is not part of a running build a state of its own for the duration of a call.
class CDialogBuilder::StateScope {
public:
    explicit StateScope(CDialogBuilder& builder) : builder(builder) {
        if (builder.state == nullptr) {
            builder.state = &own;
            owner = true;
        }
    }
    ~StateScope() {
        if (owner)
            builder.state = nullptr;
    }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    CDialogBuilder& builder;
    BuildState own;
    bool owner = false;
};

CDialogBuilder::CDialogBuilder() = default;

namespace {

// Reads a skin file by name or resource number.
BYTE* ReadSkinFile(STRINGorID xml, LPCWSTR type, int* length) {
    if (IS_INTRESOURCE(xml.m_lpstr))
        return ReadResourceBytes(xml, type, length, kMarkupRead);
    if (CPaintManagerUI::GetResourceZip().IsEmpty())
        return ReadResourcePathFile(xml.m_lpstr, length, kMarkupRead);
    return ReadResourceZipEntry(xml.m_lpstr, length, kMarkupRead);
}

bool ParseSkinFile(CMarkup& markup, STRINGorID xml, LPCWSTR type, unsigned long long* length) {
    int read = 0;
    BYTE* bytes = ReadSkinFile(xml, type, &read);
    if (bytes == nullptr)
        return false;
    const bool parsed =
        read > 0 && markup.LoadFromMem(bytes, static_cast<DWORD>(read), CMarkup::XMLFILE_ENCODING_UTF8);
    delete[] bytes;
    *length = static_cast<unsigned long long>(read);
    return parsed;
}

} // namespace

CControlUI* CDialogBuilder::Create(STRINGorID xml, LPCWSTR type, IDialogBuilderCallback* cb,
                                   CPaintManagerUI* manager, CControlUI* parent) {
    if (xml.m_lpstr == nullptr)
        return nullptr;
    StateScope scope(*this);
    const bool byNumber = IS_INTRESOURCE(xml.m_lpstr);
    if (!byNumber && xml.m_lpstr[0] == '<') {
        if (!state->Charge(static_cast<unsigned long long>(TextLength(xml.m_lpstr)) * sizeof(WCHAR)) ||
            !markup.Load(xml.m_lpstr))
            return nullptr;
        return Build(markup, cb, manager, parent);
    }

    // A file already being built further out would be built inside itself, without end.
    CUIString key = FileKey(xml);
    if (state->IsOpen(key))
        return nullptr;
    if (byNumber) {
        resourceType = type;
        callback = cb;
    }

    // The outermost file is parsed into this builder, whose markup keeps its error texts; an included one
    // is parsed once per build and walked again for each repetition.
    CMarkup* source = &markup;
    unsigned long long length = 0;
    if (included) {
        BuildState::ParsedFile* file = state->Parsed(key);
        if (file == nullptr) {
            auto fresh = std::unique_ptr<BuildState::ParsedFile>(new (std::nothrow) BuildState::ParsedFile);
            if (fresh == nullptr)
                return nullptr;
            fresh->key = key;
            fresh->ok = ParseSkinFile(fresh->markup, xml, type, &fresh->length);
            file = fresh.get();
            state->parsed.push_back(std::move(fresh));
        }
        if (!file->ok)
            return nullptr;
        source = &file->markup;
        length = file->length;
    } else if (!ParseSkinFile(markup, xml, type, &length)) {
        return nullptr;
    }
    if (!state->Charge(length))
        return nullptr;

    if (!state->openFiles.Add(&key))
        return nullptr;
    CControlUI* result = Build(*source, cb, manager, parent);
    state->openFiles.Remove(state->openFiles.GetSize() - 1);
    return result;
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* cb, CPaintManagerUI* manager, CControlUI* parent) {
    return Build(markup, cb, manager, parent);
}

CControlUI* CDialogBuilder::Build(CMarkup& source, IDialogBuilderCallback* cb, CPaintManagerUI* manager,
                                  CControlUI* parent) {
    StateScope scope(*this);
    callback = cb;
    CMarkupNode root = source.GetRoot();
    if (!root.IsValid())
        return nullptr;
    if (manager != nullptr) {
        RegisterResources(root, manager);
        if (SameText(root.GetName(), UITEXT("Window")) && manager->GetPaintWindow() != NULL)
            ApplyWindowAttributes(root, manager);
    }
    return _Parse(&root, parent, manager);
}

CMarkup* CDialogBuilder::GetMarkup() {
    return &markup;
}

void CDialogBuilder::GetLastErrorMessage(LPWSTR message, DWORD max) const {
    markup.GetLastErrorMessage(message, max);
}

void CDialogBuilder::GetLastErrorLocation(LPWSTR source, DWORD max) const {
    markup.GetLastErrorLocation(source, max);
}

void CDialogBuilder::RegisterResources(CMarkupNode& root, CPaintManagerUI* manager) {
    for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        LPCWSTR element = node.GetName();
        const int count = node.GetAttributeCount();
        if (SameText(element, UITEXT("Image"))) {
            LPCWSTR name = nullptr;
            LPCWSTR restype = nullptr;
            DWORD mask = 0;
            for (int i = 0; i < count; ++i) {
                LPCWSTR attribute = node.GetAttributeName(i);
                LPCWSTR value = node.GetAttributeValue(i);
                if (SameText(attribute, UITEXT("name")))
                    name = value;
                else if (SameText(attribute, UITEXT("restype")))
                    restype = value;
                else if (SameText(attribute, UITEXT("mask")))
                    mask = ParseSkinColor(value);
            }
            if (name != nullptr)
                manager->AddImage(name, restype, mask);
        } else if (SameText(element, UITEXT("Font"))) {
            LPCWSTR name = nullptr;
            int size = 12;
            bool bold = false;
            bool underline = false;
            bool italic = false;
            bool isDefault = false;
            for (int i = 0; i < count; ++i) {
                LPCWSTR attribute = node.GetAttributeName(i);
                LPCWSTR value = node.GetAttributeValue(i);
                if (SameText(attribute, UITEXT("name")))
                    name = value;
                else if (SameText(attribute, UITEXT("size")))
                    size = ParseSkinInt(value);
                else if (SameText(attribute, UITEXT("bold")))
                    bold = ParseSkinBool(value);
                else if (SameText(attribute, UITEXT("underline")))
                    underline = ParseSkinBool(value);
                else if (SameText(attribute, UITEXT("italic")))
                    italic = ParseSkinBool(value);
                else if (SameText(attribute, UITEXT("default")))
                    isDefault = ParseSkinBool(value);
            }
            if (name != nullptr && state->fonts < kMaxFontsPerBuild) {
                ++state->fonts;
                manager->AddFont(name, size, bold, underline, italic);
                if (isDefault)
                    manager->SetDefaultFont(name, size, bold, underline, italic);
            }
        } else if (SameText(element, UITEXT("Default"))) {
            LPCWSTR name = nullptr;
            LPCWSTR value = UITEXT("");
            for (int i = 0; i < count; ++i) {
                LPCWSTR attribute = node.GetAttributeName(i);
                if (SameText(attribute, UITEXT("name")))
                    name = node.GetAttributeValue(i);
                else if (SameText(attribute, UITEXT("value")))
                    value = node.GetAttributeValue(i);
            }
            if (name != nullptr)
                manager->AddDefaultAttributeList(name, value);
        }
    }
}

void CDialogBuilder::ApplyWindowAttributes(CMarkupNode& root, CPaintManagerUI* manager) {
    const int count = root.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        LPCWSTR name = root.GetAttributeName(i);
        LPCWSTR value = root.GetAttributeValue(i);
        if (SameText(name, UITEXT("size"))) {
            const SIZE size = ParseSkinSize(value);
            manager->SetInitSize(size.cx, size.cy);
        } else if (SameText(name, UITEXT("sizebox"))) {
            RECT rc = ParseSkinRect(value);
            manager->SetSizeBox(rc);
        } else if (SameText(name, UITEXT("caption"))) {
            RECT rc = ParseSkinRect(value);
            manager->SetCaptionRect(rc);
        } else if (SameText(name, UITEXT("roundcorner"))) {
            const SIZE size = ParseSkinSize(value);
            manager->SetRoundCorner(size.cx, size.cy);
        } else if (SameText(name, UITEXT("mininfo"))) {
            const SIZE size = ParseSkinSize(value);
            manager->SetMinInfo(size.cx, size.cy);
        } else if (SameText(name, UITEXT("maxinfo"))) {
            const SIZE size = ParseSkinSize(value);
            manager->SetMaxInfo(size.cx, size.cy);
        } else if (SameText(name, UITEXT("alpha"))) {
            manager->SetTransparent(ParseSkinInt(value));
        } else if (SameText(name, UITEXT("bktrans"))) {
            manager->SetUseLayeredWindow(ParseSkinBool(value));
        } else if (SameText(name, UITEXT("gdiplustext"))) {
            manager->SetUseGdiplusText(ParseSkinBool(value));
        } else if (SameText(name, UITEXT("richeditcorner"))) {
            manager->SetRichEditCorner(ParseSkinRect(value));
        } else if (SameText(name, UITEXT("disabledfontcolor"))) {
            manager->SetDefaultDisabledColor(ParseSkinColor(value));
        } else if (SameText(name, UITEXT("defaultfontcolor"))) {
            manager->SetDefaultFontColor(ParseSkinColor(value));
        } else if (SameText(name, UITEXT("linkfontcolor"))) {
            manager->SetDefaultLinkFontColor(ParseSkinColor(value));
        } else if (SameText(name, UITEXT("linkhoverfontcolor"))) {
            manager->SetDefaultLinkHoverFontColor(ParseSkinColor(value));
        } else if (SameText(name, UITEXT("selectedcolor"))) {
            manager->SetDefaultSelectedBkColor(ParseSkinColor(value));
        }
        // FIXME: "shadowsize", "shadowsharpness", "shadowdarkness", "shadowposition", "shadowcolor",
        // "shadowcorner", "shadowimage" and "showshadow" belong to the window shadow, a control this
        // engine does not have yet; they are ignored like unknown attributes.
    }
}

CControlUI* CDialogBuilder::CreateControl(LPCWSTR className) {
    // The engine's own controls first, then the plug-ins in the order they were loaded, then the callback.
    CControlUI* control = CControlFactory::CreateControl(className);
    if (control != nullptr)
        return control;
    CStdPtrArray* plugins = CPaintManagerUI::GetPlugins();
    for (int i = 0; plugins != nullptr && i < plugins->GetSize(); ++i) {
        auto create = reinterpret_cast<CreateControlFn>(plugins->GetAt(i));
        if (create != nullptr && (control = create(className)) != nullptr)
            return control;
    }
    if (callback != nullptr)
        return callback->CreateControl(className);
    return nullptr;
}

void CDialogBuilder::BuildInclude(CMarkupNode& node, CControlUI* parent, CPaintManagerUI* manager) {
    const int attributes = node.GetAttributeCount();
    if (attributes == 0)
        return;
    int count = 1;
    bool hasSource = false;
    WCHAR source[500] = {};
    for (int i = 0; i < attributes; ++i) {
        LPCWSTR name = node.GetAttributeName(i);
        if (SameText(name, UITEXT("count"))) {
            count = ParseSkinInt(node.GetAttributeValue(i));
        } else if (SameText(name, UITEXT("source"))) {
            // At most 499 units; the last stays the terminator.
            node.GetAttributeValue(i, source, 499);
            hasSource = true;
        }
    }
    if (!hasSource || count <= 0)
        return;
    // The included controls sit one level below the Include, so the depth bound also ends a chain of
    // files that include one another under different names.
    if (state->depth >= kMaxControlDepth)
        return;
    const STRINGorID what =
        resourceType != nullptr ? STRINGorID(static_cast<UINT>(ParseSkinInt(source))) : STRINGorID(source);
    for (int i = 0; i < count && state->includes < kMaxIncludeBuilds; ++i) {
        ++state->includes;
        CDialogBuilder nested;
        nested.state = state;
        nested.included = true;
        ++state->depth;
        CControlUI* built = nested.Create(what, resourceType, callback, manager, parent);
        --state->depth;
        // Without a parent nothing would own what the file built.
        if (parent == nullptr)
            delete built;
    }
}

CControlUI* CDialogBuilder::_Parse(CMarkupNode* node, CControlUI* parent, CPaintManagerUI* manager) {
    CControlUI* first = nullptr;
    IContainerUI* container = nullptr;
    bool containerLooked = false;
    for (CMarkupNode child = node->GetChild(); child.IsValid(); child = child.GetSibling()) {
        LPCWSTR name = child.GetName();
        if (SameText(name, UITEXT("Image")) || SameText(name, UITEXT("Font")) ||
            SameText(name, UITEXT("Default")))
            continue;
        if (SameText(name, UITEXT("Include"))) {
            BuildInclude(child, parent, manager);
            continue;
        }
        // Past the bounds an element builds nothing, like one nothing can create.
        if (state->depth >= kMaxControlDepth || state->controls >= kMaxControlsPerBuild)
            continue;
        CControlUI* control = CreateControl(name);
        if (control == nullptr)
            continue;
        // A default list is parsed again for every control it applies to: that is markup work too.
        LPCWSTR defaults = manager != nullptr ? manager->GetDefaultAttributeList(name) : nullptr;
        if (defaults != nullptr &&
            !state->Charge(static_cast<unsigned long long>(TextLength(defaults)) * sizeof(WCHAR))) {
            delete control;
            continue;
        }
        ++state->controls;

        // Children first: a control is complete before it is attached and given its attributes.
        if (child.HasChildren()) {
            ++state->depth;
            _Parse(&child, control, manager);
            --state->depth;
        }

        if (parent != nullptr) {
            if (!containerLooked) {
                container = static_cast<IContainerUI*>(parent->GetInterface(UITEXT("IContainer")));
                containerLooked = true;
            }
            if (container == nullptr) {
                delete control;
                return nullptr;
            }
            if (!container->Add(control)) {
                delete control;
                continue;
            }
        }

        if (manager != nullptr) {
            control->SetManager(manager, nullptr, false);
            if (defaults != nullptr)
                control->ApplyAttributeList(defaults);
        }
        const int attributes = child.GetAttributeCount();
        for (int i = 0; i < attributes; ++i)
            control->SetAttribute(child.GetAttributeName(i), child.GetAttributeValue(i));
        if (manager != nullptr)
            control->SetManager(nullptr, nullptr, false);

        if (first == nullptr)
            first = control;
        else if (parent == nullptr)
            delete control; // only the first control of a level without parent is handed back
    }
    return first;
}

} // namespace SkinUI

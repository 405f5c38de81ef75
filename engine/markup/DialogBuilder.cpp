#include "engine/markup/DialogBuilder.h"

#include "engine/controls/ControlFactory.h"
#include "engine/controls/IContainerUI.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/NearestName.h"
#include "engine/core/SkinValue.h"
#include "engine/core/StdPtrArray.h"
#include "engine/core/UIText.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/markup/SkinElements.h"
#include "engine/resources/ResourceCheck.h"
#include "engine/resources/ResourceRead.h"

#include <memory>
#include <new>
#include <vector>

namespace SkinUI {

namespace {

// A plug-in's "CreateControl" export.
typedef CControlUI* (*CreateControlFn)(LPCWSTR className);

// The identity of a skin file for spotting an Include that would build a file inside itself. Names are
// keyed as the package's lookup matches them, wherever the file is read from, so names that differ only in
// ASCII case or slashes are the same file; a resource is its number.
CUIString FileKey(STRINGorID xml) {
    CUIString key;
    if (IS_INTRESOURCE(xml.m_lpstr)) {
        key.Format(UITEXT("#%u"), static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(xml.m_lpstr)));
        return key;
    }
    return PackageEntryKey(xml.m_lpstr);
}

// Reports that a build stops at a bound, once per build; `format` names the bound with one %d.
void ReportBound(bool& reported, LPCWSTR format, int bound) {
    if (reported || !DiagnosticsWanted())
        return;
    reported = true;
    CUIString message;
    message.Format(format, bound);
    ReportBuildBound(message);
}

} // namespace

struct CDialogBuilder::BuildState {
    CStdPtrArray openFiles; // const CUIString* keys of the files being built, outermost first
    int depth = 0;          // control and Include levels above the elements being built
    int controls = 0;
    int includes = 0;
    int fonts = 0;
    unsigned long long markupBytes = 0;
    // Each bound is reported once per build, where it is first hit.
    bool reportedDepth = false;
    bool reportedControls = false;
    bool reportedIncludes = false;
    bool reportedFonts = false;
    bool reportedMarkup = false;

    // Each file an Include names is read and parsed once per build; a file that could not be read or
    // parsed is remembered as such.
    struct ParsedFile {
        CUIString key;
        CMarkup markup;
        bool ok = false;
        unsigned long long length = 0;
    };
    std::vector<std::unique_ptr<ParsedFile>> parsed;
    // The callback of the build, for the files that controls build as their content while it runs.
    IDialogBuilderCallback* callback = nullptr;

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

    // The reports of the bounds, each spelled from the bound it names.
    void ReportDepthBound() {
        ReportBound(
            reportedDepth,
            UITEXT("build limit reached: controls nest more than %d levels deep; the rest is not built"),
            kMaxControlDepth);
    }
    void ReportControlsBound() {
        ReportBound(reportedControls,
                    UITEXT("build limit reached: more than %d controls; the rest is not built"),
                    kMaxControlsPerBuild);
    }
    void ReportIncludesBound() {
        ReportBound(reportedIncludes,
                    UITEXT("build limit reached: more than %d Include repetitions; the rest is not built"),
                    kMaxIncludeBuilds);
    }
    void ReportFontsBound() {
        ReportBound(reportedFonts,
                    UITEXT("build limit reached: more than %d fonts; later ones are not registered"),
                    kMaxFontsPerBuild);
    }
    void ReportMarkupBound() {
        static_assert(kMaxMarkupBytesPerBuild % (1ull << 20) == 0, "the report names whole MiB");
        ReportBound(reportedMarkup,
                    UITEXT("build limit reached: more than %d MiB of markup work; the rest is not built"),
                    static_cast<int>(kMaxMarkupBytesPerBuild >> 20));
    }

    bool IsOpen(const CUIString& key) const {
        for (int i = 0; i < openFiles.GetSize(); ++i)
            if (static_cast<const CUIString*>(openFiles[i])->Compare(key) == 0)
                return true;
        return false;
    }
};

thread_local CDialogBuilder::BuildState* CDialogBuilder::running = nullptr;

// Gives a builder that is not part of a running build a state of its own for the duration of a call.
class CDialogBuilder::StateScope {
public:
    explicit StateScope(CDialogBuilder& builder) : builder(builder) {
        if (builder.state == nullptr) {
            builder.state = &own;
            owner = true;
            outer = running;
            running = &own;
        }
    }
    ~StateScope() {
        if (owner) {
            builder.state = nullptr;
            running = outer;
        }
    }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    CDialogBuilder& builder;
    BuildState own;
    bool owner = false;
    BuildState* outer = nullptr;
    // The reports of one build are bounded; the nested builds of its Includes share its bound.
    CDiagnosticLimit reports;
};

CDialogBuilder::CDialogBuilder() = default;

namespace {

// Reads a skin file by name or resource number.
BYTE* ReadMarkupFile(STRINGorID xml, LPCWSTR type, int* length) {
    if (IS_INTRESOURCE(xml.m_lpstr))
        return ReadResourceBytes(xml, type, length, kMarkupRead);
    return ReadSkinFile(xml.m_lpstr, length, kMarkupRead);
}

// The name reports about a skin file carry: its name as written, or its resource number.
CUIString FileLabel(STRINGorID xml) {
    CUIString label;
    if (IS_INTRESOURCE(xml.m_lpstr))
        label.Format(UITEXT("#%u"), static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(xml.m_lpstr)));
    else
        label = xml.m_lpstr;
    return label;
}

// Reads and parses a skin file. A file that cannot be read is reported at the place in force (the Include
// that names it), one that does not parse at the parser's place in it; `fatal` marks the report of the
// file the whole build depends on.
bool ParseSkinFile(CMarkup& markup, STRINGorID xml, LPCWSTR type, unsigned long long* length, bool fatal) {
    int read = 0;
    BYTE* bytes = ReadMarkupFile(xml, type, &read);
    if (bytes == nullptr) {
        if (DiagnosticsWanted()) {
            CUIString message;
            message.Format(UITEXT("skin file %s %s"), ShownText(FileLabel(xml)).GetData(),
                           SkinFileProblem(xml, type));
            ReportPlaced(DiagnosticSeverity::Error, message, fatal);
        }
        return false;
    }
    const bool parsed =
        read > 0 && markup.LoadFromMem(bytes, static_cast<DWORD>(read), CMarkup::XMLFILE_ENCODING_UTF8);
    delete[] bytes;
    *length = static_cast<unsigned long long>(read);
    if (!parsed && DiagnosticsWanted()) {
        WCHAR error[100] = {};
        markup.GetLastErrorMessage(error, 99);
        int line = 0;
        int column = 0;
        markup.GetLastErrorPlace(&line, &column);
        const CUIString file = FileLabel(xml);
        CDiagnosticPlace place(file, line, column);
        ReportPlaced(DiagnosticSeverity::Error, error[0] != 0 ? error : UITEXT("the file is empty"), fatal);
    }
    return parsed;
}

// Where an element or one of its attributes stands, for reports about it.
class NodePlace {
public:
    NodePlace(LPCWSTR file, CMarkupNode& node, int attribute = -1)
        : where(Find(node, attribute)), place(file, where.line, where.column) {}

private:
    struct Where {
        int line = 0;
        int column = 0;
    };

    static Where Find(CMarkupNode& node, int attribute) {
        Where found;
        if (DiagnosticsWanted()) {
            if (attribute < 0)
                node.GetPlace(&found.line, &found.column);
            else
                node.GetAttributePlace(attribute, &found.line, &found.column);
        }
        return found;
    }

    Where where;
    CDiagnosticPlace place;
};

// Applies an element's attributes in document order from its table (only checks them when `target` is
// null); with a diagnostics sink, reports unknown attributes and values that do not fit their form.
template <class Target>
void ApplyElementAttributes(LPCWSTR file, CMarkupNode& node, const TSkinElement<Target>& element,
                            Target* target) {
    const int count = node.GetAttributeCount();
    const bool wanted = DiagnosticsWanted();
    for (int i = 0; i < count; ++i) {
        LPCWSTR name = node.GetAttributeName(i);
        LPCWSTR value = node.GetAttributeValue(i);
        const TSkinAttribute<Target>* row = FindSkinAttribute(element.rows, element.count, name);
        if (wanted) {
            NodePlace place(file, node, i);
            if (row == nullptr) {
                std::vector<LPCWSTR> names;
                for (size_t r = 0; r < element.count; ++r)
                    names.push_back(element.rows[r].name);
                ReportUnknownAttribute(element.name, name, names.data(), names.size());
            } else {
                CheckSkinValue(row->form, row->name, value, row->keywords);
            }
        }
        if (row != nullptr && target != nullptr)
            row->apply(*target, value);
    }
}

// The names an element may have, for "did you mean".
std::vector<LPCWSTR> KnownElementNames() {
    std::vector<LPCWSTR> names = {kWindowElement.name, kImageElement.name, kFontElement.name,
                                  kDefaultElement.name, kIncludeElement.name};
    for (size_t i = 0; i < CControlFactory::GetElementCount(); ++i)
        names.push_back(CControlFactory::GetElementName(i));
    return names;
}

void ReportUnknownElement(LPCWSTR name) {
    for (size_t i = 0; i < CControlFactory::GetElementCount(); ++i) {
        if (SameText(CControlFactory::GetElementName(i), name)) {
            CUIString message;
            message.Format(UITEXT("element %s is not built by this engine; it is skipped with its children"),
                           ShownText(name).GetData());
            ReportDiagnostic(DiagnosticSeverity::Error, message);
            return;
        }
    }
    const std::vector<LPCWSTR> names = KnownElementNames();
    CUIString message;
    message.Format(UITEXT("unknown element %s"), ShownText(name).GetData());
    if (LPCWSTR nearest = NearestName(name, names.data(), names.size())) {
        message += UITEXT(": did you mean ");
        message += nearest;
        message += UITEXT("?");
    }
    ReportDiagnostic(DiagnosticSeverity::Error, message);
}

} // namespace

CControlUI* CDialogBuilder::Create(STRINGorID xml, LPCWSTR type, IDialogBuilderCallback* cb,
                                   CPaintManagerUI* manager, CControlUI* parent) {
    if (xml.m_lpstr == nullptr)
        return nullptr;
    StateScope scope(*this);
    const bool byNumber = IS_INTRESOURCE(xml.m_lpstr);
    if (!byNumber && xml.m_lpstr[0] == '<') {
        fileName.Empty();
        if (!state->Charge(static_cast<unsigned long long>(TextLength(xml.m_lpstr)) * sizeof(WCHAR))) {
            state->ReportMarkupBound();
            return nullptr;
        }
        if (!markup.Load(xml.m_lpstr)) {
            if (DiagnosticsWanted()) {
                WCHAR error[100] = {};
                markup.GetLastErrorMessage(error, 99);
                ReportFatalDiagnostic(error);
            }
            return nullptr;
        }
        return Build(markup, cb, manager, parent);
    }

    // A file already being built further out would be built inside itself, without end.
    CUIString key = FileKey(xml);
    if (state->IsOpen(key)) {
        if (DiagnosticsWanted()) {
            LPCWSTR element = nestingElement != nullptr ? nestingElement : UITEXT("Include");
            CUIString message;
            message.Format(UITEXT("%s cycle: %s is already being built; this %s builds nothing"), element,
                           ShownText(FileLabel(xml)).GetData(), element);
            ReportDiagnostic(DiagnosticSeverity::Error, message);
        }
        return nullptr;
    }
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
            fresh->ok = ParseSkinFile(fresh->markup, xml, type, &fresh->length, false);
            file = fresh.get();
            state->parsed.push_back(std::move(fresh));
        }
        if (!file->ok)
            return nullptr;
        source = &file->markup;
        length = file->length;
    } else if (!ParseSkinFile(markup, xml, type, &length, true)) {
        return nullptr;
    }
    if (!state->Charge(length)) {
        state->ReportMarkupBound();
        return nullptr;
    }

    if (!state->openFiles.Add(&key))
        return nullptr;
    fileName = FileLabel(xml);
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
    CImageCheckMemo checkedImages; // the diagnostics look at each image a skin names once per build
    callback = cb;
    if (state->callback == nullptr)
        state->callback = cb;
    CMarkupNode root = source.GetRoot();
    if (!root.IsValid())
        return nullptr;
    if (manager != nullptr) {
        RegisterResources(root, manager);
        if (SameText(root.GetName(), UITEXT("Window"))) {
            NodePlace place(fileName, root);
            if (manager->GetPaintWindow() != NULL)
                ApplyWindowAttributes(root, manager);
            else if (DiagnosticsWanted())
                ApplyElementAttributes<CPaintManagerUI>(fileName, root, kWindowElement, nullptr);
        }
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
        if (SameText(element, UITEXT("Image"))) {
            NodePlace place(fileName, node);
            TImageElement image;
            ApplyElementAttributes(fileName, node, kImageElement, &image);
            if (image.name == nullptr) {
                if (DiagnosticsWanted())
                    ReportDiagnostic(DiagnosticSeverity::Error, UITEXT("Image without name loads nothing"));
                continue;
            }
            if (manager->AddImage(image.name, image.restype, image.mask) == nullptr &&
                ReportWanted(DiagnosticSeverity::Error)) {
                CUIString message;
                message.Format(UITEXT("Image: %s %s"), QuotedText(image.name).GetData(),
                               ImageProblem(image.name, image.restype));
                ReportDiagnostic(DiagnosticSeverity::Error, message);
            }
        } else if (SameText(element, UITEXT("Font"))) {
            NodePlace place(fileName, node);
            TFontElement font;
            ApplyElementAttributes(fileName, node, kFontElement, &font);
            if (font.name == nullptr) {
                if (DiagnosticsWanted())
                    ReportDiagnostic(DiagnosticSeverity::Error,
                                     UITEXT("Font without name registers nothing; later font indices shift"));
                continue;
            }
            if (state->fonts >= kMaxFontsPerBuild) {
                state->ReportFontsBound();
                continue;
            }
            ++state->fonts;
            manager->AddFont(font.name, font.size, font.bold, font.underline, font.italic);
            if (font.isDefault)
                manager->SetDefaultFont(font.name, font.size, font.bold, font.underline, font.italic);
        } else if (SameText(element, UITEXT("Default"))) {
            NodePlace place(fileName, node);
            TDefaultElement list;
            ApplyElementAttributes(fileName, node, kDefaultElement, &list);
            if (list.name != nullptr)
                manager->AddDefaultAttributeList(list.name, list.value != nullptr ? list.value : UITEXT(""));
            else if (DiagnosticsWanted())
                ReportDiagnostic(DiagnosticSeverity::Error,
                                 UITEXT("Default without name applies to nothing"));
        }
    }
}

void CDialogBuilder::ApplyWindowAttributes(CMarkupNode& root, CPaintManagerUI* manager) {
    ApplyElementAttributes(fileName, root, kWindowElement, manager);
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
    NodePlace place(fileName, node);
    if (node.GetAttributeCount() == 0) {
        if (DiagnosticsWanted())
            ReportDiagnostic(DiagnosticSeverity::Warning, UITEXT("Include without source builds nothing"));
        return;
    }
    TIncludeElement include;
    ApplyElementAttributes(fileName, node, kIncludeElement, &include);
    if (!include.hasSource) {
        if (DiagnosticsWanted())
            ReportDiagnostic(DiagnosticSeverity::Warning, UITEXT("Include without source builds nothing"));
        return;
    }
    if (include.count <= 0 || !MayNest())
        return;
    const STRINGorID what = resourceType != nullptr
                                ? STRINGorID(static_cast<UINT>(ParseSkinInt(include.source)))
                                : STRINGorID(include.source);
    for (int i = 0; i < include.count; ++i) {
        if (state->includes >= kMaxIncludeBuilds) {
            state->ReportIncludesBound();
            break;
        }
        ++state->includes;
        CControlUI* built = BuildNested(what, UITEXT("Include"), manager, parent);
        // Without a parent nothing would own what the file built.
        if (parent == nullptr)
            delete built;
    }
}

// The controls a nested file builds sit one level below the element that asked for it, so the depth
// bound also ends a chain of files that build one another under different names.
bool CDialogBuilder::MayNest() {
    if (state->depth < kMaxControlDepth)
        return true;
    state->ReportDepthBound();
    return false;
}

CControlUI* CDialogBuilder::BuildNested(STRINGorID what, LPCWSTR element, CPaintManagerUI* manager,
                                        CControlUI* parent) {
    CDialogBuilder nested;
    nested.state = state;
    nested.included = true;
    nested.nestingElement = element;
    ++state->depth;
    CControlUI* built = nested.Create(what, resourceType, callback, manager, parent);
    --state->depth;
    return built;
}

CControlUI* CDialogBuilder::CreateNested(LPCWSTR xml, LPCWSTR element, CPaintManagerUI* manager) {
    if (xml == nullptr || xml[0] == 0)
        return nullptr;
    // Joins the build running on this thread, if any, for this call only.
    struct Join {
        CDialogBuilder& builder;
        bool joined;
        explicit Join(CDialogBuilder& b) : builder(b), joined(b.state == nullptr && running != nullptr) {
            if (joined)
                builder.state = running;
        }
        ~Join() {
            if (joined)
                builder.state = nullptr;
        }
    } join(*this);
    StateScope scope(*this);
    if (callback == nullptr)
        callback = state->callback;
    if (!MayNest())
        return nullptr;
    return BuildNested(STRINGorID(xml), element, manager, nullptr);
}

CControlUI* CDialogBuilder::_Parse(CMarkupNode* node, CControlUI* parent, CPaintManagerUI* manager) {
    CControlUI* first = nullptr;
    IContainerUI* container = nullptr;
    bool containerLooked = false;
    for (CMarkupNode child = node->GetChild(); child.IsValid(); child = child.GetSibling()) {
        LPCWSTR name = child.GetName();
        NodePlace place(fileName, child);
        if (SameText(name, UITEXT("Image")) || SameText(name, UITEXT("Font")) ||
            SameText(name, UITEXT("Default"))) {
            // Registered from the root's direct children only.
            if (DiagnosticsWanted() && node->GetParent().IsValid()) {
                CUIString message;
                message.Format(UITEXT("%s is read only as a direct child of the root; here it does nothing"),
                               name);
                ReportDiagnostic(DiagnosticSeverity::Warning, message);
            }
            continue;
        }
        if (SameText(name, UITEXT("Include"))) {
            BuildInclude(child, parent, manager);
            continue;
        }
        // Past the bounds an element builds nothing, like one nothing can create.
        if (state->depth >= kMaxControlDepth) {
            state->ReportDepthBound();
            continue;
        }
        if (state->controls >= kMaxControlsPerBuild) {
            state->ReportControlsBound();
            continue;
        }
        CControlUI* control = CreateControl(name);
        if (control == nullptr) {
            // Counted like a control, so that a skin of nothing but unknown elements is bounded work too.
            ++state->controls;
            if (ReportWanted(DiagnosticSeverity::Error))
                ReportUnknownElement(name);
            continue;
        }
        ++state->controls;

        // Children first: a control is complete before it is attached and given its attributes.
        if (child.HasChildren()) {
            ++state->depth;
            _Parse(&child, control, manager);
            --state->depth;
        }

        // Looked up only now, so that a list an Include among the children registered applies too. It is
        // parsed again for every control it applies to: that is markup work as well.
        LPCWSTR defaults = manager != nullptr ? manager->GetDefaultAttributeList(name) : nullptr;
        if (defaults != nullptr &&
            !state->Charge(static_cast<unsigned long long>(TextLength(defaults)) * sizeof(WCHAR))) {
            state->ReportMarkupBound();
            delete control;
            continue;
        }

        if (parent != nullptr) {
            if (!containerLooked) {
                container = static_cast<IContainerUI*>(parent->GetInterface(UITEXT("IContainer")));
                containerLooked = true;
            }
            if (container == nullptr) {
                if (DiagnosticsWanted()) {
                    CUIString message;
                    message.Format(UITEXT("%s cannot hold children: this element and the ones after it are "
                                          "not built"),
                                   ShownText(node->GetName()).GetData());
                    ReportDiagnostic(DiagnosticSeverity::Error, message);
                }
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
        for (int i = 0; i < attributes; ++i) {
            NodePlace attributePlace(fileName, child, i);
            control->SetAttribute(child.GetAttributeName(i), child.GetAttributeValue(i));
        }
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

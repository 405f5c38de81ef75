// Interfaces and attributes of controls from their class's descriptor, and what the diagnostics check
// on the way: the value's form, and that the font and images it names exist.
#include "engine/controls/ControlDescriptor.h"

#include "engine/controls/ControlUI.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/SkinValue.h"
#include "engine/core/UIString.h"
#include "engine/core/UIText.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/render/ImageAttribute.h"
#include "engine/resources/ResourceCheck.h"

#include <vector>

namespace SkinUI {

namespace {

// Both callers ask ReportWanted first, so the message is not put together for a report nobody
// takes.
void ReportNamed(DiagnosticSeverity severity, LPCWSTR attribute, LPCWSTR what, LPCWSTR problem) {
    CUIString message(attribute);
    message += UITEXT(": ");
    message += QuotedText(what);
    message += UITEXT(" ");
    message += problem;
    ReportDiagnostic(severity, message);
}

// What the text alone cannot tell: whether the font and the images a value names are there.
void CheckReferences(const TSkinAttribute<CControlUI>& row, CControlUI& control, LPCWSTR value) {
    CPaintManagerUI* manager = control.GetManager();
    switch (row.form) {
    case SkinValueForm::FontIndex: {
        // The manager holds the font count, so an attribute applied before the control has a
        // manager passes unchecked.
        if (manager == nullptr)
            return;
        const int index = ParseSkinInt(value);
        const int fonts = static_cast<int>(manager->GetCustomFontCount());
        // With 3 fonts defined, 0 to 2 pass and 3 is reported; a negative index passes without a
        // report.
        if (index >= 0 && index >= fonts) {
            CUIString message;
            message.Format(
                UITEXT("%s: font %d is not defined (the skin defines %d); the default font is used"),
                row.name, index, fonts);
            ReportDiagnostic(DiagnosticSeverity::Error, message);
        }
        break;
    }
    case SkinValueForm::Image: {
        // ApplyControlAttribute has already turned null into "", so value can be indexed. An empty
        // value names no image and leaves nothing to look for.
        if (manager == nullptr || value[0] == 0)
            return;
        // Checked without loading: a load would fill the cache with images the skin may never paint.
        CImageAttribute probe;
        probe.SetAttributeString(value);
        if (probe.GetImageName().IsEmpty())
            return;
        LPCWSTR type = probe.GetResType().IsEmpty() ? nullptr : probe.GetResType().GetData();
        // A name the window has cached already loaded once.
        if (manager->GetImage(probe.GetImageName()) != nullptr)
            return;
        LPCWSTR problem = ImageReferenceProblem(probe.GetImageName(), type, probe.GetMask());
        if (problem != nullptr && ReportWanted(DiagnosticSeverity::Error))
            ReportNamed(DiagnosticSeverity::Error, row.name, probe.GetImageName(), problem);
        break;
    }
    // The whole value is the file name here, with no attribute string to split. The manager's
    // cache is not asked, so this check also runs without a manager.
    case SkinValueForm::ImageFile:
        if (value[0] == 0)
            return;
        if (LPCWSTR problem = ImageReferenceProblem(value, nullptr, 0);
            problem != nullptr && ReportWanted(DiagnosticSeverity::Error))
            ReportNamed(DiagnosticSeverity::Error, row.name, value, problem);
        break;
    default:
        break;
    }
}

} // namespace

LPVOID AnswerControlInterface(const TControlDescriptor& descriptor, CControlUI& control, LPCWSTR name) {
    // Walks from the class up to its bases, so the most derived answer wins. otherInterface
    // returns its own pointer because an interface that is a second base class lies at another
    // address than the control, and callers cast the void pointer straight back.
    for (const TControlDescriptor* d = &descriptor; d != nullptr; d = d->base) {
        if (d->otherInterface != nullptr)
            if (LPVOID answer = d->otherInterface(control, name))
                return answer;
        if (SameText(name, d->interfaceName))
            return &control;
    }
    return nullptr;
}

void ApplyControlAttribute(const TControlDescriptor& descriptor, CControlUI& control, LPCWSTR name,
                           LPCWSTR value) {
    if (name == nullptr)
        return;
    if (value == nullptr)
        value = UITEXT("");
    // The first row found ends the search, so a class's row hides a base row of the same name.
    for (const TControlDescriptor* d = &descriptor; d != nullptr; d = d->base) {
        const TSkinAttribute<CControlUI>* row = FindSkinAttribute(d->rows, d->count, name);
        if (row == nullptr)
            continue;
        // The checks only report: the handler below runs even for a value they complained about.
        if (DiagnosticsWanted()) {
            CheckSkinValue(row->form, row->name, value, row->keywords);
            CheckReferences(*row, control, value);
        }
        row->apply(control, value);
        return;
    }
    if (!DiagnosticsWanted() || !SameText(control.GetClass(), descriptor.className))
        return;
    // Gathered only once a name has failed, and from the whole chain, so the report gets the
    // inherited names too; a name with a row in two classes is listed twice.
    std::vector<LPCWSTR> names;
    for (const TControlDescriptor* d = &descriptor; d != nullptr; d = d->base)
        for (size_t i = 0; i < d->count; ++i)
            names.push_back(d->rows[i].name);
    ReportUnknownAttribute(descriptor.element, name, names.data(), names.size());
}

} // namespace SkinUI

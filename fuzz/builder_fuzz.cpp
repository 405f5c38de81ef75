// Fuzz entry for the dialog builder: any text, read as UTF-8 and handed over as markup text (with a "<" put
// in front when it lacks one), built with a paint manager that has no window (with a diagnostics sink that
// formats every report), without any manager, and into a parent container. Includes resolve in a small skin
// package made in code, which holds a plain file, a file that includes itself, two that include each
// other, and one whose ChildLayouts name itself and one of those.
#include "engine/controls/ContainerUI.h"
#include "engine/core/Diagnostics.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/markup/DialogBuilder.h"
#include "fuzz/FuzzSeeds.h"
#include "tests/markup/LoadingWndBytes.h"
#include "tests/package/ZipBuilder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace SkinUI;

// Makes whatever name it is asked for into a plain control half of the time, so that unknown names reach
// both outcomes.
class FuzzCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCWSTR className) override {
        if (className == nullptr || className[0] == 0 || (className[0] & 1) == 0)
            return nullptr;
        return new CControlUI;
    }
};

void UsePackage() {
    static const ziptest::Zip package = ziptest::BuildZip({
        {"inc.xml", "<Window><Font name=\"Arial\" size=\"9\"/><Label name=\"inc\" text=\"x\"/></Window>"},
        {"self.xml", "<Window><HorizontalLayout><Include source=\"self.xml\" count=\"2\"/></HorizontalLayout>"
                     "</Window>"},
        {"a.xml", "<Window><VerticalLayout><Include source=\"b.xml\"/></VerticalLayout></Window>"},
        {"b.xml", "<Window><Container><Include source=\"a.xml\"/></Container></Window>"},
        {"child.xml", "<Window><TileLayout columns=\"2\"><ChildLayout xmlfile=\"child.xml\"/>"
                      "<ChildLayout xmlfile=\"a.xml\"/></TileLayout></Window>"},
    });
    static bool set = false;
    if (!set) {
        set = true;
        CPaintManagerUI::SetResourceZip(const_cast<uint8_t*>(package.bytes.data()),
                                        static_cast<UINT>(package.bytes.size()));
    }
}

// Formats what it is told, so that every report's text and place pass through the formatter.
class FormattingSink : public IDiagnosticSink {
public:
    void Report(const Diagnostic& diagnostic) override {
        char line[256];
        FormatDiagnostic(diagnostic, line, sizeof line);
        reports += line[0] != 0 ? 1 : 0;
    }
    size_t reports = 0;
};

std::basic_string<WCHAR> MarkupText(const uint8_t* data, size_t size) {
    std::basic_string<WCHAR> text(1, '<');
    if (size == 0)
        return text;
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(data),
                                        static_cast<int>(size), nullptr, 0);
    if (n <= 0)
        return text;
    std::basic_string<WCHAR> wide(static_cast<size_t>(n), 0);
    ::MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(data), static_cast<int>(size),
                          wide.data(), n);
    // The markup text ends at its first zero unit, as a skin file's text would.
    wide.resize(wide.find(WCHAR(0)) == std::basic_string<WCHAR>::npos ? wide.size() : wide.find(WCHAR(0)));
    if (!wide.empty() && wide[0] == '<')
        return wide;
    return text + wide;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SkinFuzz::WriteSeedsIfAsked({
        {"loading_wnd.xml", std::string(markup_test::kLoadingWnd)},
        {"includes.xml", "<Window><HorizontalLayout><Include source=\"inc.xml\" count=\"3\"/><Include "
                         "source=\"self.xml\"/><Include source=\"a.xml\"/></HorizontalLayout></Window>"},
        {"resources.xml",
         "<Window size=\"1\" caption=\"1,2\" mininfo=\"x\"><Font name=\"Arial\" default=\"true\"/>"
         "<Default name=\"Label\" value=\"font=&quot;0&quot; align=&quot;right&quot;\"/>"
         "<Image name=\"none.png\"/><Label/></Window>"},
        {"unknown.xml",
         "<Window><VerticalLayout><Abc><Label/></Abc><label/><Label><Control/><Control/></Label>"
         "</VerticalLayout><Control/></Window>"},
        {"scroll.xml",
         "<Window><Default name=\"VScrollBar\" value=\"width=&quot;10&quot; "
         "thumbcolor=&quot;#ff00ff00&quot;\"/>"
         "<VerticalLayout vscrollbar=\"true\" hscrollbarstyle=\"height=&quot;6&quot;\">"
         "<HorizontalLayout hscrollbar=\"true\" height=\"300\"><Control width=\"400\"/></HorizontalLayout>"
         "<ScrollBar horizontal=\"true\" range=\"50\" value=\"60\" "
         "linesize=\"-1\"/></VerticalLayout></Window>"},
        {"layouts.xml",
         "<Window><TileLayout itemsize=\"40,0\" childpadding=\"-3\" vscrollbar=\"true\"><Control "
         "height=\"9\"/>"
         "<Control float=\"true\" pos=\"1,1,5,5\"/><ChildLayout xmlfile=\"child.xml\"/>"
         "<ChildLayout xmlfile=\"inc.xml\"/><ChildLayout xmlfile=\"gone.xml\"/></TileLayout></Window>"},
        {"text.xml",
         "<Window><VerticalLayout><Text showhtml=\"true\" autocalcheight=\"true\" autocalcwidth=\"true\" "
         "text=\"{a x}link{/a} text {b}bold{/b}\"/><Text valign=\"center\" endellipsis=\"true\" "
         "text=\"one two three\"/></VerticalLayout></Window>"},
        {"progress.xml",
         "<Window><VerticalLayout><Progress min=\"-2147483648\" max=\"2147483647\" value=\"7\" hor=\"false\" "
         "forecolor=\"#ff3ed161\" foreimage=\"x.png\" isstretchfore=\"true\" text=\"42%\"/>"
         "<Slider min=\"5\" max=\"-5\" thumbsize=\"-3,99999999999\" step=\"0\" sendmove=\"false\" "
         "thumbimage=\"t.png\" thumbhotcolor=\"#80ffffff\"/></VerticalLayout></Window>"},
        {"gif.xml",
         "<Window><GifAnim bkimage=\"x.gif\" autoplay=\"false\" autosize=\"true\" pos=\"1,2,3,4\"/>"
         "</Window>"},
        {"buttons.xml",
         "<Window><VerticalLayout><Button name=\"b\" hotbkcolor=\"#ff102030\" handcursor=\"true\"/>"
         "<Option group=\"g\" selected=\"true\" bindtablayoutname=\"t\" bindtabindex=\"1\"/>"
         "<Option group=\"g\" selected=\"true\"/><CheckBox checked=\"true\" group=\"g\"/>"
         "<TabLayout name=\"t\" selectedid=\"9\"><Control/><Label/></TabLayout></VerticalLayout></Window>"},
    });
    CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    UsePackage();
    const std::basic_string<WCHAR> text = MarkupText(data, size);
    FuzzCallback callback;
    {
        FormattingSink sink;
        CDiagnosticScope scope(&sink);
        CPaintManagerUI manager;
        CDialogBuilder builder;
        delete builder.Create(text.c_str(), NULL, &callback, &manager);
        WCHAR message[100];
        builder.GetLastErrorMessage(message, 100);
    }
    {
        CDialogBuilder builder;
        delete builder.Create(text.c_str(), NULL, nullptr, nullptr);
    }
    {
        CContainerUI parent;
        CDialogBuilder builder;
        builder.Create(text.c_str(), NULL, &callback, nullptr, &parent);
    }
    return 0;
}

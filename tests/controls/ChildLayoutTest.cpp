// ChildLayout: the skin file it names is built as its one child, as an Include one level down would be
// built, with the same bounds and reports: a file that reaches itself stops with a report, a missing or
// broken file is reported with its place, and attaching the window builds nothing twice.
#include "controls/SkinWindow.h"
#include "engine/controls/ChildLayoutUI.h"
#include "engine/controls/LabelUI.h"
#include "engine/core/DiagnosticCollector.h"
#include "engine/markup/DialogBuilder.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SkinUI;
using controls_test::ManagedWindow;
using controls_test::Narrow;
using controls_test::SkinWindow;
using controls_test::W;

const char kFolder[] = "childlayout_skin";

// "VerticalLayout:root(ChildLayout(Label))": class less "UI", the name after a colon, children in brackets.
std::string Tree(CControlUI* control) {
    if (control == nullptr)
        return "";
    std::string text = Narrow(control->GetClass());
    text.resize(text.size() - 2);
    if (!control->GetName().IsEmpty())
        text += ":" + Narrow(control->GetName());
    auto* container = static_cast<IContainerUI*>(control->GetInterface(UITEXT("IContainer")));
    if (container != nullptr && container->GetCount() > 0) {
        text += "(";
        for (int i = 0; i < container->GetCount(); ++i)
            text += (i > 0 ? "," : "") + Tree(container->GetItemAt(i));
        text += ")";
    }
    return text;
}

class ChildLayout : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(kFolder);
        CPaintManagerUI::SetResourceZip(UITEXT(""), false);
        CPaintManagerUI::SetResourcePath(W(kFolder));
    }
    void TearDown() override { CPaintManagerUI::SetResourcePath(UITEXT("")); }

    static void Write(const std::string& name, const std::string& text) {
        std::ofstream out(std::string(kFolder) + "/" + name, std::ios::binary | std::ios::trunc);
        out << text;
        ASSERT_TRUE(static_cast<bool>(out)) << name;
    }

    struct Built {
        std::string tree;
        std::vector<std::string> lines;
        DWORD fonts = 0;
        DWORD labelColor = 0; // the text colour of the label named "label", if any
    };

    // Builds `file` in a window and attaches the tree, as a skinned window does.
    static Built Build(const char* file) {
        Built built;
        ManagedWindow window(200, 100);
        CDiagnosticCollector collector;
        {
            CDiagnosticScope scope(&collector);
            CDialogBuilder builder;
            CControlUI* root = builder.Create(W(file).GetData(), NULL, nullptr, &window.manager());
            if (root != nullptr) {
                EXPECT_TRUE(window.manager().AttachDialog(root));
            }
            built.tree = Tree(root);
        }
        for (const Diagnostic& diagnostic : collector.Diagnostics()) {
            char line[512];
            FormatDiagnostic(diagnostic, line, sizeof line);
            built.lines.push_back(line);
        }
        built.fonts = window.manager().GetCustomFontCount();
        if (auto* label = static_cast<CLabelUI*>(window.manager().FindControl(UITEXT("label"))))
            built.labelColor = label->GetTextColor();
        return built;
    }
};

// The child file's Font, Image and Default elements register with the window's paint manager, as an
// Include's do: its fonts append to the window's list and its default lists apply to what is built after.
TEST_F(ChildLayout, BuildsItsFileAsItsOneChild) {
    Write("panel.xml",
          "<Window><Font name=\"Arial\" size=\"20\"/>"
          "<Default name=\"Label\" value=\"textcolor=&quot;#ff00ff00&quot;\"/>"
          "<HorizontalLayout name=\"panel\"><Label name=\"label\"/></HorizontalLayout></Window>");
    Write("main.xml",
          "<Window><VerticalLayout name=\"root\"><ChildLayout name=\"child\" xmlfile=\"panel.xml\"/>"
          "<ChildLayout name=\"again\" xmlfile=\"PANEL.xml\"/></VerticalLayout></Window>");
    const Built built = Build("main.xml");
    EXPECT_EQ(built.tree, "VerticalLayout:root(ChildLayout:child(HorizontalLayout:panel(Label:label)),"
                          "ChildLayout:again(HorizontalLayout:panel(Label:label)))");
    EXPECT_TRUE(built.lines.empty()) << built.lines.front();
    EXPECT_EQ(built.fonts, 2u);
    EXPECT_EQ(built.labelColor, 0xFF00FF00u);
}

struct FaultCase {
    const char* what;
    const char* file;
    std::string tree;
    std::vector<std::string> lines;
};

TEST_F(ChildLayout, FilesThatReachThemselvesMissingOrBrokenAreReportedAndBuildNothing) {
    Write("self.xml",
          "<Window><VerticalLayout><ChildLayout xmlfile=\"self.xml\"/></VerticalLayout></Window>");
    Write("loop_a.xml",
          "<Window><VerticalLayout><ChildLayout xmlfile=\"loop_b.xml\"/></VerticalLayout></Window>");
    Write("loop_b.xml", "<Window><Container><Include source=\"loop_c.xml\"/></Container></Window>");
    Write("loop_c.xml", "<Window><ChildLayout xmlfile=\"LOOP_A.xml\"/></Window>");
    Write("inc_a.xml",
          "<Window><VerticalLayout><ChildLayout xmlfile=\"inc_b.xml\"/></VerticalLayout></Window>");
    Write("inc_b.xml", "<Window><Container><Include source=\"inc_a.xml\"/></Container></Window>");
    Write("missing.xml",
          "<Window><VerticalLayout>\n  <ChildLayout xmlfile=\"gone.xml\"/></VerticalLayout></Window>");
    Write("broken.xml",
          "<Window><VerticalLayout><ChildLayout xmlfile=\"bad.xml\"/></VerticalLayout></Window>");
    Write("bad.xml", "<Window>\n<Label></Window>");
    Write("empty.xml", "<Window><VerticalLayout><ChildLayout xmlfile=\"\"/></VerticalLayout></Window>");
    const FaultCase cases[] = {
        {"names its own file",
         "self.xml",
         "VerticalLayout(ChildLayout)",
         {"self.xml:1:38: error: ChildLayout cycle: self.xml is already being built; this ChildLayout builds "
          "nothing"}},
        {"a cycle through an Include",
         "loop_a.xml",
         "VerticalLayout(ChildLayout(Container(ChildLayout)))",
         {"loop_c.xml:1:22: error: ChildLayout cycle: LOOP_A.xml is already being built; this ChildLayout "
          "builds nothing"}},
        {"an Include of the file being built",
         "inc_a.xml",
         "VerticalLayout(ChildLayout(Container))",
         {"inc_b.xml:1:21: error: Include cycle: inc_a.xml is already being built; this Include builds "
          "nothing"}},
        {"a missing file",
         "missing.xml",
         "VerticalLayout(ChildLayout)",
         {"missing.xml:2:16: error: skin file gone.xml is not in the skin folder"}},
        {"a file that does not parse",
         "broken.xml",
         "VerticalLayout(ChildLayout)",
         {"bad.xml:2:10: error: Unmatched closing tag"}},
        {"no file", "empty.xml", "VerticalLayout(ChildLayout)", {}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Built built = Build(c.file);
        EXPECT_EQ(built.tree, c.tree);
        EXPECT_EQ(built.lines, c.lines);
    }
}

// A chain of files that each hold the next stops at the build's depth bound with one report.
TEST_F(ChildLayout, AChainOfFilesStopsAtTheDepthBound) {
    constexpr int kFiles = 300;
    for (int i = 0; i < kFiles; ++i)
        Write("chain" + std::to_string(i) + ".xml", "<Window><ChildLayout name=\"c" + std::to_string(i) +
                                                        "\" xmlfile=\"chain" + std::to_string(i + 1) +
                                                        ".xml\"/></Window>");
    const Built built = Build("chain0.xml");
    ASSERT_EQ(built.lines.size(), 1u);
    EXPECT_NE(built.lines[0].find("error: build limit reached: controls nest more than 256 levels deep; the "
                                  "rest is not built"),
              std::string::npos)
        << built.lines[0];
    EXPECT_EQ(built.tree.rfind("ChildLayout:c", 0), 0u);
}

// Made in code, a ChildLayout builds its file when it joins a window, and builds the new file at once when
// the name changes there; the built controls are found by name and laid out in it.
TEST_F(ChildLayout, BuildsWhenInitialisedAndAgainWhenTheNameChanges) {
    Write("one.xml", "<Window><Label name=\"first\"/></Window>");
    Write("two.xml", "<Window><Container name=\"second\"/></Window>");
    SkinWindow window("<Window><VerticalLayout name=\"root\"/></Window>", 200, 100);
    auto* root = static_cast<CContainerUI*>(window.root()->GetInterface(UITEXT("Container")));
    ASSERT_NE(root, nullptr);
    auto* child = new CChildLayoutUI;
    child->SetChildLayoutXML(UITEXT("one.xml"));
    EXPECT_EQ(child->GetCount(), 0);
    ASSERT_TRUE(root->Add(child));
    EXPECT_EQ(Tree(root), "VerticalLayout:root(ChildLayout(Label:first))");
    ASSERT_NE(window.Find("first"), nullptr);
    window.Paint();
    EXPECT_RECT((RECT{0, 0, 200, 100}), window.Find("first")->GetPos());

    child->SetChildLayoutXML(UITEXT("two.xml"));
    EXPECT_EQ(Tree(root), "VerticalLayout:root(ChildLayout(Container:second))");
    EXPECT_NE(window.Find("second"), nullptr);
    EXPECT_EQ(Narrow(child->GetChildLayoutXML()), "two.xml");
    // The same name again keeps what was built.
    CControlUI* built = child->GetItemAt(0);
    child->SetChildLayoutXML(UITEXT("two.xml"));
    EXPECT_EQ(child->GetItemAt(0), built);
}

} // namespace

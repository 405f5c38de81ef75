// The builder on skins that are malformed, unusual or hostile: unknown and lower-case element names,
// missing attributes and bad numbers, children of a control that is no container, Includes (counts,
// cycles, fan-out), deep nesting, roots that are not "Window", and the resources and window attributes
// a skin registers.
#include "engine/controls/LabelUI.h"
#include "engine/markup/DialogBuilder.h"
#include "tests/builder/SkinTestSupport.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SkinUI;
using skintest::Describe;
using skintest::ManagedWindow;
using skintest::Narrow;
using skintest::W;
using skintest::WriteFile;

// Counts the controls the callback made that are still alive.
int g_liveMade = 0;

// The constructor and destructor keep the count of living instances. The destructor is virtual, so
// deleting the control through a base pointer lowers the count too, which lets the fixture notice
// a control that the builder made and then lost.
class MadeControl : public CControlUI {
public:
    MadeControl() { ++g_liveMade; }
    ~MadeControl() override { --g_liveMade; }
};

// A container that refuses the first child offered to it.
class PickyContainer : public CContainerUI {
public:
    // The first call returns false without keeping the child, so the child remains the builder's
    // to delete. The flag is never reset: each such container refuses exactly one child and hands
    // the later ones to CContainerUI.
    bool Add(CControlUI* control) override {
        if (refusedOne)
            return CContainerUI::Add(control);
        refusedOne = true;
        return false;
    }

private:
    bool refusedOne = false;
};

// Records every name it is asked for; makes a plain control for names beginning with "Make" and a picky
// container for "Picky".
class TableCallback : public IDialogBuilderCallback {
public:
    // The name is recorded before it is looked at, so names that get null are listed too. The
    // result, such as "Picky,MakeA,MakeB", shows which elements the builder reached and in which
    // order, even where nothing of them is left in the tree.
    CControlUI* CreateControl(LPCWSTR className) override {
        const std::string name = Narrow(className);
        asked += (asked.empty() ? "" : ",") + name;
        if (name.rfind("Make", 0) == 0)
            return new MadeControl;
        if (name == "Picky")
            return new PickyContainer;
        return nullptr;
    }
    std::string asked;
};

// Writes the included files once for the suite and clears the package before every test, so that
// skin names mean plain files. The locals of a test are destroyed before TearDown runs, so by then
// every tree has been released and the count of made controls must be back at 0.
class BuilderCases : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        skintest::StartEngine();
        skintest::UseNoPackage();
        const std::vector<std::pair<std::string, std::string>> files = {
            {"inc_item.xml", "<Window><Label name=\"item\"/></Window>"},
            {"inc_two.xml", "<Window><Label name=\"one\"/><Label name=\"two\"/></Window>"},
            {"inc_self.xml", "<Window><HorizontalLayout name=\"self\"><Include "
                             "source=\"inc_self.xml\"/><Label name=\"after\"/>"
                             "</HorizontalLayout></Window>"},
            {"inc_a.xml",
             "<Window><HorizontalLayout name=\"a\"><Include source=\"inc_b.xml\"/></HorizontalLayout>"
             "</Window>"},
            {"inc_b.xml",
             "<Window><VerticalLayout name=\"b\"><Include source=\"inc_a.xml\"/></VerticalLayout>"
             "</Window>"},
            {"inc_fan_mid.xml", "<Window><Include source=\"inc_fan_leaf.xml\" count=\"1000\"/></Window>"},
            {"inc_fan_leaf.xml", "<Window><Control/></Window>"},
            {"inc_font.xml",
             "<Window><Font name=\"Included\" size=\"9\"/><Control name=\"withfont\"/></Window>"},
            {"inc_defaults.xml",
             "<Window><Default name=\"HorizontalLayout\" value=\"name=&quot;styled&quot;\"/>"
             "<Label name=\"inner\"/></Window>"},
        };
        // The files refer to each other by name, and some form cycles (inc_self with itself, inc_a
        // with inc_b). All are written before any test builds, so the order in this list does not
        // matter.
        for (const auto& file : files)
            ASSERT_TRUE(WriteFile(file.first, file.second));
    }
    void SetUp() override {
        skintest::UseNoPackage();
        g_liveMade = 0;
    }
    void TearDown() override { EXPECT_EQ(g_liveMade, 0) << "a control made for the build outlived it"; }
};

// One row of the table test. The tree shows what survived the build, while the asked names show
// what was attempted. A control that was made and then deleted can be seen only through the
// second.
struct SkinCase {
    const char* what;
    const char* skin;  // markup text, or a file name
    const char* tree;  // Describe() of the result; "" for null
    const char* asked; // the names the callback was asked for, in order
};

TEST_F(BuilderCases, SkinsBuildTheTreesTheRulesGive) {
    // Two rows are best read together. Below a Label the callback is asked for MakeA but not for
    // MakeB, because the label takes no children at all and the builder gives up on the rest.
    // Below Picky it is asked for both, because a container that refuses one child may take the
    // next. In the cycle entered from markup text, b is built, then a inside it, and the Include
    // of b inside a builds nothing, as b is still being built.
    const SkinCase cases[] = {
        {"unknown element skipped with its subtree",
         "<Window><VerticalLayout><Foo><Label/></Foo><Label name=\"kept\"/></VerticalLayout></Window>",
         "VerticalLayout(Label:kept)", "Foo"},
        {"element names are case-sensitive",
         "<Window><VerticalLayout><label name=\"lower\"><Control/></label><Control "
         "name=\"c\"/></VerticalLayout>"
         "</Window>",
         "VerticalLayout(Control:c)", "label"},
        {"the callback makes what it knows",
         "<Window><HorizontalLayout><MakeA name=\"a\"/><Control name=\"c\"/></HorizontalLayout></Window>",
         "HorizontalLayout(Control:a,Control:c)", "MakeA"},
        {"further controls of the element table are unknown here",
         "<Window><VerticalLayout><Combo/><TreeNode/><Edit/></VerticalLayout></Window>", "VerticalLayout",
         "Combo,TreeNode,Edit"},
        {"a child of a label is deleted and its later siblings are not built",
         "<Window><VerticalLayout><Label name=\"l\"><MakeA/><MakeB/></Label><Control name=\"c\"/>"
         "</VerticalLayout></Window>",
         "VerticalLayout(Label:l,Control:c)", "MakeA"},
        {"a child the container refuses is lost alone",
         "<Window><Picky><MakeA name=\"a\"/><MakeB name=\"b\"/></Picky></Window>", "Container(Control:b)",
         "Picky,MakeA,MakeB"},
        {"a root that is not Window still builds", "<Skin size=\"10,10\"><Label name=\"x\"/></Skin>",
         "Label:x", ""},
        {"a root that is a control element is only a frame",
         "<VerticalLayout><Label name=\"first\"/><MakeA/></VerticalLayout>", "Label:first", "MakeA"},
        {"only the first control below the root is returned; the others are deleted",
         "<Window><Label name=\"a\"/><MakeA/><Label name=\"b\"/></Window>", "Label:a", "MakeA"},
        {"a root without elements builds nothing", "<Window size=\"1,1\"/>", "", ""},
        {"resource elements below the root's children mean nothing",
         "<Window><HorizontalLayout><Font name=\"x\"/><Image name=\"y\"/><Default name=\"Label\"/>"
         "<Label name=\"l\"/></HorizontalLayout></Window>",
         "HorizontalLayout(Label:l)", ""},
        {"bad numbers read as 0 and do not stop the build",
         "<Window size=\"x\"><HorizontalLayout width=\"abc\" height=\"-\" padding=\"1\"><Label font=\"zz\" "
         "textpadding=\",,,\"/></HorizontalLayout></Window>",
         "HorizontalLayout(Label)", ""},
        {"Include with count 3",
         "<Window><HorizontalLayout><Include source=\"inc_item.xml\" count=\"3\"/>"
         "</HorizontalLayout></Window>",
         "HorizontalLayout(Label:item,Label:item,Label:item)", ""},
        {"Include with count 0 or less, without source, without attributes",
         "<Window><HorizontalLayout><Include source=\"inc_item.xml\" count=\"0\"/><Include "
         "source=\"inc_item.xml\" "
         "count=\"-2\"/><Include count=\"2\"/><Include/><Label name=\"end\"/></HorizontalLayout></Window>",
         "HorizontalLayout(Label:end)", ""},
        {"Include of a file that is not there",
         "<Window><HorizontalLayout><Include source=\"no_such_file.xml\"/><Label name=\"end\"/>"
         "</HorizontalLayout></Window>",
         "HorizontalLayout(Label:end)", ""},
        {"Include builds every control of its file in place",
         "<Window><HorizontalLayout><Label name=\"before\"/><Include source=\"inc_two.xml\" count=\"2\"/>"
         "<Label name=\"after\"/></HorizontalLayout></Window>",
         "HorizontalLayout(Label:before,Label:one,Label:two,Label:one,Label:two,Label:after)", ""},
        {"Include directly below the root has nothing to add to; what it builds is deleted",
         "<Window><Include source=\"inc_two.xml\" count=\"2\"/><Label name=\"first\"/></Window>",
         "Label:first", ""},
        {"Include of its own file builds nothing at the inner Include", "inc_self.xml",
         "HorizontalLayout:self(Label:after)", ""},
        {"Include of a file that includes itself",
         "<Window><VerticalLayout><Include source=\"inc_self.xml\" count=\"2\"/></VerticalLayout></Window>",
         "VerticalLayout(HorizontalLayout:self(Label:after),HorizontalLayout:self(Label:after))", ""},
        {"Include cycle through a second file", "inc_a.xml", "HorizontalLayout:a(VerticalLayout:b)", ""},
        {"Include cycle entered from markup text",
         "<Window><VerticalLayout><Include source=\"inc_b.xml\"/></VerticalLayout></Window>",
         "VerticalLayout(VerticalLayout:b(HorizontalLayout:a))", ""},
        {"a child element of an Include is ignored",
         "<Window><HorizontalLayout><Include source=\"inc_item.xml\"><Label name=\"inner\"/></Include>"
         "</HorizontalLayout></Window>",
         "HorizontalLayout(Label:item)", ""},
        {"unparsable markup builds nothing", "<Window><Control></Window>", "", ""},
        {"a file that is not there builds nothing", "no_such_skin.xml", "", ""},
    };
    for (const SkinCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row runs both ways because the tree and the names asked for must not depend on a
        // manager being present.
        for (bool withManager : {false, true}) {
            SCOPED_TRACE(withManager ? "with a paint manager" : "without a paint manager");
            // Window, callback and builder are new for every run, so fonts, default lists and
            // recorded names of one run cannot reach the next. The window is declared before the
            // root and so outlives the controls.
            ManagedWindow wnd;
            TableCallback callback;
            CDialogBuilder builder;
            const skintest::WString skin = W(c.skin);
            std::unique_ptr<CControlUI> root(
                builder.Create(skin.c_str(), NULL, &callback, withManager ? &wnd.manager : nullptr));
            // A build that fails returns null, which Describe() turns into the empty string, so
            // failing rows need no branch of their own.
            EXPECT_EQ(Describe(root.get()), c.tree);
            EXPECT_EQ(callback.asked, c.asked);
        }
    }
}

// The builder object keeps the error after Create has returned null, so it has to be the same
// object that is asked for the message.
TEST_F(BuilderCases, AParseFailureLeavesTheErrorReadable) {
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(UITEXT("<Window><Control></Window>")), nullptr);
    // Zero-filled, so a call that writes nothing leaves an empty string and the check below fails.
    // Only the presence of a message is tested, not its wording.
    WCHAR message[100] = {};
    builder.GetLastErrorMessage(message, 100);
    EXPECT_NE(message[0], 0);
}

// With a parent given, every top-level control is added to it in document order, including what an
// Include directly below the root builds. Without a parent, only the first control would be
// returned and the others deleted.
TEST_F(BuilderCases, BuildsIntoAGivenParentAndReturnsTheFirstControl) {
    CContainerUI parent;
    CDialogBuilder builder;
    // A plain pointer, because the control is already a child of `parent`. Holding it in a
    // unique_ptr would delete a control that the parent still lists.
    CControlUI* first = builder.Create(
        UITEXT("<Window><Label name=\"a\"/><Include source=\"inc_item.xml\"/><Control name=\"b\"/>"
               "</Window>"),
        NULL, nullptr, nullptr, &parent);
    EXPECT_EQ(Describe(&parent), "Container(Label:a,Label:item,Control:b)");
    EXPECT_EQ(first, parent.GetItemAt(0));
}

// Nesting deeper than the engine's tree limit: the levels past it build nothing, also when the depth is
// reached through Includes, and nothing runs out of stack on the way.
TEST_F(BuilderCases, NestingPastTheControlDepthLimitBuildsNothingBelowIt) {
    // Wraps `innermost` in `levels` nested layouts below one Window. nested(2, "<Label/>") gives a
    // tree of depth 3: two layouts and the label. The Window is only the frame and adds no depth.
    auto nested = [](int levels, const std::string& innermost) {
        std::string text = "<Window>";
        for (int i = 0; i < levels; ++i)
            text += "<VerticalLayout>";
        text += innermost;
        for (int i = 0; i < levels; ++i)
            text += "</VerticalLayout>";
        return text + "</Window>";
    };
    {
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(builder.Create(W(nested(600, "<Label/>")).c_str()));
        ASSERT_NE(root, nullptr);
        // 600 layouts and a label were asked for. The tree is cut at the limit but not thrown
        // away, so the root is still returned with as many levels as are allowed.
        EXPECT_EQ(skintest::TreeDepth(root.get()), kMaxControlDepth);
    }
    {
        // Exactly at the limit everything is built, the label included.
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(builder.Create(W(nested(kMaxControlDepth - 1, "<Label/>")).c_str()));
        EXPECT_EQ(skintest::TreeDepth(root.get()), kMaxControlDepth);
    }
    {
        // 200 levels here, an Include (one level) of a file with 100 more: 55 of those are built.
        ASSERT_TRUE(WriteFile("inc_deep.xml", nested(100, "")));
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(
            builder.Create(W(nested(200, "<Include source=\"inc_deep.xml\"/>")).c_str()));
        // The Include uses up a level without adding a control, so the tree ends one short of the
        // limit. With a limit of 256 that is 256 - 201 = 55 layouts from the file, and a depth of
        // 200 + 55 = 255.
        EXPECT_EQ(skintest::TreeDepth(root.get()), 200 + (kMaxControlDepth - 201));
    }
}

TEST_F(BuilderCases, AChainOfIncludedFilesEndsAtTheDepthLimit) {
    // 400 files, each including the next; only the last holds a control. Each Include is one level.
    const int files = 400;
    // File i includes file i + 1, and the last one, number 399, holds the label. The names all
    // differ, so no Include is stopped as a cycle and only the depth can end the chain.
    for (int i = 0; i < files; ++i) {
        const std::string body = i + 1 < files
                                     ? "<Include source=\"inc_chain_" + std::to_string(i + 1) + ".xml\"/>"
                                     : "<Label name=\"deepest\"/>";
        ASSERT_TRUE(WriteFile("inc_chain_" + std::to_string(i) + ".xml", "<Window>" + body + "</Window>"));
    }
    // Starting at file 0, the label lies 400 Includes deep, past the limit. Starting at file 390,
    // ten files are enough to reach it. The second start proves that the files themselves are in
    // order.
    for (int start : {0, files - 10}) {
        SCOPED_TRACE(start);
        CContainerUI parent;
        CDialogBuilder builder;
        builder.Create(
            W("<Window><Include source=\"inc_chain_" + std::to_string(start) + ".xml\"/></Window>").c_str(),
            NULL, nullptr, nullptr, &parent);
        // The files on the way hold nothing but an Include, so a chain that is cut off leaves the
        // parent with no children at all.
        EXPECT_EQ(Describe(&parent), start == 0 ? "Container" : "Container(Label:deepest)");
    }
}

TEST_F(BuilderCases, IncludeFanOutIsBoundedPerBuild) {
    // 1000 copies of a file that includes 1000 copies of a control would be a million controls.
    CContainerUI parent;
    CDialogBuilder builder;
    builder.Create(UITEXT("<Window><Include source=\"inc_fan_mid.xml\" count=\"1000\"/></Window>"), NULL,
                   nullptr, nullptr, &parent);
    // The bound cuts the work short and does not refuse the skin: some copies must have been built
    // before it was reached. Only an upper limit is checked, as the Includes of the middle file
    // count as well as those of the leaf.
    EXPECT_GT(parent.GetCount(), 0);
    EXPECT_LE(parent.GetCount(), CDialogBuilder::kMaxIncludeBuilds);
    // The bound belongs to one build: the next build starts afresh.
    CContainerUI other;
    CDialogBuilder second;
    second.Create(UITEXT("<Window><Include source=\"inc_item.xml\" count=\"2\"/></Window>"), NULL, nullptr,
                  nullptr, &other);
    EXPECT_EQ(other.GetCount(), 2);
}

TEST_F(BuilderCases, ControlsPastTheBoundOfOneBuildAreNotBuilt) {
    std::string skin = "<Window>";
    // All the controls are siblings, so the depth limit plays no part, and they are written out
    // without an Include, so the bound on Includes plays none either. Five controls and the label
    // lie past the bound.
    for (int i = 0; i < CDialogBuilder::kMaxControlsPerBuild + 5; ++i)
        skin += "<Control/>";
    skin += "<Label name=\"late\"/></Window>";
    CContainerUI parent;
    CDialogBuilder builder;
    builder.Create(W(skin).c_str(), NULL, nullptr, nullptr, &parent);
    // The parent made by the test is not counted, so it ends with exactly as many children as one
    // build may make.
    EXPECT_EQ(parent.GetCount(), CDialogBuilder::kMaxControlsPerBuild);
    // Controls are kept in document order until the bound is reached. The last child is therefore
    // one of the plain controls, and the label at the end of the skin is missing.
    EXPECT_EQ(Narrow(parent.GetItemAt(parent.GetCount() - 1)->GetClass()), "ControlUI")
        << "the label came late";
}

TEST_F(BuilderCases, IncludeSourceIsCutTo499Units) {
    // A source of 600 units is cut to its first 499: the file of that shorter name is built. The name
    // runs through two folders, as no file system takes a single name of that length.
    const std::string folder1(200, 'd');
    const std::string folder2 = folder1 + "/" + std::string(200, 'e');
    const std::string name499 = folder2 + "/" + std::string(93, 'n') + ".xml";
    // 200 + 1 + 200 + 1 + 93 + 4 = 499, counting the two slashes and ".xml". If a part changes its
    // length, the cut would fall elsewhere and the test would no longer check the boundary.
    ASSERT_EQ(name499.size(), 499u);
    std::error_code error;
    // This overload reports a failure through `error` instead of throwing, so a file system that
    // refuses the path leads to a skipped test and not to a failed one.
    std::filesystem::create_directories(folder2, error);
    if (error || !WriteFile(name499, "<Window><Label name=\"cut\"/></Window>"))
        GTEST_SKIP() << "this file system takes no path of 499 characters";
    CContainerUI parent;
    CDialogBuilder builder;
    // 499 + 101 gives the 600 units, and the cut removes exactly the run of "x". A source taken
    // whole would name a file that does not exist, and the parent would stay empty.
    builder.Create(
        W("<Window><Include source=\"" + name499 + std::string(101, 'x') + "\"/></Window>").c_str(), NULL,
        nullptr, nullptr, &parent);
    EXPECT_EQ(Describe(&parent), "Container(Label:cut)");
}

// ---- Resources and window attributes ---------------------------------------------------------------------

TEST_F(BuilderCases, FontsImagesAndDefaultListsAreRegisteredFromTheRootsChildren) {
    // The skin mixes complete elements with ones that lack a name. Those without a name must
    // register nothing: the Font of size 30 takes no index, so Gamma is font 1, and the Default
    // without a name has no effect on any label.
    ManagedWindow wnd;
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(builder.Create(
        UITEXT("<Window><Font name=\"Alpha\" size=\"20\" bold=\"true\" italic=\"true\"/><Font size=\"30\"/>"
               "<Font name=\"Beta\" underline=\"true\" default=\"true\" name=\"Gamma\"/>"
               "<Default name=\"Label\" value=\"font=&quot;1&quot; textcolor=&quot;#ff00ff00&quot;\"/>"
               "<Default value=\"font=&quot;7&quot;\"/><Image/>"
               "<HorizontalLayout><Label name=\"own\" font=\"0\"/><Label name=\"plain\"/>"
               "<Include source=\"inc_font.xml\"/></HorizontalLayout></Window>"),
        NULL, nullptr, &wnd.manager));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(wnd.manager.GetCustomFontCount(), 3u) << "two here, one from the included file";
    tagTFontInfo* alpha = wnd.manager.GetFontInfo(0);
    EXPECT_EQ(Narrow(alpha->faceName), "Alpha");
    EXPECT_EQ(alpha->pixelSize, 20);
    EXPECT_TRUE(alpha->bold && alpha->italic && !alpha->underline);
    tagTFontInfo* gamma = wnd.manager.GetFontInfo(1);
    EXPECT_EQ(Narrow(gamma->faceName), "Gamma") << "a repeated attribute: the later value wins";
    // This Font element has no size attribute, so 12 is the size used when none is given.
    EXPECT_EQ(gamma->pixelSize, 12);
    EXPECT_TRUE(gamma->underline && !gamma->bold);
    EXPECT_EQ(Narrow(wnd.manager.GetDefaultFontInfo()->faceName), "Gamma");
    // The root's own fonts are registered before the tree is built and the Include is reached
    // within the tree, so the included font gets the next free index, 2.
    EXPECT_EQ(Narrow(wnd.manager.GetFontInfo(2)->faceName), "Included");

    EXPECT_NE(wnd.manager.GetDefaultAttributeList(UITEXT("Label")), nullptr);
    // The casts are valid because the skin uses both names on Label elements. The null checks
    // below catch a name that was not found.
    auto* own = static_cast<CLabelUI*>(wnd.manager.FindSubControlByName(root.get(), UITEXT("own")));
    auto* plain = static_cast<CLabelUI*>(wnd.manager.FindSubControlByName(root.get(), UITEXT("plain")));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(plain, nullptr);
    // Both labels get the list with font 1. The first also has font="0" of its own, which is
    // applied later and wins, while the second keeps the list's font and its colour. The colour
    // has eight digits, so its alpha byte is 0xFF.
    EXPECT_EQ(own->GetFont(), 0);
    EXPECT_EQ(plain->GetFont(), 1);
    EXPECT_EQ(plain->GetTextColor(), 0xFF00FF00u);
}

// A control's default list is looked up once its children are built: a list that an Include among them
// registers applies to it, but not to a sibling built before the Include.
TEST_F(BuilderCases, ADefaultListAnIncludedFileRegistersAppliesToTheParentOfTheInclude) {
    ManagedWindow wnd;
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(
        builder.Create(UITEXT("<Window><HorizontalLayout><HorizontalLayout><Control/></HorizontalLayout>"
                              "<Include source=\"inc_defaults.xml\"/></HorizontalLayout></Window>"),
                       NULL, nullptr, &wnd.manager));
    ASSERT_NE(root, nullptr);
    // The outer layout gets the name "styled", as the included file had registered its list by the
    // time the layout's attributes were applied. The inner layout was already finished by then and
    // has no name.
    EXPECT_EQ(Describe(root.get()), "HorizontalLayout:styled(HorizontalLayout(Control),Label:inner)");
}

TEST_F(BuilderCases, WindowAttributesAreAppliedInOrderWithTheirValueForms) {
    // Pairs the attributes of a Window element with a check that runs on the manager after the
    // build. The attributes are pasted into the tag as they stand, so they keep the order given
    // here, which matters for the repeated size.
    struct WindowCase {
        const char* attributes;
        std::function<void(CPaintManagerUI&)> check;
    };
    const WindowCase cases[] = {
        {"size=\"410,280\" caption=\"0,0,0,180\" bktrans=\"true\"",
         [](CPaintManagerUI& m) {
             EXPECT_EQ(m.GetInitSize().cx, 410);
             EXPECT_EQ(m.GetInitSize().cy, 280);
             EXPECT_EQ(m.GetCaptionRect().bottom, 180);
             EXPECT_TRUE(m.IsLayeredWindow());
         }},
        {"size=\"410\"",
         [](CPaintManagerUI& m) {
             // A list that ends early leaves its remaining numbers at 0 and does not reject the
             // whole attribute.
             EXPECT_EQ(m.GetInitSize().cx, 410);
             EXPECT_EQ(m.GetInitSize().cy, 0);
         }},
        // The last number of a list at the very end of the text: the terminator is not skipped.
        {"caption=\"1\" sizebox=\"4,5\"",
         [](CPaintManagerUI& m) {
             // Numbers fill a rectangle in the order left, top, right, bottom. "1" therefore sets
             // only the left edge, and "4,5" sets the left and top ones.
             const RECT caption = m.GetCaptionRect();
             EXPECT_EQ(caption.left, 1);
             EXPECT_EQ(caption.top + caption.right + caption.bottom, 0);
             const RECT box = m.GetSizeBox();
             EXPECT_EQ(box.left, 4);
             EXPECT_EQ(box.top, 5);
             EXPECT_EQ(box.right + box.bottom, 0);
         }},
        {"bktrans=\"True\"", [](CPaintManagerUI& m) { EXPECT_FALSE(m.IsLayeredWindow()); }},
        {"size=\"1,2\" size=\"3,4\"", [](CPaintManagerUI& m) { EXPECT_EQ(m.GetInitSize().cx, 3); }},
        {"roundcorner=\"5,6\" mininfo=\"100,50\" maxinfo=\"800,600\" alpha=\"128\" gdiplustext=\"true\" "
         "richeditcorner=\"1,2,3,4\"",
         [](CPaintManagerUI& m) {
             // Each attribute is checked through at least one of its numbers. The third number of
             // "1,2,3,4" is the right edge, hence 3.
             EXPECT_EQ(m.GetRoundCorner().cx, 5);
             EXPECT_EQ(m.GetRoundCorner().cy, 6);
             EXPECT_EQ(m.GetMinInfo().cx, 100);
             EXPECT_EQ(m.GetMaxInfo().cy, 600);
             EXPECT_EQ(m.GetTransparent(), 128);
             EXPECT_TRUE(m.IsUseGdiplusText());
             EXPECT_EQ(m.GetRichEditCorner().right, 3);
         }},
        {"defaultfontcolor=\"#ff112233\" disabledfontcolor=\"ff112233\" linkfontcolor=\"#ffffff\" "
         "linkhoverfontcolor=\"#1ffffffff\" selectedcolor=\"zz\"",
         [](CPaintManagerUI& m) {
             // The "#" may be left out, and six digits leave the alpha byte at 0. Nine digits are
             // more than 32 bits hold and must still read as 0xFFFFFFFF, and text that is no
             // number reads as 0.
             EXPECT_EQ(m.GetDefaultFontColor(), 0xFF112233u);
             EXPECT_EQ(m.GetDefaultDisabledColor(), 0xFF112233u);
             EXPECT_EQ(m.GetDefaultLinkFontColor(), 0x00FFFFFFu);
             EXPECT_EQ(m.GetDefaultLinkHoverFontColor(), 0xFFFFFFFFu);
             EXPECT_EQ(m.GetDefaultSelectedBkColor(), 0u);
         }},
        {"shadowsize=\"5\" showshadow=\"true\" unknown=\"1\"",
         [](CPaintManagerUI& m) { EXPECT_EQ(m.GetInitSize().cx, 0); }},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        // A new window for every case, so a value left by an earlier one cannot satisfy a check.
        // The window must exist, because window attributes are not applied to a manager without
        // one.
        ManagedWindow wnd;
        ASSERT_NE(wnd.window, nullptr);
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(
            builder.Create(W(std::string("<Window ") + c.attributes + "><Control/></Window>").c_str(), NULL,
                           nullptr, &wnd.manager));
        // The control below the root has to be built in every case, so an odd or unknown window
        // attribute does not stop the build.
        ASSERT_NE(root, nullptr);
        c.check(wnd.manager);
    }
    // Not named "Window": no window attribute.
    ManagedWindow wnd;
    // The attributes are ones that took effect on a Window element above, so the values of 0 and
    // false come from the root's name alone.
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(
        builder.Create(UITEXT("<Dialog size=\"410,280\" bktrans=\"true\"><Control/></Dialog>"), NULL, nullptr,
                       &wnd.manager));
    EXPECT_EQ(wnd.manager.GetInitSize().cx, 0);
    EXPECT_FALSE(wnd.manager.IsLayeredWindow());
}

} // namespace

// The splash's own skin, "LoadingWnd.xml" from the embedded package: the control tree, its attributes,
// the window attributes and font 0, and the order in which the builder creates, attaches and configures
// the controls.
#include "engine/controls/GifAnimUI.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/LabelUI.h"
#include "engine/controls/VerticalLayoutUI.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/resources/ResourceRead.h"
#include "tests/builder/SkinTestSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SkinUI;
using skintest::Describe;
using skintest::ManagedWindow;
using skintest::Narrow;
using skintest::W;

// UTF-8 bytes are written as escapes so that the value does not depend on the encoding the source
// is compiled with. The tests compare them with what Narrow() makes of the label's wide text.
const char kCaption[] = "\xE6\xB8\xB8\xE6\x88\x8F\xE7\xA7\x9F\xE5\x8F\xB7\xE5\x90\xAF\xE5\x8A\xA8\xE4\xB8\xAD"
                        "...";                                            // 游戏租号启动中...
const char kYaHei[] = "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91"; // 微软雅黑
// The form Describe() gives: a container's children stand in parentheses in document order, and a
// control's name follows its kind after a colon. Only the animation is named, so a lost or
// misplaced name fails the comparison just as a lost control does.
const char kSplashTree[] =
    "VerticalLayout(Control,HorizontalLayout(Control,GifAnim:GifAnim_1,Control),Control,Label)";

// The resource package is state outside the fixture: SetUp selects the embedded one and TearDown
// clears it, so that a later test does not read its skins from it by accident. A failed ASSERT in
// SetUp keeps the test body from running.
class LoadingWndBuild : public ::testing::Test {
protected:
    void SetUp() override {
        skintest::StartEngine();
        ASSERT_TRUE(skintest::UseEmbeddedPackage());
    }
    void TearDown() override { skintest::UseNoPackage(); }
};

// Asks the control for its container interface by name and returns the child at `index`, or null
// when the control is no container. `container` itself must not be null, as it is called before
// anything is checked.
CControlUI* Child(CControlUI* container, int index) {
    auto* list = static_cast<IContainerUI*>(container->GetInterface(UITEXT("IContainer")));
    return list != nullptr ? list->GetItemAt(index) : nullptr;
}

TEST_F(LoadingWndBuild, BuildsTheSplashTreeWithItsAttributes) {
    // Declared before `root`, so it is destroyed after it: the controls go first while the manager
    // still exists. The other tests here that hold a manager and a tree keep the same order.
    ManagedWindow wnd;
    ASSERT_NE(wnd.window, nullptr);
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(builder.Create(UITEXT("LoadingWnd.xml"), NULL, nullptr, &wnd.manager));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Describe(root.get()), kSplashTree);

    auto* layout = static_cast<CVerticalLayoutUI*>(root->GetInterface(UITEXT("VerticalLayout")));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(Narrow(layout->GetBkImage()), "bk\\loading.png");
    EXPECT_EQ(Child(root.get(), 0)->GetFixedHeight(), 135);
    CControlUI* row = Child(root.get(), 1);
    EXPECT_EQ(row->GetFixedHeight(), 8);
    // The two controls beside the animation carry no width in the skin. 0 is the value of a fixed
    // size that was not set.
    EXPECT_EQ(Child(row, 0)->GetFixedWidth(), 0);
    EXPECT_EQ(Child(row, 2)->GetFixedWidth(), 0);
    auto* gif = static_cast<CGifAnimUI*>(Child(row, 1)->GetInterface(UITEXT("GifAnim")));
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->GetFixedWidth(), 238);
    EXPECT_EQ(gif->GetFixedHeight(), 0) << "the image is loaded when the tree is attached, not when built";
    EXPECT_EQ(Narrow(gif->GetBkImage()), "bk\\loading1.gif");
    EXPECT_TRUE(gif->IsAutoPlay());
    EXPECT_TRUE(gif->IsAutoSize());
    EXPECT_FALSE(gif->IsImageLoaded());
    EXPECT_EQ(Child(root.get(), 2)->GetFixedHeight(), 10);
    auto* label = static_cast<CLabelUI*>(Child(root.get(), 3)->GetInterface(UITEXT("Label")));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Narrow(label->GetText()), kCaption);
    // The skin gives the label only align="center", yet both flags are expected: the text must end
    // up centred vertically as well as horizontally.
    EXPECT_EQ(label->GetTextStyle(), static_cast<UINT>(DT_VCENTER | DT_CENTER));
    EXPECT_EQ(label->GetFont(), 0);
    // The skin's "#ffffff" has six digits, so the top byte of the 32-bit colour stays 0 instead of
    // becoming 0xFF.
    EXPECT_EQ(label->GetTextColor(), 0x00FFFFFFu);
    EXPECT_EQ(label->GetFixedHeight(), 0);

    // The manager is only lent while attributes are applied; the tree is connected when it is attached.
    EXPECT_EQ(root->GetManager(), nullptr);
    EXPECT_EQ(label->GetManager(), nullptr);

    // Font 0, also the default font, and the window attributes.
    EXPECT_EQ(wnd.manager.GetCustomFontCount(), 1u);
    tagTFontInfo* font0 = wnd.manager.GetFontInfo(0);
    ASSERT_NE(font0, nullptr);
    EXPECT_EQ(Narrow(font0->faceName), kYaHei);
    EXPECT_EQ(font0->pixelSize, 16);
    EXPECT_FALSE(font0->bold || font0->italic || font0->underline);
    EXPECT_EQ(Narrow(wnd.manager.GetDefaultFontInfo()->faceName), kYaHei);
    EXPECT_EQ(wnd.manager.GetDefaultFontInfo()->pixelSize, 16);
    const SIZE init = wnd.manager.GetInitSize();
    EXPECT_EQ(init.cx, 410);
    EXPECT_EQ(init.cy, 280);
    const RECT caption = wnd.manager.GetCaptionRect();
    EXPECT_EQ(caption.left, 0);
    EXPECT_EQ(caption.top, 0);
    EXPECT_EQ(caption.right, 0);
    EXPECT_EQ(caption.bottom, 180);
    EXPECT_TRUE(wnd.manager.IsLayeredWindow());
}

// Covers the two weaker ways to build: no manager at all, then a manager without a window. The
// tree must be the same in both; what differs is how much of the fonts and window attributes finds
// a place to go.
TEST_F(LoadingWndBuild, WithoutManagerBuildsTheSameTreeAndWithoutWindowSetsNoWindowAttribute) {
    CDialogBuilder plain;
    std::unique_ptr<CControlUI> root(plain.Create(UITEXT("LoadingWnd.xml")));
    EXPECT_EQ(Describe(root.get()), kSplashTree);

    // A manager that has no window yet gets the font, but the window attributes need the window.
    CPaintManagerUI detached;
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> again(builder.Create(UITEXT("LoadingWnd.xml"), NULL, nullptr, &detached));
    EXPECT_EQ(Describe(again.get()), kSplashTree);
    EXPECT_EQ(detached.GetCustomFontCount(), 1u);
    EXPECT_EQ(detached.GetInitSize().cx, 0);
    EXPECT_EQ(detached.GetCaptionRect().bottom, 0);
    EXPECT_FALSE(detached.IsLayeredWindow());
}

TEST_F(LoadingWndBuild, WithAPackageTheSkinFileIsReadFromItOnly) {
    // The file has to exist before the first build. Otherwise the null result below would only
    // show that the name is unknown, not that the package keeps the builder away from plain files.
    ASSERT_TRUE(skintest::WriteFile("PlainOnlySkin.xml", "<Window><Label name=\"plain\"/></Window>"));
    // No fallback to a plain file while a package is set.
    CDialogBuilder packaged;
    EXPECT_EQ(packaged.Create(UITEXT("PlainOnlySkin.xml")), nullptr);
    // Package names ignore case and read a backslash as a slash.
    CDialogBuilder other;
    std::unique_ptr<CControlUI> root(other.Create(UITEXT("loadingwnd.XML")));
    EXPECT_EQ(Describe(root.get()), kSplashTree);
    // Without a package the same name is a file of the resource folder.
    skintest::UseNoPackage();
    // This is the name that gave null above. Only the package has been cleared in between, so the
    // different result comes from that alone.
    CDialogBuilder plain;
    std::unique_ptr<CControlUI> label(plain.Create(UITEXT("PlainOnlySkin.xml")));
    EXPECT_EQ(Describe(label.get()), "Label:plain");
}

// ---- The order of construction --------------------------------------------------------------------------
// The real file with every element name prefixed by "Rec", so that the callback creates recording
// subclasses of the same classes; everything else (nesting, attributes, their order) is the real file.

struct BuildLog {
    std::vector<std::string> lines;
    // Maps a control's address to its tag. Entries are never removed, and the map's size supplies
    // the next number, so numbers follow the order of creation as long as no control is freed
    // during the build.
    std::map<const CControlUI*, std::string> tags;
    // Must be set before the build starts. While it is null, no attribute line gets its "*" and
    // the line about fonts and size is left out.
    CPaintManagerUI* manager = nullptr;

    std::string Tag(const CControlUI* control) const {
        auto it = tags.find(control);
        return it != tags.end() ? it->second : "?";
    }
};

// Wraps a control class so that every attribute is logged before the base class handles it. It
// keeps a reference to the log, which therefore has to outlive the control. `this->` is needed for
// GetManager because the base depends on the template parameter.
template <class Base> class Recorded : public Base {
public:
    explicit Recorded(BuildLog& log) : log(log) {}
    void SetAttribute(LPCWSTR name, LPCWSTR value) override {
        // "*" marks an attribute applied while the control holds the build's manager.
        const bool lent = log.manager != nullptr && this->GetManager() == log.manager;
        // Gives lines such as "Control#2.height=135 *": tag, attribute name, value as written in
        // the skin, and the mark if the manager was held at that moment.
        log.lines.push_back(log.Tag(this) + "." + Narrow(name) + "=" + Narrow(value) + (lent ? " *" : ""));
        Base::SetAttribute(name, value);
    }

protected:
    BuildLog& log;
};

// Adds the logging of Add for the two layout classes. The line is written before the base class
// takes the child, so it marks the attempt at that point in the order, whatever Add then returns.
template <class Base> class RecordedContainer : public Recorded<Base> {
public:
    using Recorded<Base>::Recorded;
    bool Add(CControlUI* control) override {
        this->log.lines.push_back(this->log.Tag(this) + ".add(" + this->log.Tag(control) + ")");
        return Base::Add(control);
    }
};

class RecordingCallback : public IDialogBuilderCallback {
public:
    explicit RecordingCallback(BuildLog& log) : log(log) {}

    // The builder makes the elements it knows by itself and asks the callback for the others,
    // which is why the "Rec" prefix brings every control of the skin here. Null means the name is
    // not handled. The builder takes over the control that is returned.
    CControlUI* CreateControl(LPCWSTR className) override {
        const std::string name = Narrow(className);
        if (name.rfind("Rec", 0) != 0)
            return nullptr;
        const std::string kind = name.substr(3);
        CControlUI* control = nullptr;
        if (kind == "VerticalLayout")
            control = new RecordedContainer<CVerticalLayoutUI>(log);
        else if (kind == "HorizontalLayout")
            control = new RecordedContainer<CHorizontalLayoutUI>(log);
        else if (kind == "Control")
            control = new Recorded<CControlUI>(log);
        else if (kind == "GifAnim")
            control = new Recorded<CGifAnimUI>(log);
        else if (kind == "Label")
            control = new Recorded<CLabelUI>(log);
        if (control == nullptr)
            return nullptr;
        // The number is taken before the control is entered in the map, so the first control gets
        // 1 and the label, made last, gets 8.
        const std::string tag = kind + "#" + std::to_string(log.tags.size() + 1);
        log.tags[control] = tag;
        log.lines.push_back("new " + tag);
        // The map holds exactly one entry only after the first control, so this line is logged
        // once. Its place in the log shows that the font and the window size are registered before
        // any control is created.
        if (log.tags.size() == 1 && log.manager != nullptr) {
            // What the manager holds when the first control is made.
            log.lines.push_back("fonts=" + std::to_string(log.manager->GetCustomFontCount()) +
                                " size=" + std::to_string(log.manager->GetInitSize().cx) + "x" +
                                std::to_string(log.manager->GetInitSize().cy));
        }
        return control;
    }

private:
    BuildLog& log;
};

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, because an empty match is found at every position and
// the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Needs the package set by the fixture. The entry comes back as an array the caller must delete,
// with its length apart, so the text is copied by length and the array freed. A missing entry
// gives an empty string, which the caller has to check.
std::string RecordingVariantOfLoadingWnd() {
    int length = 0;
    BYTE* bytes = ReadResourceZipEntry(UITEXT("LoadingWnd.xml"), &length);
    if (bytes == nullptr)
        return "";
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    delete[] bytes;
    // Opening and closing tags are both renamed, as the markup would not parse otherwise. The "<"
    // in the pattern keeps a tag that already has its prefix from matching again. Window and Font
    // are not in the list, since the builder handles them itself.
    for (const char* element : {"VerticalLayout", "HorizontalLayout", "Control", "GifAnim", "Label"}) {
        text = ReplaceAll(text, std::string("<") + element, std::string("<Rec") + element);
        text = ReplaceAll(text, std::string("</") + element, std::string("</Rec") + element);
    }
    return text;
}

TEST_F(LoadingWndBuild, ChildrenAreBuiltAndAttachedBeforeTheirParentIsAttachedAndConfigured) {
    const std::string variant = RecordingVariantOfLoadingWnd();
    ASSERT_FALSE(variant.empty());
    // An element left without the prefix would be made by the builder itself and be absent from
    // the log, so the renaming is checked before the build.
    ASSERT_EQ(variant.find("<VerticalLayout"), std::string::npos);
    ManagedWindow wnd;
    BuildLog log;
    log.manager = &wnd.manager;
    RecordingCallback callback(log);
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(builder.Create(W(variant).c_str(), NULL, &callback, &wnd.manager));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Describe(root.get()), kSplashTree);
    // Layout #3 shows the order: it is created, then its children #4 to #6 are each created, added
    // and configured, then it is added to #1, and only then does it get its own height. The root
    // has no add line, yet its background image comes last and still carries the mark.
    const std::vector<std::string> expected = {
        "new VerticalLayout#1",
        "fonts=1 size=410x280",
        "new Control#2",
        "VerticalLayout#1.add(Control#2)",
        "Control#2.height=135 *",
        "new HorizontalLayout#3",
        "new Control#4",
        "HorizontalLayout#3.add(Control#4)",
        "new GifAnim#5",
        "HorizontalLayout#3.add(GifAnim#5)",
        "GifAnim#5.name=GifAnim_1 *",
        "GifAnim#5.width=238 *",
        "GifAnim#5.bkimage=bk\\loading1.gif *",
        "GifAnim#5.autoplay=true *",
        "GifAnim#5.autosize=true *",
        "new Control#6",
        "HorizontalLayout#3.add(Control#6)",
        "VerticalLayout#1.add(HorizontalLayout#3)",
        "HorizontalLayout#3.height=8 *",
        "new Control#7",
        "VerticalLayout#1.add(Control#7)",
        "Control#7.height=10 *",
        "new Label#8",
        "VerticalLayout#1.add(Label#8)",
        std::string("Label#8.text=") + kCaption + " *",
        "Label#8.align=center *",
        "Label#8.font=0 *",
        "Label#8.textcolor=#ffffff *",
        "VerticalLayout#1.bkimage=bk\\loading.png *",
    };
    EXPECT_EQ(log.lines, expected);
}

TEST_F(LoadingWndBuild, DefaultAttributeListsComeBeforeTheElementsOwnAttributes) {
    ManagedWindow wnd;
    // The list is registered under the element name as the skin spells it, so it has to be
    // "RecLabel" here and not "Label".
    wnd.manager.AddDefaultAttributeList(UITEXT("RecLabel"), UITEXT("font=\"3\" textcolor=\"#ff00ff00\""));
    BuildLog log;
    log.manager = &wnd.manager;
    RecordingCallback callback(log);
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(
        builder.Create(W(RecordingVariantOfLoadingWnd()).c_str(), NULL, &callback, &wnd.manager));
    ASSERT_NE(root, nullptr);
    std::vector<std::string> labelLines;
    for (const std::string& line : log.lines)
        if (line.rfind("Label#8.", 0) == 0)
            labelLines.push_back(line);
    // Font 3 and the green colour come first and are then overwritten by the label's own font 0
    // and white. If the order were reversed, the defaults would win and the checks of the final
    // values below would fail.
    const std::vector<std::string> expected = {
        "Label#8.font=3 *",
        "Label#8.textcolor=#ff00ff00 *",
        std::string("Label#8.text=") + kCaption + " *",
        "Label#8.align=center *",
        "Label#8.font=0 *",
        "Label#8.textcolor=#ffffff *",
    };
    EXPECT_EQ(labelLines, expected);
    auto* label = static_cast<CLabelUI*>(Child(root.get(), 3)->GetInterface(UITEXT("Label")));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetFont(), 0);
    EXPECT_EQ(label->GetTextColor(), 0x00FFFFFFu);
}

} // namespace

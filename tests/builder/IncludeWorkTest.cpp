// What Includes cost a build: a file included many times is read and parsed once, and every repetition
// charges the file's length against the build's bound on markup bytes, so a large file repeated many
// times builds only as many copies as the bound allows. Reads are counted as bytes the package reader
// produced.
#include "engine/controls/ContainerUI.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/resources/ZipArchive.h"
#include "tests/builder/SkinTestSupport.h"
#include "tests/package/ZipBuilder.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace SkinUI;
using skintest::Narrow;
using skintest::W;

const std::string kSmall = "<Window><Label name=\"x\"/></Window>";
const std::string kFonts = "<Window><Font name=\"A\" size=\"10\"/><Font name=\"A\" size=\"11\"/>"
                           "<Font name=\"A\" size=\"12\"/><Font name=\"A\" size=\"13\"/><Font name=\"A\" "
                           "size=\"14\"/><Font name=\"A\" size=\"15\"/><Font name=\"A\" size=\"16\" "
                           "default=\"true\"/></Window>";
const std::string kTwice = "<Window><Include source=\"INC_SMALL.xml\" count=\"3\"/></Window>";
// A megabyte of markup that builds one label.
const std::string kLarge = "<Window><Label pad=\"" + std::string(1u << 20, 'a') + "\"/></Window>";

class IncludeWork : public ::testing::Test {
protected:
    void SetUp() override {
        skintest::StartEngine();
        skintest::UseNoPackage();
        zip = ziptest::BuildZip({{"inc_small.xml", kSmall, 8},
                                 {"inc_large.xml", kLarge, 8},
                                 {"inc_twice.xml", kTwice, 8},
                                 {"inc_fonts.xml", kFonts, 8}});
        CPaintManagerUI::SetResourceZip(zip.bytes.data(), static_cast<UINT>(zip.bytes.size()));
        ASSERT_NE(CPaintManagerUI::GetResourceZipHandle(), nullptr);
    }
    void TearDown() override { skintest::UseNoPackage(); }

    // Builds `skin` into a fresh container; the number of controls it got and the bytes read meanwhile.
    std::pair<int, unsigned long long> Build(const std::string& skin) {
        CContainerUI parent;
        CDialogBuilder builder;
        const unsigned long long before = GetArchiveBytesProduced();
        builder.Create(W(skin).c_str(), NULL, nullptr, nullptr, &parent);
        return {parent.GetCount(), GetArchiveBytesProduced() - before};
    }

    ziptest::Zip zip;
};

TEST_F(IncludeWork, AnIncludedFileIsReadOncePerBuild) {
    struct Case {
        const char* skin;
        int controls;
        unsigned long long bytesRead;
    };
    const Case cases[] = {
        {"<Window><Include source=\"inc_small.xml\" count=\"500\"/></Window>", 500, kSmall.size()},
        // Other spellings of the same entry, and the same file reached through another file.
        {"<Window><Include source=\"inc_small.xml\" count=\"2\"/><Include source=\"Inc_Small.XML\" "
         "count=\"2\"/>"
         "<Include source=\"inc_twice.xml\" count=\"4\"/></Window>",
         2 + 2 + 4 * 3, kSmall.size() + kTwice.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        const auto [controls, bytesRead] = Build(c.skin);
        EXPECT_EQ(controls, c.controls);
        EXPECT_LE(bytesRead, c.bytesRead) << "read once";
        EXPECT_GE(bytesRead, kSmall.size());
    }
    // The next build reads afresh: what a build parsed goes with it.
    EXPECT_EQ(Build("<Window><Include source=\"inc_small.xml\"/></Window>").second, kSmall.size());
}

TEST_F(IncludeWork, RepetitionsAreChargedByTheirLength) {
    const unsigned long long fits = CDialogBuilder::kMaxMarkupBytesPerBuild / kLarge.size();
    const auto [controls, bytesRead] =
        Build("<Window><Include source=\"inc_large.xml\" count=\"1000\"/></Window>");
    EXPECT_LE(static_cast<unsigned long long>(controls), fits);
    EXPECT_GE(static_cast<unsigned long long>(controls), fits - 1);
    EXPECT_EQ(bytesRead, kLarge.size());
    // The small file is not refused by the same build's count alone.
    EXPECT_EQ(Build("<Window><Include source=\"inc_small.xml\" count=\"1000\"/></Window>").first, 1000);
}

// A default list is parsed for every control it applies to, so each application charges its length:
// a megabyte list on two hundred controls builds only the controls the bound pays for.
TEST_F(IncludeWork, DefaultListsAreChargedEachTimeTheyApply) {
    skintest::ManagedWindow wnd;
    const std::string list = "pad=&quot;" + std::string(1u << 20, 'a') + "&quot;";
    std::string skin = "<Window><Default name=\"Control\" value=\"" + list + "\"/>";
    for (int i = 0; i < 200; ++i)
        skin += "<Control/>";
    skin += "<Label name=\"free\"/></Window>";
    CContainerUI parent;
    CDialogBuilder builder;
    builder.Create(W(skin).c_str(), NULL, nullptr, &wnd.manager, &parent);
    const unsigned long long perControl = ((1u << 20) + 6) * sizeof(WCHAR);
    const int controls = parent.GetCount() - 1;
    EXPECT_LE(static_cast<unsigned long long>(controls),
              CDialogBuilder::kMaxMarkupBytesPerBuild / perControl);
    EXPECT_GE(static_cast<unsigned long long>(controls),
              CDialogBuilder::kMaxMarkupBytesPerBuild / perControl - 2);
    ASSERT_GT(parent.GetCount(), 0);
    EXPECT_EQ(Narrow(parent.GetItemAt(parent.GetCount() - 1)->GetClass()), "LabelUI")
        << "an element without a default list costs nothing of the bound";
}

// Seven fonts included ten thousand times: the build registers a bounded number of font records, and
// the records of one description share one GDI font.
TEST_F(IncludeWork, FontsPerBuildAreBoundedAndShareTheirGdiFonts) {
    skintest::ManagedWindow wnd;
    CContainerUI parent;
    CDialogBuilder builder;
    builder.Create(UITEXT("<Window><Include source=\"inc_fonts.xml\" count=\"10000\"/></Window>"), NULL,
                   nullptr, &wnd.manager, &parent);
    const int count = static_cast<int>(wnd.manager.GetCustomFontCount());
    EXPECT_EQ(count, CDialogBuilder::kMaxFontsPerBuild);
    std::vector<HFONT> handles;
    for (int i = 0; i < count; ++i)
        handles.push_back(wnd.manager.GetFont(i));
    std::sort(handles.begin(), handles.end());
    handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
    EXPECT_EQ(handles.size(), 7u);
    EXPECT_EQ(wnd.manager.GetFontInfo(7)->pixelSize, 10) << "indices run on as the skin numbers them";
    // The default font is that of the last default element within the bound.
    EXPECT_EQ(wnd.manager.GetDefaultFontInfo()->pixelSize, 16);
}

} // namespace

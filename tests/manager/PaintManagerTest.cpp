// The paint manager's engine-wide settings, window attributes, default colours and parent-resource chain,
// fonts, image cache and default attribute lists.
#include "engine/manager/PaintManagerUI.h"
#include "engine/resources/ImageLoad.h"
#include "engine/resources/ZipArchive.h"
#include "imaging/PngFile.h"
#include "tests/package/PackageTestSupport.h"

#include <climits>
#include <filesystem>
#include <memory>

namespace {

using namespace ziptest;
using pkgtest::W;
using pkgtest::WriteFile;
using SkinUI::CPaintManagerUI;
using SkinUI::tagTFontInfo;
using SkinUI::tagTImageInfo;

// Spelled as UTF-16 code units with a closing 0, so the name does not depend on the encoding in
// which the compiler reads this source.
const WCHAR kYaHei[] = {0x5FAE, 0x8F6F, 0x96C5, 0x9ED1, 0}; // 微软雅黑

// Leaves each message to the system, so a change of size or style seen on the window comes from
// the manager's own calls.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// A plain top-level window for the calls that need one.
class TestWindow {
public:
    // Registers the class each time one is built. From the second instance on, RegisterClassW
    // fails because the class exists, which is harmless: its result is ignored and CreateWindowExW
    // uses the first registration. The window is a hidden popup at (10, 10), 100 by 50, and the
    // tests compare against those numbers.
    TestWindow() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.lpszClassName = UITEXT("SkinUIManagerTest");
        RegisterClassW(&wc);
        handle = CreateWindowExW(0, UITEXT("SkinUIManagerTest"), UITEXT("t"), WS_POPUP, 10, 10, 100, 50, NULL,
                                 NULL, GetModuleHandleW(NULL), NULL);
    }
    // Where a test also builds a manager on this window, the window is declared first. C++
    // destroys locals in reverse order, so the manager goes while the handle is still valid.
    ~TestWindow() { DestroyWindow(handle); }
    HWND handle = NULL;
};

// Reads back what GDI really holds for a font. GetObjectW returns the number of bytes written, so
// a dead handle fails the check with 0. EXPECT does not stop the test, and the caller then
// compares against a zeroed LOGFONTW.
LOGFONTW Describe(HFONT font) {
    LOGFONTW lf = {};
    EXPECT_EQ(GetObjectW(font, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    return lf;
}

// ---- Engine-wide settings ---------------------------------------------------------------------------------

TEST(EngineSettings, InstancePathIsTheModuleFolderWithItsSeparator) {
    // With no instance there is no module to take a folder from, and the path must come back empty
    // rather than as the folder of the running program.
    CPaintManagerUI::SetInstance(NULL);
    EXPECT_TRUE(CPaintManagerUI::GetInstancePath().IsEmpty());
    HINSTANCE self = GetModuleHandleW(NULL);
    CPaintManagerUI::SetInstance(self);
    EXPECT_EQ(CPaintManagerUI::GetInstance(), self);
    WCHAR file[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(self, file, MAX_PATH), 0u);
    const SkinUI::CUIString folder = CPaintManagerUI::GetInstancePath();
    const int n = folder.GetLength();
    ASSERT_GT(n, 0);
    EXPECT_TRUE(folder[n - 1] == '\\' || folder[n - 1] == '/');
    EXPECT_TRUE(SkinUI::CUIString(file).Left(n) == folder.GetData());
    for (int i = n; file[i] != 0; ++i)
        EXPECT_TRUE(file[i] != '\\' && file[i] != '/');
    // A second SetInstance keeps the one GDI+ start (the leak check would see a second record).
    CPaintManagerUI::SetInstance(self);
}

// The current directory belongs to the whole process, so the value found at the start is put back
// at the end. Otherwise later tests that write files under relative names would write them
// elsewhere.
TEST(EngineSettings, CurrentPathRoundTrips) {
    const SkinUI::CUIString before = CPaintManagerUI::GetCurrentPath();
    ASSERT_FALSE(before.IsEmpty());
    CPaintManagerUI::SetCurrentPath(CPaintManagerUI::GetInstancePath());
    SkinUI::CUIString now = CPaintManagerUI::GetCurrentPath();
    SkinUI::CUIString expected = CPaintManagerUI::GetInstancePath();
    // GetInstancePath ends in a separator and GetCurrentPath here does not, so one is appended
    // before comparing. Either slash is accepted.
    EXPECT_TRUE(now + UITEXT("\\") == expected.GetData() || now + UITEXT("/") == expected.GetData());
    // An empty path and a folder that does not exist are both ignored: the directory set before
    // them stays in force.
    CPaintManagerUI::SetCurrentPath(UITEXT(""));
    CPaintManagerUI::SetCurrentPath(UITEXT("no such folder here"));
    EXPECT_TRUE(CPaintManagerUI::GetCurrentPath() == now.GetData());
    CPaintManagerUI::SetCurrentPath(before);
}

TEST(EngineSettings, ResourceDllFallsBackToTheInstance) {
    HINSTANCE self = GetModuleHandleW(NULL);
    CPaintManagerUI::SetInstance(self);
    EXPECT_EQ(CPaintManagerUI::GetResourceDll(), self);
    // A made-up handle, used for comparison only. It is cleared again below before anything could
    // try to load a resource from it.
    HINSTANCE other = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x10000));
    CPaintManagerUI::SetResourceDll(other);
    EXPECT_EQ(CPaintManagerUI::GetResourceDll(), other);
    // NULL removes the override rather than being stored as the answer, so the getter falls back
    // to the instance.
    CPaintManagerUI::SetResourceDll(NULL);
    EXPECT_EQ(CPaintManagerUI::GetResourceDll(), self);
}

// Hue is limited to 0..360, saturation and lightness to 0..200. The rows go past both ends, such
// as -5 to 0, 400 to 360 and 250 to 200, and also check that the limits themselves pass unchanged.
TEST(EngineSettings, HslIsClampedAndKept) {
    struct Case {
        short h, s, l, eh, es, el;
    } cases[] = {{-5, 250, 100, 0, 200, 100},
                 {400, -1, 201, 360, 0, 200},
                 {180, 100, 100, 180, 100, 100},
                 {360, 200, 0, 360, 200, 0}};
    for (const Case& c : cases) {
        CPaintManagerUI::SetHSL(c.h, c.s, c.l);
        // Start values outside each permitted range, so an output that GetHSL failed to write
        // cannot match an expected number.
        short h = -9, s = -9, l = -9;
        CPaintManagerUI::GetHSL(&h, &s, &l);
        EXPECT_EQ(h, c.eh);
        EXPECT_EQ(s, c.es);
        EXPECT_EQ(l, c.el);
    }
    // The setting is static and outlives this test, so it is put back to 180, 100, 100 for the
    // managers of later tests.
    CPaintManagerUI::SetHSL(180, 100, 100);
}

// Covers three ways to fail: no name, a library that cannot be found, and a real system library
// that loads but does not export the entry point. The plugin list must not grow from any of them.
TEST(EngineSettings, PluginsNeedTheirEntryPoint) {
    const int before = CPaintManagerUI::GetPlugins()->GetSize();
    EXPECT_FALSE(CPaintManagerUI::LoadPlugin(nullptr));
    EXPECT_FALSE(CPaintManagerUI::LoadPlugin(UITEXT("no_such_plugin_library.dll")));
    EXPECT_FALSE(CPaintManagerUI::LoadPlugin(UITEXT("msimg32.dll"))) << "a library without CreateControl";
    EXPECT_EQ(CPaintManagerUI::GetPlugins()->GetSize(), before);
}

// ---- Window attributes, colours, parent chain
// --------------------------------------------------------------

TEST(WindowAttributes, FreshManagerDefaults) {
    // No Init call is made, so these values come from the constructor alone. The default font must
    // already exist then, since lookups that miss fall back to it.
    CPaintManagerUI pm;
    EXPECT_EQ(pm.GetTransparent(), 255);
    EXPECT_FALSE(pm.IsLayeredWindow());
    EXPECT_FALSE(pm.IsUseGdiplusText());
    EXPECT_EQ(pm.GetDefaultFontColor(), 0xFF000001u);
    EXPECT_EQ(pm.GetDefaultDisabledColor(), 0xFFA7A6AAu);
    EXPECT_EQ(pm.GetDefaultLinkFontColor(), 0xFF0000FFu);
    EXPECT_EQ(pm.GetDefaultLinkHoverFontColor(), 0xFFD3215Fu);
    EXPECT_EQ(pm.GetDefaultSelectedBkColor(), 0xFFBAE4FFu);
    EXPECT_EQ(pm.GetInitSize().cx, 0);
    EXPECT_EQ(pm.GetCaptionRect().bottom, 0);
    EXPECT_EQ(pm.GetParentResource(), nullptr);
    EXPECT_EQ(pm.GetCustomFontCount(), 0u);
    EXPECT_NE(pm.GetDefaultFontInfo()->fontHandle, nullptr);
}

TEST(WindowAttributes, StoredAndReadBack) {
    CPaintManagerUI pm;
    // Neighbouring fields get different numbers, so a setter or getter that swaps two of them
    // shows up as a wrong value.
    RECT caption = {0, 0, 0, 180}, box = {4, 5, 6, 7};
    pm.SetCaptionRect(caption);
    pm.SetSizeBox(box);
    pm.SetMinInfo(10, 20);
    pm.SetMaxInfo(30, 40);
    pm.SetRoundCorner(5, 6);
    pm.SetRichEditCorner(RECT{1, 2, 3, 4});
    pm.SetUseLayeredWindow(true);
    pm.SetUseGdiplusText(true);
    EXPECT_EQ(pm.GetCaptionRect().bottom, 180);
    pm.GetCaptionRect().top = 3; // the getter hands out the member itself
    EXPECT_EQ(pm.GetCaptionRect().top, 3);
    EXPECT_EQ(pm.GetSizeBox().right, 6);
    EXPECT_EQ(pm.GetMinInfo().cy, 20);
    EXPECT_EQ(pm.GetMaxInfo().cx, 30);
    EXPECT_EQ(pm.GetRoundCorner().cy, 6);
    EXPECT_EQ(pm.GetRichEditCorner().bottom, 4);
    EXPECT_TRUE(pm.IsLayeredWindow());
    EXPECT_TRUE(pm.IsUseGdiplusText());
}

TEST(WindowAttributes, InitSizeResizesTheWindowBeforeARootExists) {
    TestWindow window;
    ASSERT_NE(window.handle, nullptr);
    CPaintManagerUI pm;
    pm.SetInitSize(300, 200); // no window yet: stored only
    pm.Init(window.handle);
    EXPECT_EQ(pm.GetPaintWindow(), window.handle);
    EXPECT_NE(pm.GetPaintDC(), nullptr);
    // With a window attached and no root control yet, the new size is applied at once.
    // GetWindowRect measures the outer rectangle, so 410 by 280 is the size of the whole window,
    // not of its client area.
    pm.SetInitSize(410, 280);
    RECT rc = {};
    GetWindowRect(window.handle, &rc);
    EXPECT_EQ(rc.right - rc.left, 410);
    EXPECT_EQ(rc.bottom - rc.top, 280);
    EXPECT_EQ(rc.left, 10) << "position kept";
    EXPECT_EQ(pm.GetInitSize().cx, 410);
}

TEST(WindowAttributes, TransparentClampsAndSwitchesTheLayeredStyle) {
    CPaintManagerUI loose;
    loose.SetTransparent(128); // no window: recorded only
    EXPECT_EQ(loose.GetTransparent(), 128);

    TestWindow window;
    CPaintManagerUI pm;
    pm.Init(window.handle);
    // The opacity is clamped, but the layered style follows the argument as given: a value within
    // 0..255 sets the style, even 255, and one outside clears it. So 300 is stored as 255 and -1
    // as 0, yet both leave the window unlayered. The rows alternate on one window, so the style is
    // seen going on and off repeatedly.
    struct Case {
        int alpha, opacity;
        bool layered;
    } cases[] = {{128, 128, true}, {300, 255, false}, {0, 0, true}, {-1, 0, false}, {255, 255, true}};
    for (const Case& c : cases) {
        pm.SetTransparent(c.alpha);
        EXPECT_EQ(pm.GetTransparent(), c.opacity) << c.alpha;
        // Asks Windows for the real extended style instead of the manager's own flag, since the
        // style is what decides how the window is drawn.
        const bool layered = (GetWindowLongW(window.handle, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
        EXPECT_EQ(layered, c.layered) << c.alpha;
    }
}

// Lookups follow the parent pointers upwards until one is null, so a cycle would make them run
// without end. The chain here is a to b to c. Linking c to a or to b would close it, and linking a
// to itself is the shortest case.
TEST(ParentResource, ChainsRefuseCyclesAndLendColours) {
    CPaintManagerUI a, b, c;
    EXPECT_FALSE(a.UseParentResource(&a));
    EXPECT_TRUE(a.UseParentResource(&b));
    EXPECT_TRUE(b.UseParentResource(&c));
    EXPECT_FALSE(c.UseParentResource(&a)) << "would close a cycle";
    EXPECT_FALSE(c.UseParentResource(&b));
    // A refused link must leave the parent as it was, not half set.
    EXPECT_EQ(c.GetParentResource(), nullptr);
    a.SetDefaultFontColor(0xFF112233);
    c.SetDefaultFontColor(0xFF445566);
    EXPECT_EQ(a.GetDefaultFontColor(), 0xFF445566u) << "the top of the chain decides";
    EXPECT_EQ(b.GetDefaultFontColor(), 0xFF445566u);
    // Detaching brings back a's own colour, which was stored all along while the top of the chain
    // hid it.
    EXPECT_TRUE(a.UseParentResource(nullptr));
    EXPECT_EQ(a.GetDefaultFontColor(), 0xFF112233u);
    EXPECT_TRUE(c.UseParentResource(nullptr));
}

// ---- Fonts ------------------------------------------------------------------------------------------------

TEST(Fonts, IndicesAndTheDefaultFont) {
    CPaintManagerUI pm;
    HFONT f0 = pm.AddFont(kYaHei, 16, false, false, false);
    ASSERT_NE(f0, nullptr);
    // The same description as f0 on purpose: the default font is kept apart from the indexed list,
    // so it gets a handle of its own and adds no index.
    pm.SetDefaultFont(kYaHei, 16, false, false, false);
    HFONT def = pm.GetDefaultFontInfo()->fontHandle;
    EXPECT_NE(def, f0);
    EXPECT_EQ(pm.GetFont(0), f0);
    // Any index outside the list gives the default font instead of null, both below zero and at
    // the count, which is 1 here. Skins may therefore name a font that was not defined and still
    // get usable text.
    EXPECT_EQ(pm.GetFont(-1), def);
    EXPECT_EQ(pm.GetFont(1), def);
    EXPECT_EQ(pm.GetFontInfo(7), pm.GetDefaultFontInfo());
    EXPECT_EQ(pm.GetFontInfo(def), pm.GetDefaultFontInfo());

    // The face arrives intact through the wide calls, whatever the ANSI code page.
    const LOGFONTW custom = Describe(f0), stock = Describe(def);
    EXPECT_TRUE(SkinUI::CUIString(custom.lfFaceName) == kYaHei);
    EXPECT_TRUE(SkinUI::CUIString(stock.lfFaceName) == kYaHei);
    // A negative lfHeight asks GDI for the character height, a positive one for the taller cell
    // height. A pixel size of 16 is therefore passed as -16.
    EXPECT_EQ(custom.lfHeight, -16);
    EXPECT_EQ(custom.lfQuality, CLEARTYPE_QUALITY);
    LOGFONTW gui = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
    // The two kinds of font differ in quality: listed fonts ask for ClearType, while the default
    // font keeps the quality of the system's stock GUI font.
    EXPECT_EQ(stock.lfQuality, gui.lfQuality);
    EXPECT_EQ(custom.lfCharSet, DEFAULT_CHARSET);

    const tagTFontInfo* info = pm.GetFontInfo(0);
    EXPECT_TRUE(info->faceName == kYaHei);
    EXPECT_EQ(info->pixelSize, 16);
    EXPECT_EQ(info->metrics.tmHeight, 0) << "no paint DC yet";

    HFONT bold = pm.AddFont(UITEXT("Arial"), 12, true, true, true);
    const LOGFONTW b = Describe(bold);
    // Bold is added to the stock font's weight instead of replacing it, so a stock weight of 400
    // gives 400 + 700 = 1100.
    EXPECT_EQ(b.lfWeight, gui.lfWeight + FW_BOLD);
    EXPECT_TRUE(b.lfUnderline);
    EXPECT_TRUE(b.lfItalic);
    EXPECT_EQ(pm.GetFontIndex(bold), 1);
    EXPECT_EQ(pm.GetFontIndex(UITEXT("Arial"), 12, true, true, true), 1);
    // The face and size match but the italic flag differs, and one difference is enough for a
    // miss. A lookup by description reports -1 instead of falling back to the default font.
    EXPECT_EQ(pm.GetFontIndex(UITEXT("Arial"), 12, true, true, false), -1);
    EXPECT_EQ(pm.GetFont(UITEXT("Arial"), 12, true, true, true), bold);
    EXPECT_TRUE(pm.FindFont(bold));
    // FindFont searches the list, and the default font is not part of it.
    EXPECT_FALSE(pm.FindFont(def));
}

// Traces the order of the list: a, then a b after inserting at 1, then c a b after inserting at 0.
// An index equal to the count appends. With three fonts, 3 would be accepted and 4 is refused.
TEST(Fonts, InsertAndRemoveByIndex) {
    CPaintManagerUI pm;
    HFONT a = pm.AddFont(UITEXT("Arial"), 10, false, false, false);
    HFONT b = pm.AddFontAt(1, UITEXT("Arial"), 11, false, false, false);
    HFONT c = pm.AddFontAt(0, UITEXT("Arial"), 12, false, false, false);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(pm.AddFontAt(4, UITEXT("Arial"), 13, false, false, false), nullptr) << "two past the end";
    EXPECT_EQ(pm.AddFontAt(-1, UITEXT("Arial"), 13, false, false, false), nullptr);
    EXPECT_EQ(pm.GetCustomFontCount(), 3u);
    EXPECT_EQ(pm.GetFont(0), c);
    EXPECT_EQ(pm.GetFont(1), a);
    EXPECT_EQ(pm.GetFont(2), b);
    // Removal closes the gap, leaving c b, so b moves from index 2 to 1. Anyone holding a font
    // index across a removal must look it up again.
    EXPECT_TRUE(pm.RemoveFont(a));
    EXPECT_FALSE(pm.RemoveFont(a));
    EXPECT_EQ(pm.GetFont(1), b);
    // Two fonts are left, so index 2 is one past the end. Removal refuses it, whereas insertion
    // would take it as an append.
    EXPECT_FALSE(pm.RemoveFontAt(2));
    EXPECT_TRUE(pm.RemoveFontAt(0));
    EXPECT_EQ(pm.GetFont(0), b);
    pm.RemoveAllFonts();
    EXPECT_EQ(pm.GetCustomFontCount(), 0u);
    EXPECT_NE(pm.GetDefaultFontInfo()->fontHandle, nullptr) << "the default font stays";
}

TEST(Fonts, IdenticalFontsShareOneGdiFont) {
    TestWindow window;
    CPaintManagerUI pm;
    pm.Init(window.handle);
    HFONT a = pm.AddFont(UITEXT("Arial"), 14, true, false, false);
    HFONT b = pm.AddFont(UITEXT("Arial"), 14, false, false, false);
    // Inserted at the front, so the list becomes a a b: two records, each with an index, over a
    // single GDI handle.
    HFONT again = pm.AddFontAt(0, UITEXT("Arial"), 14, true, false, false);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(again, a) << "same face, size and flags";
    EXPECT_NE(b, a);
    EXPECT_EQ(pm.GetCustomFontCount(), 3u) << "each element keeps its index";
    EXPECT_EQ(pm.GetFont(0), a);
    EXPECT_EQ(pm.GetFont(1), a);
    EXPECT_EQ(pm.GetFont(2), b);
    EXPECT_EQ(pm.GetFontInfo(0)->metrics.tmHeight, pm.GetFontInfo(1)->metrics.tmHeight);
    // Init gave the manager a paint DC, so the metrics are really measured here. Without one they
    // stay zero.
    EXPECT_GT(pm.GetFontInfo(0)->metrics.tmHeight, 0);
    // The handle lives while a record holds it.
    EXPECT_TRUE(pm.RemoveFontAt(0));
    // One of the two records that shared the handle is gone, and GDI must still know the font.
    LOGFONTW lf = {};
    EXPECT_EQ(GetObjectW(a, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    // Takes away the last record that holds the handle. GetObjectW returning 0 is the proof that
    // the GDI font itself was deleted.
    EXPECT_TRUE(pm.RemoveFont(a));
    EXPECT_EQ(GetObjectW(a, sizeof(lf), &lf), 0) << "deleted with its last record";
    // Two records on one handle again, this time released by RemoveAllFonts, which must delete the
    // shared font once and leave none behind.
    HFONT c = pm.AddFont(UITEXT("Arial"), 20, false, false, false);
    EXPECT_EQ(pm.AddFont(UITEXT("Arial"), 20, false, false, false), c);
    pm.RemoveAllFonts();
    EXPECT_EQ(GetObjectW(b, sizeof(lf), &lf), 0);
    EXPECT_EQ(GetObjectW(c, sizeof(lf), &lf), 0);
}

// Finding a font by its description agrees with the list through inserts, shared records and removals:
// the first record of the description gives the index, any record the shared handle.
TEST(Fonts, LookupByDescriptionFollowsTheList) {
    CPaintManagerUI pm;
    struct Description {
        LPCWSTR face;
        int size;
        bool bold, underline, italic;
    };
    // Each later row differs from the first in exactly one field, so a lookup that ignored that
    // field would return the wrong index. The size 1001 is stored as 1000, and the empty face name
    // is a key like the others.
    const Description known[] = {
        {UITEXT("Arial"), 10, false, false, false}, {UITEXT("Arial"), 10, true, false, false},
        {UITEXT("Arial"), 10, false, true, false},  {UITEXT("Arial"), 10, false, false, true},
        {UITEXT("Arial"), 11, false, false, false}, {UITEXT("Arial"), 1001, false, false, false},
        {UITEXT("arial"), 10, false, false, false}, {UITEXT(""), 10, false, false, false}};
    // Works out the expected answer by a plain scan over the list and holds both lookups against
    // it. The sizes are clamped before comparing because the records hold the clamped size. A miss
    // must give index -1 and a null font.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const Description& d : known) {
            int first = -1;
            for (int i = 0; i < static_cast<int>(pm.GetCustomFontCount()) && first < 0; ++i) {
                const tagTFontInfo* info = pm.GetFontInfo(i);
                if (info->faceName == d.face && info->pixelSize == CPaintManagerUI::ClampFontSize(d.size) &&
                    info->bold == d.bold && info->underline == d.underline && info->italic == d.italic)
                    first = i;
            }
            EXPECT_EQ(pm.GetFontIndex(d.face, d.size, d.bold, d.underline, d.italic), first);
            EXPECT_EQ(pm.GetFont(d.face, d.size, d.bold, d.underline, d.italic),
                      first < 0 ? nullptr : pm.GetFont(first));
        }
    };
    check("empty");
    for (const Description& d : known)
        ASSERT_NE(pm.AddFont(d.face, d.size, d.bold, d.underline, d.italic), nullptr);
    check("each once");
    // Puts a second bold record in front of the first, so that description's index falls from 1 to
    // 0. The next insert does the same for the clamped size: its twin stands at 3, ahead of the
    // older record at 7.
    ASSERT_NE(pm.AddFontAt(0, UITEXT("Arial"), 10, true, false, false), nullptr);
    ASSERT_NE(pm.AddFontAt(3, UITEXT("Arial"), 1000, false, false, false), nullptr); // the clamped 1001
    check("twins inserted");
    // Taking from the middle removes twins in both orders. Of the two records of size 1000 the
    // earlier goes first, so the index must pass on to the later one. Of the two bold records the
    // later goes first, and the index must stay at 0.
    while (pm.GetCustomFontCount() > 0) {
        ASSERT_TRUE(pm.RemoveFontAt(static_cast<int>(pm.GetCustomFontCount()) / 2));
        check(("removed down to " + std::to_string(pm.GetCustomFontCount())).c_str());
    }
    // Filled again and emptied in one call, because the lookup by description has to be cleared
    // together with the list. A leftover entry would return a deleted font.
    for (const Description& d : known)
        ASSERT_NE(pm.AddFont(d.face, d.size, d.bold, d.underline, d.italic), nullptr);
    pm.RemoveAllFonts();
    check("all removed");
}

// Formatted text's variants: at most kMaxFontVariants per window until the list is emptied.
TEST(Fonts, VariantsAreBounded) {
    CPaintManagerUI pm;
    for (int i = 0; i < CPaintManagerUI::kMaxFontVariants; ++i)
        ASSERT_NE(pm.AddFontVariant(UITEXT("Arial"), 1 + i, true, false, false), nullptr) << i;
    // The limit refuses the new variant outright: it returns null rather than dropping an older
    // one, whose handle may be in use.
    EXPECT_EQ(pm.AddFontVariant(UITEXT("Arial"), 500, true, false, false), nullptr);
    EXPECT_NE(pm.AddFont(UITEXT("Arial"), 500, true, false, false), nullptr)
        << "the skin's own fonts are not";
    EXPECT_EQ(pm.GetCustomFontCount(), static_cast<DWORD>(CPaintManagerUI::kMaxFontVariants + 1));
    // Emptying the list also resets the count of variants. If it did not, the manager could not
    // create a variant again.
    pm.RemoveAllFonts();
    EXPECT_NE(pm.AddFontVariant(UITEXT("Arial"), 500, true, false, false), nullptr);
}

TEST(Fonts, SizesAreKeptWithinAThousandPixels) {
    struct Case {
        int size;
        int kept;
    };
    // The size is clamped to -1000..1000 before its sign is turned for lfHeight. The order matters
    // for INT_MIN, whose negation does not fit in an int: it becomes -1000 first and then 1000.
    const Case cases[] = {{16, 16},     {0, 0},         {-5, -5},        {1000, 1000},
                          {1001, 1000}, {-1001, -1000}, {INT_MAX, 1000}, {INT_MIN, -1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        CPaintManagerUI pm;
        HFONT font = pm.AddFont(UITEXT("Arial"), c.size, false, false, false);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(Describe(font).lfHeight, -c.kept);
        EXPECT_EQ(pm.GetFontInfo(0)->pixelSize, c.kept);
        // The lookup gets the size as written, such as 1001, and must clamp it just as AddFont
        // did, or it would miss the record stored under 1000.
        EXPECT_EQ(pm.GetFont(UITEXT("Arial"), c.size, false, false, false), font);
        pm.SetDefaultFont(UITEXT("Arial"), c.size, false, false, false);
        EXPECT_EQ(Describe(pm.GetDefaultFontInfo()->fontHandle).lfHeight, -c.kept);
        EXPECT_EQ(pm.GetDefaultFontInfo()->pixelSize, c.kept);
    }
}

// The child has no window and therefore no DC, so any metrics it reports must have been measured
// by the parent.
TEST(Fonts, ChainSearchAndMeasuring) {
    TestWindow window;
    CPaintManagerUI parent, child;
    parent.Init(window.handle);
    HFONT shared = parent.AddFont(UITEXT("Arial"), 14, false, false, false);
    ASSERT_TRUE(child.UseParentResource(&parent));
    // An index is only meaningful within one manager's list, so GetFontIndex does not climb the
    // chain. GetFont returns a handle, which is valid anywhere, and does climb.
    EXPECT_EQ(child.GetFontIndex(UITEXT("Arial"), 14, false, false, false), -1);
    EXPECT_EQ(child.GetFont(UITEXT("Arial"), 14, false, false, false), shared);
    EXPECT_TRUE(child.FindFont(shared));
    // Found in the parent and measured there, with the parent's DC.
    const tagTFontInfo* info = child.GetFontInfo(shared);
    EXPECT_EQ(info->fontHandle, shared);
    EXPECT_GT(info->metrics.tmHeight, 0);
    // The default font comes from the top of the chain.
    EXPECT_EQ(child.GetDefaultFontInfo(), parent.GetDefaultFontInfo());
    EXPECT_GT(child.GetDefaultFontInfo()->metrics.tmHeight, 0);
    // The child's own list is empty, so index 3 falls through to the default font, and that is
    // taken from the parent.
    EXPECT_EQ(child.GetFont(3), parent.GetDefaultFontInfo()->fontHandle);
    EXPECT_FALSE(child.RemoveFont(shared)) << "removal acts on the own list only";
    EXPECT_TRUE(parent.FindFont(shared));
    EXPECT_TRUE(child.UseParentResource(nullptr));
}

TEST(Fonts, LongFaceNamesAreCutTo31Units) {
    // The name is 43 units long, while lfFaceName has room for 32 including the closing zero. The
    // cut at 31 leaves only the letters F, which is what the checks compare with.
    const pkgtest::WString longFace = W(std::string(40, 'F') + "ace");
    CPaintManagerUI pm;
    HFONT font = pm.AddFont(longFace.c_str(), 12, false, false, false);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(SkinUI::CUIString(Describe(font).lfFaceName) == W(std::string(31, 'F')).c_str());
    pm.SetDefaultFont(longFace.c_str(), 12, false, false, false);
    EXPECT_TRUE(SkinUI::CUIString(Describe(pm.GetDefaultFontInfo()->fontHandle).lfFaceName) ==
                W(std::string(31, 'F')).c_str());

    // The engine-wide default face too: a new manager cuts it instead of overrunning the field.
    CPaintManagerUI::m_pStrDefaultFontName = longFace.c_str();
    {
        CPaintManagerUI fresh;
        EXPECT_TRUE(fresh.GetDefaultFontInfo()->faceName == W(std::string(31, 'F')).c_str());
    }
    // The face name is read when a manager is constructed, so the change reaches the next manager
    // built and a short name arrives whole.
    CPaintManagerUI::m_pStrDefaultFontName = kYaHei;
    {
        CPaintManagerUI fresh;
        EXPECT_TRUE(fresh.GetDefaultFontInfo()->faceName == kYaHei);
        EXPECT_TRUE(SkinUI::CUIString(Describe(fresh.GetDefaultFontInfo()->fontHandle).lfFaceName) == kYaHei);
    }
    // The name is static, so it is emptied here to keep it from reaching managers built in later
    // tests.
    CPaintManagerUI::m_pStrDefaultFontName.Empty();
}

// ---- Image cache ------------------------------------------------------------------------------------------

std::string Png(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int width) {
    // Builds an image one pixel high and of a single colour, four bytes per pixel. Tests tell
    // images apart by their width, and an image of width 2 counts for 2 * 1 * 4 = 8 decoded bytes.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width; ++i)
        rgba.insert(rgba.end(), {r, g, b, a});
    const std::vector<uint8_t> png = SkinUI::Imaging::EncodePngRgba(rgba.data(), width, 1);
    return std::string(png.begin(), png.end());
}

// Gives each test a fresh package with two small images: a.png, opaque and 2 wide, and b.png, half
// transparent and 3 wide. Because the file is written again in each SetUp, a test may replace it
// without affecting the next.
class ImageCache : public pkgtest::PackageSettings {
protected:
    void SetUp() override {
        // The base class prepares the package settings first. Run later, it could undo the package
        // chosen below.
        PackageSettings::SetUp();
        // An uncached file package, so that a test can rewrite it between loads.
        ASSERT_TRUE(WriteFile("cache_pkg.zip", BuildZip({{"bk/a.png", Png(255, 0, 0, 255, 2), 8},
                                                         {"bk/b.png", Png(0, 0, 255, 128, 3), 8}})
                                                   .bytes));
        CPaintManagerUI::SetResourceZip(UITEXT("cache_pkg.zip"), false);
    }
};

TEST_F(ImageCache, AddGetAndTheCachedRecord) {
    CPaintManagerUI pm;
    const tagTImageInfo* a = pm.AddImage(UITEXT("bk\\a.png"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->cxImage, 2);
    EXPECT_FALSE(a->bHasAlpha);
    EXPECT_EQ(pm.GetImage(UITEXT("bk\\a.png")), a);
    EXPECT_EQ(pm.GetImageEx(UITEXT("bk\\a.png")), a);
    EXPECT_EQ(pm.AddImage(UITEXT("bk\\a.png")), a) << "a cached name gives the cached record";
    // GetImage matches the exact name and does not load, so another spelling misses until it has
    // itself been passed to a loading call.
    EXPECT_EQ(pm.GetImage(UITEXT("bk/a.png")), nullptr) << "cache keys are the names as written";

    // A mask colour goes into the record, which is why a later request with another mask cannot be
    // served from an unmasked one.
    const tagTImageInfo* masked = pm.GetImageEx(UITEXT("bk/b.png"), NULL, 0xFF00FF00);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->dwMaskColor, 0xFF00FF00u);
    EXPECT_TRUE(masked->bHasAlpha);
    EXPECT_TRUE(masked->sResourceType.IsEmpty());

    EXPECT_EQ(pm.GetImageEx(UITEXT("bk/missing.png")), nullptr);
    EXPECT_EQ(pm.GetImage(UITEXT("bk/missing.png")), nullptr) << "failures are not cached";
    // With a resource type the name stands for a numeric resource id, so a path is refused before
    // any resource is searched for.
    EXPECT_EQ(pm.AddImage(UITEXT("bk/a.png"), UITEXT("PNG"), 0), nullptr) << "typed names start with a digit";
    EXPECT_EQ(pm.AddImage(nullptr), nullptr);
}

TEST_F(ImageCache, ACachedNameIsNotReadOrDecodedAgain) {
    CPaintManagerUI pm;
    const tagTImageInfo* a = pm.AddImage(UITEXT("bk\\a.png"));
    ASSERT_NE(a, nullptr);
    // A running total of what the archive reader has unpacked. If it stands still over a hundred
    // calls, the package entry was not unpacked again.
    const unsigned long long before = SkinUI::GetArchiveBytesProduced();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(pm.AddImage(UITEXT("bk\\a.png")), a);
    EXPECT_EQ(SkinUI::GetArchiveBytesProduced(), before);
}

// Four bytes per pixel. The width is widened to 64 bits before multiplying, so a large image
// cannot overflow int. A null record counts as 0, which lets callers pass the result of a load
// that may have failed.
unsigned long long DecodedBytesOf(const tagTImageInfo* image) {
    return image != nullptr ? static_cast<unsigned long long>(image->cxImage) * image->cyImage * 4 : 0;
}

// Names that the loader resolves to one file share one decoded record; each name still finds it under
// the name as given. Package entries match ignoring ASCII case and slash direction; plain files also
// through "." and ".." segments.
TEST_F(ImageCache, SpellingsOfOneFileShareOneRecord) {
    struct Case {
        bool package;
        std::vector<const char*> same;  // all one record
        std::vector<const char*> other; // each a record (or a failure) of its own
    };
    ASSERT_TRUE(WriteFile("alias.png", Png(0, 255, 0, 255, 4)));
    std::error_code error;
    // The error_code form does not throw, and a folder left from an earlier run is fine. The check
    // that counts is is_directory on the next line.
    std::filesystem::create_directories("alias_dir", error);
    ASSERT_TRUE(std::filesystem::is_directory("alias_dir"));
    const Case cases[] = {
        {true, {"bk\\a.png", "bk/a.png", "BK\\A.PNG", "Bk/A.png"}, {"bk//a.png", "./bk/a.png"}},
        {false,
         {"alias.png", "./alias.png", ".\\alias.png", "alias_dir/../alias.png", "alias_dir\\..\\.\\alias.png",
          "alias_dir//..//alias.png"},
         {"alias_dir/alias.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package ? "package" : "files");
        // The second case needs names to resolve to plain files, so the package set up by the
        // fixture is dropped first.
        if (!c.package)
            PackageSettings::Reset();
        CPaintManagerUI pm;
        const tagTImageInfo* first = pm.AddImage(W(c.same[0]).c_str());
        ASSERT_NE(first, nullptr);
        const unsigned long long bytes = pm.GetImageCacheBytes();
        EXPECT_EQ(bytes, static_cast<unsigned long long>(first->cxImage) * first->cyImage * 4);
        // The order inside the loop matters: GetImageEx resolves the spelling and records the
        // name, and only after that can GetImage, which matches exact names, find it.
        for (const char* name : c.same) {
            EXPECT_EQ(pm.GetImageEx(W(name).c_str()), first) << name;
            EXPECT_EQ(pm.GetImage(W(name).c_str()), first) << name;
        }
        // Further names for a record add no pixels, so the byte count stays as it was after the
        // first load.
        EXPECT_EQ(pm.GetImageCacheBytes(), bytes);
        for (const char* name : c.other)
            EXPECT_NE(pm.GetImageEx(W(name).c_str()), first) << name;
        // Another mask gives other pixels: a record of its own.
        const tagTImageInfo* masked =
            pm.GetImageEx(W(std::string("x/../") + c.same[0]).c_str(), NULL, 0xFF00FF00);
        // In a package the x/../ spelling is not resolved, so this may be null there; for plain
        // files it is a second record of alias.png. The byte check below allows for both through
        // DecodedBytesOf.
        EXPECT_NE(masked, first);

        // The record lives while any name holds it.
        for (size_t i = 0; i + 1 < c.same.size(); ++i)
            EXPECT_TRUE(pm.RemoveImage(W(c.same[i]).c_str()));
        // One name is left out of the whole list, and it must still reach the same record with its
        // pixels intact.
        EXPECT_EQ(pm.GetImage(W(c.same.back()).c_str()), first);
        EXPECT_EQ(first->cxImage, c.package ? 2 : 4);
        EXPECT_EQ(pm.GetImageCacheBytes(), bytes + DecodedBytesOf(masked));
        EXPECT_TRUE(pm.RemoveImage(W(c.same.back()).c_str()));
        EXPECT_EQ(pm.GetImage(W(c.same.back()).c_str()), nullptr);
        // Loaded again after the last name let go; reload and removal of shared records free each once.
        const tagTImageInfo* again = pm.AddImage(W(c.same[1]).c_str());
        ASSERT_NE(again, nullptr);
        // Two names hold the new record before the reload and the final removal. A loop over names
        // that freed the record for each of them would free it twice.
        EXPECT_EQ(pm.AddImage(W(c.same[2]).c_str()), again);
        pm.ReloadAllImages();
        EXPECT_EQ(pm.GetImage(W(c.same[2]).c_str()), again);
        pm.RemoveAllImages();
        EXPECT_EQ(pm.GetImageCacheBytes(), 0u);
    }
}

// The cache holds at most kMaxImageCacheBytes of decoded pixels; past it an image is refused from its
// header, before it is inflated and decoded. Handed bitmaps count but are not refused.
TEST_F(ImageCache, DecodedBytesAreBoundedPerCache) {
    CPaintManagerUI pm;
    HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, NULL);
    // A record that claims the whole bound.
    const int side = 16384;
    // Chosen so that width * height * 4 comes to the whole bound. The bitmap itself is 1 by 1,
    // because the cache counts the dimensions it is told, so no large allocation is needed.
    const int height = static_cast<int>(CPaintManagerUI::kMaxImageCacheBytes / 4 / side);
    ASSERT_NE(pm.AddImage(UITEXT("full"), bitmap, side, height, false), nullptr);
    EXPECT_EQ(pm.GetImageCacheBytes(), CPaintManagerUI::kMaxImageCacheBytes);
    const unsigned long long before = SkinUI::GetArchiveBytesProduced();
    EXPECT_EQ(pm.GetImageEx(UITEXT("bk\\a.png")), nullptr);
    // The dimensions stand at the start of an image file, so the refusal costs only a small piece
    // of the entry instead of the whole of it.
    EXPECT_LE(SkinUI::GetArchiveBytesProduced() - before, 1024u) << "no more than the head";
    EXPECT_EQ(pm.GetImage(UITEXT("bk\\a.png")), nullptr);
    // Room again once the record goes.
    EXPECT_TRUE(pm.RemoveImage(UITEXT("full")));
    EXPECT_EQ(pm.GetImageCacheBytes(), 0u);
    EXPECT_NE(pm.GetImageEx(UITEXT("bk\\a.png")), nullptr);
    // Only a.png is left in the count: 2 * 1 * 4 = 8 bytes.
    EXPECT_EQ(pm.GetImageCacheBytes(), 8u);
}

TEST_F(ImageCache, NamesPerCacheAreBounded) {
    CPaintManagerUI pm;
    const tagTImageInfo* a = pm.AddImage(UITEXT("bk/a.png"));
    ASSERT_NE(a, nullptr);
    HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, NULL);
    // Starts at 1 because a.png already holds one name. After the loop the cache holds exactly
    // kMaxImageCacheNames.
    for (int i = 1; i < CPaintManagerUI::kMaxImageCacheNames; ++i)
        ASSERT_NE(pm.AddImage(W("handed" + std::to_string(i)).c_str(), bitmap, 1, 1, false), nullptr) << i;
    // Full: another bitmap is not taken, another file is not read, another spelling of a cached file
    // still gives its record without adding the name.
    EXPECT_EQ(pm.AddImage(UITEXT("one more"), bitmap, 1, 1, false), nullptr);
    const unsigned long long before = SkinUI::GetArchiveBytesProduced();
    EXPECT_EQ(pm.GetImageEx(UITEXT("bk/b.png")), nullptr);
    // No archive output at all, so the limit on names is checked before the file is opened for its
    // header.
    EXPECT_EQ(SkinUI::GetArchiveBytesProduced(), before);
    EXPECT_EQ(pm.GetImageEx(UITEXT("BK\\A.PNG")), a);
    EXPECT_EQ(pm.GetImage(UITEXT("BK\\A.PNG")), nullptr);
    // One bitmap under many names: the cache frees each record once, so take it back before that.
    for (int i = 1; i < CPaintManagerUI::kMaxImageCacheNames; ++i) {
        // GetImage returns a const record, so the cast is needed to clear the handle. With hBmp
        // left in place, each record would delete the same bitmap when the cache goes.
        auto* record = const_cast<tagTImageInfo*>(pm.GetImage(W("handed" + std::to_string(i)).c_str()));
        record->hBmp = NULL;
    }
    // With the handle cleared from the records, the bitmap belongs to the test again and is
    // deleted once, here.
    DeleteObject(bitmap);
    EXPECT_TRUE(pm.RemoveImage(UITEXT("handed1")));
    EXPECT_NE(pm.GetImageEx(UITEXT("bk/b.png")), nullptr) << "room again";
}

// A damaged image is read and decoded once per cache, however many names and controls name it (a damaged
// PNG can inflate every row before its Adler-32 fails); the failure counts against the names. Only more
// room, or the cache emptied or reloaded, is worth another try.
TEST_F(ImageCache, AFailedFileIsNotReadOrDecodedAgain) {
    std::string damaged = Png(10, 20, 30, 255, 4000);
    // With the IEND chunk directly after the image data, the last 12 bytes are IEND and the 4
    // before them the CRC of the data. Byte 20 from the end is then the first of the Adler-32
    // bytes. The header stays intact, so the failure appears only once decoding has started.
    damaged[damaged.size() - 20] ^= 0x55; // in the image data: its chunk's CRC fails
    ASSERT_TRUE(
        WriteFile("cache_pkg.zip",
                  BuildZip({{"bk/a.png", Png(255, 0, 0, 255, 2), 8}, {"bk/bad.png", damaged, 8}}).bytes));
    CPaintManagerUI pm;
    // The counter is shared by the whole process and includes earlier tests, so only differences
    // from this start value are compared.
    const unsigned long long decodes = SkinUI::GetImageDecodesStarted();
    EXPECT_EQ(pm.GetImageEx(UITEXT("bk/bad.png")), nullptr);
    EXPECT_EQ(SkinUI::GetImageDecodesStarted(), decodes + 1);
    const unsigned long long inflated = SkinUI::GetArchiveBytesProduced();
    const char* spellings[] = {"bk/bad.png", "bk\\bad.png", "BK/BAD.PNG", "Bk\\Bad.Png"};
    // Goes through both loading calls and four spellings, since the failure has to be remembered
    // for the file and not just for the one name that met it.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(pm.GetImageEx(W(spellings[i % 4]).c_str()), nullptr);
        EXPECT_EQ(pm.AddImage(W(spellings[i % 4]).c_str()), nullptr);
    }
    EXPECT_EQ(SkinUI::GetImageDecodesStarted(), decodes + 1);
    EXPECT_EQ(SkinUI::GetArchiveBytesProduced(), inflated);
    EXPECT_EQ(pm.GetImage(UITEXT("bk/bad.png")), nullptr);
    EXPECT_NE(pm.GetImageEx(UITEXT("bk/a.png")), nullptr) << "other files still load";

    // Emptied or reloaded, the cache tries once more.
    pm.ReloadAllImages();
    EXPECT_EQ(pm.GetImageEx(UITEXT("bk/bad.png")), nullptr);
    EXPECT_EQ(pm.GetImageEx(UITEXT("BK/BAD.PNG")), nullptr);
    // Counted from the start: bad.png once, a.png once, a.png again in the reload, and bad.png
    // once after it. The second spelling of bad.png adds nothing, because the new failure is
    // remembered at once.
    EXPECT_EQ(SkinUI::GetImageDecodesStarted(), decodes + 4) << "a.png loaded and reloaded, bad.png again";
    pm.RemoveAllImages();
    EXPECT_EQ(pm.GetImageEx(UITEXT("bk/bad.png")), nullptr);
    EXPECT_EQ(SkinUI::GetImageDecodesStarted(), decodes + 5);

    // The remembered failure holds a name: with the rest of the names taken, another file is not read.
    HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, NULL);
    // The failure takes the first name and the loop adds kMaxImageCacheNames - 1 more, which fills
    // the cache. A remembered failure must count, or a skin naming endless broken files would grow
    // the list without limit.
    for (int i = 1; i < CPaintManagerUI::kMaxImageCacheNames; ++i)
        ASSERT_NE(pm.AddImage(W("handed" + std::to_string(i)).c_str(), bitmap, 1, 1, false), nullptr) << i;
    EXPECT_EQ(pm.GetImageEx(UITEXT("bk/a.png")), nullptr);
    EXPECT_EQ(SkinUI::GetImageDecodesStarted(), decodes + 5);
    // Takes the shared bitmap back from the records, so that it is deleted once by the test and
    // not by each of them.
    for (int i = 1; i < CPaintManagerUI::kMaxImageCacheNames; ++i)
        const_cast<tagTImageInfo*>(pm.GetImage(W("handed" + std::to_string(i)).c_str()))->hBmp = NULL;
    DeleteObject(bitmap);
}

TEST_F(ImageCache, BitmapsHandedToTheCache) {
    CPaintManagerUI pm;
    // The cast picks the overload that takes a bitmap. A null handle, a zero width or height and a
    // negative one are refused, and the refused bitmap stays usable for the valid call that
    // follows.
    EXPECT_EQ(pm.AddImage(UITEXT("bmp"), (HBITMAP)NULL, 1, 1, false), nullptr);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, NULL);
    EXPECT_EQ(pm.AddImage(UITEXT("bmp"), bitmap, 0, 4, false), nullptr);
    EXPECT_EQ(pm.AddImage(UITEXT("bmp"), bitmap, 4, -1, false), nullptr);
    const tagTImageInfo* image = pm.AddImage(UITEXT("bmp"), bitmap, 4, 4, true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->hBmp, bitmap);
    EXPECT_TRUE(image->bHasAlpha);
    EXPECT_TRUE(image->sResourceType.IsEmpty());
    HBITMAP second = CreateBitmap(2, 2, 1, 32, NULL);
    // A name already in the cache wins over the new bitmap. To replace an image, the name has to
    // be removed first.
    EXPECT_EQ(pm.AddImage(UITEXT("bmp"), second, 2, 2, false), image) << "the cached record stays";
}

TEST_F(ImageCache, RemovalActsOnTheOwnCacheAndBumpsTheVersion) {
    CPaintManagerUI parent, child;
    const tagTImageInfo* inParent = parent.AddImage(UITEXT("bk\\a.png"));
    ASSERT_NE(inParent, nullptr);
    ASSERT_TRUE(child.UseParentResource(&parent));
    // GetImage climbs to the parent and returns the parent's record, but RemoveImage does not
    // climb. A child therefore cannot free an image that other managers may be using.
    EXPECT_EQ(child.GetImage(UITEXT("bk\\a.png")), inParent);
    EXPECT_FALSE(child.RemoveImage(UITEXT("bk\\a.png")));
    // GetImageEx looks in the own cache only, and loads a copy of its own.
    const tagTImageInfo* own = child.GetImageEx(UITEXT("bk\\a.png"));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, inParent);
    EXPECT_EQ(child.GetImage(UITEXT("bk\\a.png")), own);

    // Controls may keep a pointer to a record. The version number changes when records are freed,
    // so a holder can compare it and look the image up again before using the old pointer.
    const unsigned int v0 = child.GetImageCacheVersion();
    EXPECT_TRUE(child.RemoveImage(UITEXT("bk\\a.png")));
    EXPECT_NE(child.GetImageCacheVersion(), v0) << "holders of the freed record must learn of it";
    // With the child's copy gone, the same name reaches the parent's record again.
    EXPECT_EQ(child.GetImage(UITEXT("bk\\a.png")), inParent);
    EXPECT_FALSE(child.RemoveImage(UITEXT("bk\\a.png")));

    ASSERT_NE(child.GetImageEx(UITEXT("bk/b.png")), nullptr);
    ASSERT_NE(child.GetImageEx(UITEXT("bk\\a.png")), nullptr);
    const unsigned int v1 = child.GetImageCacheVersion();
    child.RemoveAllImages();
    EXPECT_NE(child.GetImageCacheVersion(), v1);
    // The emptied cache is usable straight away: the image is loaded anew from the package, 3
    // pixels wide as before.
    EXPECT_EQ(child.GetImageEx(UITEXT("bk/b.png"), NULL, 0)->cxImage, 3);
    EXPECT_EQ(parent.GetImage(UITEXT("bk\\a.png")), inParent);
    EXPECT_TRUE(child.UseParentResource(nullptr));
}

TEST_F(ImageCache, ReloadKeepsRecordsInPlace) {
    CPaintManagerUI pm;
    const tagTImageInfo* a = pm.GetImageEx(UITEXT("bk\\a.png"));
    const tagTImageInfo* b = pm.GetImageEx(UITEXT("bk/b.png"));
    ASSERT_TRUE(a && b);
    // The package changes: a grows to 5 pixels, b disappears.
    ASSERT_TRUE(WriteFile("cache_pkg.zip", BuildZip({{"bk/a.png", Png(1, 2, 3, 128, 5), 8}}).bytes));
    CPaintManagerUI::ReloadSkin(); // this manager has no window: ReloadSkin does not list it
    // The file has changed, but the record keeps its old pixels until this manager is told to
    // reload.
    EXPECT_EQ(a->cxImage, 2);
    pm.ReloadAllImages();
    // The record stays at the same address while its contents change, from 2 pixels to 5, so
    // pointers held elsewhere remain valid across a reload.
    EXPECT_EQ(pm.GetImage(UITEXT("bk\\a.png")), a);
    EXPECT_EQ(a->cxImage, 5);
    EXPECT_TRUE(a->bHasAlpha);
    EXPECT_EQ(pm.GetImage(UITEXT("bk/b.png")), b);
    EXPECT_EQ(b->cxImage, 3) << "a failed reload keeps the old image";
}

// ---- Default attribute lists
// --------------------------------------------------------------------------------

TEST(DefaultAttributes, FirstListStaysAndTheChainIsSearched) {
    CPaintManagerUI parent, child;
    // The first list for an element name is kept and a later one for the same name is ignored, so
    // the order of the calls decides the outcome.
    parent.AddDefaultAttributeList(UITEXT("Button"), UITEXT("width=\"10\""));
    parent.AddDefaultAttributeList(UITEXT("Button"), UITEXT("width=\"20\""));
    EXPECT_TRUE(SkinUI::CUIString(parent.GetDefaultAttributeList(UITEXT("Button"))) ==
                UITEXT("width=\"10\""));
    EXPECT_EQ(parent.GetDefaultAttributeList(UITEXT("button")), nullptr)
        << "element names are case-sensitive";
    ASSERT_TRUE(child.UseParentResource(&parent));
    EXPECT_TRUE(SkinUI::CUIString(child.GetDefaultAttributeList(UITEXT("Button"))) == UITEXT("width=\"10\""));
    // The child can read the parent's list but cannot remove it: removal works on its own lists
    // only.
    EXPECT_FALSE(child.RemoveDefaultAttributeList(UITEXT("Button")));
    child.AddDefaultAttributeList(UITEXT("Label"), UITEXT("a=\"1\""));
    child.AddDefaultAttributeList(UITEXT("Edit"), UITEXT("b=\"2\""));
    // Counts the child's own two lists. The Button list it can see through the parent is not
    // included.
    EXPECT_EQ(child.GetDefaultAttribultes().GetSize(), 2);
    EXPECT_TRUE(child.RemoveDefaultAttributeList(UITEXT("Label")));
    EXPECT_EQ(child.GetDefaultAttributeList(UITEXT("Label")), nullptr);
    child.RemoveAllDefaultAttributeList();
    EXPECT_EQ(child.GetDefaultAttribultes().GetSize(), 0);
    // Clearing the child's lists leaves the parent's in place, so Button is still found through
    // the chain.
    EXPECT_NE(child.GetDefaultAttributeList(UITEXT("Button")), nullptr);
    EXPECT_TRUE(child.UseParentResource(nullptr));
}

} // namespace

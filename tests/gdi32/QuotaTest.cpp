// The per-process quota of GDI objects (our layer only; Windows' default quota is the same 10,000 but
// Wine has none): a program that used it up gets a failure from the call that went past it and from
// nothing else, and its windows still paint, as the DCs and regions of painting are the system's own.
#ifndef _WIN32
#include "platform/common/surface.h"
#include "tests/gdi32/GdiTestSurface.h"

#include <vector>

namespace {

constexpr DWORD kSentinel = 0xdeadbeef;
constexpr size_t kQuota = 10000;

LRESULT CALLBACK quota_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class GdiQuota : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = quota_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = UITEXT("GdiQuotaClass");
        RegisterClassW(&wc);
        window = CreateWindowExW(0, UITEXT("GdiQuotaClass"), UITEXT(""), WS_POPUP | WS_VISIBLE, 0, 0, 8, 4,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        ValidateRect(window, nullptr);
    }
    void TearDown() override {
        for (HGDIOBJ object : made)
            DeleteObject(object);
        DestroyWindow(window);
    }
    // Makes fonts until a creation fails (or far past any quota); returns the failing call's last error.
    DWORD fill_quota() {
        for (size_t i = 0; i < 70000; ++i) {
            SetLastError(kSentinel);
            HFONT font =
                CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, UITEXT("Sans"));
            if (!font)
                return GetLastError();
            made.push_back(font);
        }
        return kSentinel;
    }

    HWND window = nullptr;
    std::vector<HGDIOBJ> made;
};

TEST_F(GdiQuota, Full_FailsOnlyNewObjectsOfTheProgram) {
    EXPECT_EQ(fill_quota(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_LE(made.size(), kQuota);
    EXPECT_GT(made.size(), kQuota - 100) << "the test's other objects are few";

    // Every kind of new object fails the same way.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    struct Creation {
        const char* call;
        HGDIOBJ (*make)(const BITMAPINFO*, void**);
    } creations[] = {
        {"CreateSolidBrush", [](const BITMAPINFO*, void**) -> HGDIOBJ { return CreateSolidBrush(0); }},
        {"CreatePen", [](const BITMAPINFO*, void**) -> HGDIOBJ { return CreatePen(PS_SOLID, 1, 0); }},
        {"CreateRectRgn", [](const BITMAPINFO*, void**) -> HGDIOBJ { return CreateRectRgn(0, 0, 1, 1); }},
        {"CreateCompatibleDC",
         [](const BITMAPINFO*, void**) -> HGDIOBJ { return CreateCompatibleDC(nullptr); }},
        {"CreateDIBSection",
         [](const BITMAPINFO* i, void** b) -> HGDIOBJ {
             return CreateDIBSection(nullptr, i, DIB_RGB_COLORS, b, nullptr, 0);
         }},
    };
    for (const Creation& c : creations) {
        SetLastError(kSentinel);
        HGDIOBJ object = c.make(&info, &bits);
        EXPECT_EQ(object, nullptr) << c.call;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY)) << c.call;
        if (object)
            DeleteObject(object);
    }

    // What exists keeps working: stock objects come, and the fonts select and describe themselves.
    EXPECT_NE(GetStockObject(DEFAULT_GUI_FONT), nullptr);
    LOGFONTW logfont{};
    EXPECT_EQ(GetObjectW(made.back(), sizeof logfont, &logfont), int(sizeof logfont));

    // One deleted object makes room for one new one.
    ASSERT_TRUE(DeleteObject(made.back()));
    made.pop_back();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_NE(brush, nullptr);
    EXPECT_EQ(CreateSolidBrush(RGB(1, 2, 3)), nullptr);
    DeleteObject(brush);
}

TEST_F(GdiQuota, Full_WindowsStillPaint) {
    EXPECT_EQ(fill_quota(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    ASSERT_TRUE(InvalidateRect(window, nullptr, FALSE));
    HRGN update = nullptr;
    {
        // The update region is the program's object, made before the quota filled.
        ASSERT_TRUE(DeleteObject(made.back()));
        made.pop_back();
        update = CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(update, nullptr);
        EXPECT_EQ(GetUpdateRgn(window, update, FALSE), SIMPLEREGION);
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    ASSERT_NE(dc, nullptr);
    EXPECT_NE(SelectObject(dc, made.front()), nullptr);
    RECT left{0, 0, 4, 4};
    EXPECT_TRUE(FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    EndPaint(window, &ps);

    HDC windowDc = GetDC(window);
    ASSERT_NE(windowDc, nullptr);
    RECT right{4, 0, 8, 4};
    SetDCBrushColor(windowDc, RGB(0, 0, 255));
    EXPECT_TRUE(FillRect(windowDc, &right, static_cast<HBRUSH>(GetStockObject(DC_BRUSH))));
    ReleaseDC(window, windowDc);
    DeleteObject(update);

    skinwin32::Surface* surface = skinwin32::user_window_surface(window);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->pixels, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(surface->pixels[y * surface->stride + x], x < 4 ? 0x00FFFFFFu : 0x000000FFu)
                << x << "," << y;
}

} // namespace
#endif

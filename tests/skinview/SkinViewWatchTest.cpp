// skinview --watch on the X display of a private Xvfb: every saved change to the skin folder rebuilds
// the skin and repaints it, however the editor saves; a save that does not build keeps the last good
// skin up; a folder moved to the skin's path is watched in place of the one moved away, and both are
// told. The test waits for the line the viewer prints after each rebuild, with a bound.
#include "support/ChildProcess.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kBoundMs = 20000;

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The next line must start with `start`.
::testing::AssertionResult NextLineStarts(e2e::ChildProcess& child, const std::string& start) {
    std::string line;
    if (!child.ReadLine(kBoundMs, &line))
        return ::testing::AssertionFailure()
               << "no line within " << kBoundMs << " ms; waited for \"" << start << "\"";
    if (line.compare(0, start.size(), start) != 0)
        return ::testing::AssertionFailure() << "\"" << line << "\", waited for \"" << start << "\"";
    return ::testing::AssertionSuccess();
}

TEST(SkinViewWatch, RebuildsOnEverySavedChangeAndKeepsTheLastGoodSkin) {
    XvfbServer server;
    ASSERT_TRUE(server.start());
    setenv("DISPLAY", server.display().c_str(), 1);

    const fs::path skin = fs::path(SCRATCH_DIR) / "watch" / "skin";
    const fs::path aside = fs::path(SCRATCH_DIR) / "watch" / "aside";
    fs::remove_all(skin.parent_path());
    fs::create_directories(aside);
    fs::copy(SKIN_FOLDER, skin, fs::copy_options::recursive);
    const fs::path layout = skin / "LoadingWnd.xml";
    const std::string good = Read(layout);
    std::string renamed = good;
    renamed.replace(renamed.find("游戏租号启动中..."), std::string("游戏租号启动中...").size(),
                    "Starting...");

    e2e::ChildProcess viewer;
    ASSERT_TRUE(viewer.StartReadingOutput(SKINVIEW_EXE, {skin.string(), "--watch"}));
    ASSERT_TRUE(NextLineStarts(viewer, "skinview: showing " + skin.string()));

    const std::string rebuilt = "skinview: rebuilt in ";
    const std::string kept = "skinview: the skin does not build; still showing the last one that did";
    const std::string gone = "skinview: " + skin.string() + " is gone";
    const std::string back = "skinview: " + skin.string() + " is there again";
    fs::copy(SKIN_FOLDER, aside / "next", fs::copy_options::recursive);
    struct Edit {
        const char* what;
        std::function<void()> save;
        std::vector<std::string> lines; // how the lines printed next start
    };
    const Edit edits[] = {
        {"layout written in place", [&] { Write(layout, renamed); }, {rebuilt}},
        {"layout saved as a temporary file renamed over it",
         [&] {
             Write(skin / ".LoadingWnd.xml.swp", good);
             fs::rename(skin / ".LoadingWnd.xml.swp", layout);
         },
         {rebuilt}},
        {"a new image in a folder of the skin",
         [&] { fs::copy_file(skin / "bk" / "loading.png", skin / "bk" / "new.png"); },
         {rebuilt}},
        {"a broken layout", [&] { Write(layout, "<Window size=\"410,280\">\n<Label text=\"\n"); }, {kept}},
        {"the layout mended", [&] { Write(layout, good); }, {rebuilt}},
        {"a folder moved in",
         [&] {
             fs::create_directories(aside / "extra");
             Write(aside / "extra" / "a.txt", "a");
             fs::rename(aside / "extra", skin / "extra");
         },
         {rebuilt}},
        {"a file saved in the folder moved in", [&] { Write(skin / "extra" / "a.txt", "b"); }, {rebuilt}},
        // The skin is read by its path: the folder moved away is no longer watched, the one moved to
        // its place is.
        {"the skin folder moved away", [&] { fs::rename(skin, aside / "moved"); }, {gone}},
        {"another folder moved to its place", [&] { fs::rename(aside / "next", skin); }, {back, rebuilt}},
        {"the layout of that folder written", [&] { Write(layout, renamed); }, {rebuilt}},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.save();
        for (const std::string& line : edit.lines)
            ASSERT_TRUE(NextLineStarts(viewer, line));
        EXPECT_TRUE(viewer.Running());
    }
}

} // namespace

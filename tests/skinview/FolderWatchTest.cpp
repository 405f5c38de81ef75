// skinview's folder watch follows the skin folder's path: when the folder there is moved away, removed,
// replaced by another or reached through a symlink that is swapped, saves in the folder the path names now
// count and saves in the old one do not, and each such change is told in a line. inotify queues an event
// before the call that caused it returns, so every look here answers for everything done before it.
#include "tools/skinview/Host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The temporary stream is destroyed at the end of the statement, so the file is written and closed
// before the call returns. The folder must exist already, since a stream creates only the file.
void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// One action and what the watch must answer right after it. Steps of a scenario run in order on
// the same folders, each starting from what the one before left.
struct Step {
    const char* what;
    std::function<void()> act;
    // A folder that goes missing is told in a notice but is no change: "moved away" expects false
    // together with the "is gone" line.
    bool changed;
    std::string notice; // found in the one line told; empty: no line
};

struct Scenario {
    const char* what;
    bool throughLink; // the watched path is a symlink to folder "a"
    std::vector<Step> steps;
};

TEST(FolderWatch, FollowsTheFoldersPath) {
    const fs::path root = fs::path(SCRATCH_DIR) / "folderwatch";
    const fs::path skin = root / "skin", link = root / "link";
    const fs::path a = root / "a", b = root / "b", old = root / "old", fresh = root / "fresh";
    const std::string gone = "is gone", back = "is there again", replaced = "was replaced";

    // The actions capture the paths above by reference and run only in the loop below, so those
    // paths must outlive this table.
    const Scenario scenarios[] = {
        {"moved away, then another made at its path",
         false,
         {
             {"moved away", [&] { fs::rename(skin, old); }, false, gone},
             {"a save in the folder moved away", [&] { Write(old / "a.txt", "1"); }, false, ""},
             {"another made there", [&] { fs::create_directories(skin); }, true, back},
             {"a save in the folder moved away", [&] { Write(old / "a.txt", "2"); }, false, ""},
             {"a save in the folder there", [&] { Write(skin / "a.txt", "3"); }, true, ""},
         }},
        {"moved away and replaced between two looks",
         false,
         {
             {"replaced",
              [&] {
                  // Both renames belong to one step, so the watch is not asked while the path is
                  // empty and must tell one "was replaced" line instead of "is gone" and "is there
                  // again".
                  fs::rename(skin, old);
                  fs::rename(fresh, skin);
              },
              true, replaced},
             {"a save in the folder moved away", [&] { Write(old / "sub" / "a.txt", "1"); }, false, ""},
             {"a save in the folder there", [&] { Write(skin / "a.txt", "2"); }, true, ""},
             {"a save in a folder inside it", [&] { Write(skin / "sub" / "a.txt", "3"); }, true, ""},
         }},
        {"removed and restored",
         false,
         {
             {"removed", [&] { fs::remove_all(skin); }, false, gone},
             {"restored", [&] { fs::copy(fresh, skin, fs::copy_options::recursive); }, true, back},
             {"a save in the folder", [&] { Write(skin / "a.txt", "1"); }, true, ""},
             {"a save in a folder inside it", [&] { Write(skin / "sub" / "a.txt", "2"); }, true, ""},
             {"removed again", [&] { fs::remove_all(skin); }, false, gone},
             {"restored again", [&] { fs::create_directories(skin); }, true, back},
         }},
        {"a symlink swapped",
         true,
         {
             {"swapped",
              [&] {
                  // Creating a symlink fails where one exists, so the new one is made under
                  // another name and renamed over the old. The watched path thus names a folder
                  // throughout.
                  fs::create_directory_symlink(b, root / "link.new");
                  fs::rename(root / "link.new", link);
              },
              true, replaced},
             {"a save in the folder it named before", [&] { Write(a / "a.txt", "1"); }, false, ""},
             {"a save in the folder it names now", [&] { Write(b / "a.txt", "2"); }, true, ""},
             {"a save in a folder inside that", [&] { Write(b / "sub" / "a.txt", "3"); }, true, ""},
         }},
        {"what is not the folder",
         false,
         {
             {"a file beside it", [&] { Write(root / "beside.txt", "1"); }, false, ""},
             {"a folder inside it moved out", [&] { fs::rename(skin / "sub", root / "out"); }, true, ""},
             {"a save in the folder moved out", [&] { Write(root / "out" / "a.txt", "2"); }, false, ""},
             {"the folder moved away and back",
              [&] {
                  // The same folder ends up at the path, so the step expects a change but no line;
                  // the save after it shows that the folder is still followed.
                  fs::rename(skin, old);
                  fs::rename(old, skin);
              },
              true, ""},
             {"a save in it", [&] { Write(skin / "a.txt", "3"); }, true, ""},
         }},
    };

    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        // The scenarios move and delete these folders, so each starts from an empty root. "old"
        // and "out" are not created, which leaves them free as rename targets.
        fs::remove_all(root);
        for (const fs::path& folder : {skin, a, b, fresh})
            fs::create_directories(folder / "sub");
        const fs::path watched = scenario.throughLink ? link : skin;
        if (scenario.throughLink)
            fs::create_directory_symlink(a, link);

        std::string error;
        std::unique_ptr<skinview::FolderWatch> watch = skinview::WatchFolder(watched.string(), &error);
        ASSERT_NE(watch, nullptr) << error;
        EXPECT_FALSE(watch->Changed());
        for (const Step& step : scenario.steps) {
            SCOPED_TRACE(step.what);
            step.act();
            // A change is reported once: a step expecting false right after one expecting true
            // fails if the earlier change is still pending.
            EXPECT_EQ(watch->Changed(), step.changed);
            const std::vector<std::string> notices = watch->TakeNotices();
            if (step.notice.empty()) {
                // The message is evaluated only when the expectation fails, so front() is not
                // reached on an empty vector.
                EXPECT_TRUE(notices.empty()) << notices.front();
            } else {
                EXPECT_EQ(notices.size(), 1u);
                for (const std::string& notice : notices) {
                    // Searching backwards from position 0 matches only at the start, so the line
                    // must begin with the watched path, which for a symlink is the link's own and
                    // not its target's.
                    EXPECT_EQ(notice.rfind(watched.string(), 0), 0u) << notice;
                    EXPECT_NE(notice.find(step.notice), std::string::npos) << notice;
                }
            }
        }
    }
}

} // namespace

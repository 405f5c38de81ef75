// The face a description gets is fontconfig's choice on every start, whether or not a match persisted by an
// earlier start is there: each step below changes the font set or the configuration of a private fontconfig
// setup, then starts a process twice (the second start finds the first one's persisted match).
#ifndef _WIN32
#include "gdi32_text/TextSurface.h"
#include "platform/common/freetype_font.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kWqy[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const WCHAR kTestFace[] = UITEXT("Splash Test Face"); // installed nowhere: the sans-serif alias decides

std::string utf8_of(const WCHAR* s) {
    std::string out;
    for (; *s; ++s)
        out.push_back(*s < 0x80 ? char(*s) : '?');
    return out;
}

// What a started process reports: the face, whether it read fontconfig's configuration, and the width of
// an ideograph (one em from a face that has it).
TEST(FontMatchChild, Report) {
    if (!std::getenv("FONT_MATCH_CHILD"))
        GTEST_SKIP() << "started by FontMatch.* only";
    TextSurface s(8, 8);
    s.use_font(kTestFace, -16);
    WCHAR face[LF_FACESIZE] = {};
    GetTextFaceW(s.dc, LF_FACESIZE, face);
    bool before_fallback = skinwin32::ft_fontconfig_loaded();
    int ideograph = s.extent(UITEXT("游")).cx;
    std::fprintf(stderr, "face=%s fontconfig=%d ideograph=%d\n", utf8_of(face).c_str(),
                 before_fallback ? 1 : 0, ideograph);
}

// A run that makes fonts of many descriptions: how many of them found the match file written anew (the
// file is removed after each one to tell).
TEST(FontMatchChild, ManyDescriptions) {
    if (!std::getenv("FONT_MATCH_CHILD"))
        GTEST_SKIP() << "started by FontMatch.* only";
    const std::string file = std::string(std::getenv("XDG_CACHE_HOME")) + "/skinwin32/font-match";
    TextSurface s(8, 8);
    int written = 0;
    // The last one is the description FontMatchChild.Report asks for.
    for (int size = -56; size <= -16; ++size) {
        s.use_font(kTestFace, size);
        s.extent(UITEXT("x"));
        if (unlink(file.c_str()) == 0)
            ++written;
    }
    std::fprintf(stderr, "written=%d\n", written);
}

class FontMatch : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(kDejaVu, R_OK) != 0 || access(kWqy, R_OK) != 0)
            GTEST_SKIP() << "needs DejaVu Sans and WenQuanYi Micro Hei";
        char dir[] = "/tmp/font-match-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        root = dir;
        for (const char* sub : {"/fonts", "/fonts2", "/home", "/xdg", "/runtime"})
            ASSERT_EQ(0, mkdir((root + sub).c_str(), 0700));
        char exe[4096];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        ASSERT_GT(n, 0);
        self.assign(exe, size_t(n));
    }
    void TearDown() override {
        if (!root.empty())
            std::system(("rm -rf '" + root + "'").c_str());
    }

    // A configuration with one font folder whose sans-serif prefers the families in this order.
    void write_config(const std::string& name, const std::string& fonts, const char* first,
                      const char* second) {
        std::ofstream f(root + "/" + name, std::ios::trunc);
        f << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << root << "/" << fonts
          << "</dir>\n  <cachedir>" << root
          << "/fccache</cachedir>\n  <alias binding=\"strong\"><family>sans-serif</family><prefer>"
          << "<family>" << first << "</family><family>" << second
          << "</family></prefer></alias>\n</fontconfig>\n";
        f.close();
        touch_later(root + "/" + name);
    }
    void install(const std::string& fonts, const char* file) {
        std::string link =
            root + "/" + fonts + "/" + std::string(file).substr(std::string(file).rfind('/') + 1);
        ASSERT_EQ(0, symlink(file, link.c_str()));
        touch_later(root + "/" + fonts);
    }
    void remove_font(const std::string& fonts, const char* file) {
        std::string link =
            root + "/" + fonts + "/" + std::string(file).substr(std::string(file).rfind('/') + 1);
        ASSERT_EQ(0, unlink(link.c_str()));
        touch_later(root + "/" + fonts);
    }
    // File times come from a coarse clock: two changes within one tick would look like none, to fontconfig's
    // own cache as much as to ours. Each change moves the time a second past every earlier one.
    void touch_later(const std::string& path) {
        ++clock;
        timespec times[2] = {{1700000000 + clock, 0}, {1700000000 + clock, 0}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
    }

    // Starts the child test with the configuration and returns its report line, which begins with `report`.
    std::string start(const std::string& config, const char* child_test = "FontMatchChild.Report",
                      const char* report = "face=") {
        e2e::ChildProcess child;
        std::string err = root + "/child.err";
        // The child's own test output would only clutter this one's; its report comes on standard error.
        std::vector<std::string> args = {"-c",
                                         "exec /usr/bin/env \"$@\" >/dev/null",
                                         "sh",
                                         "-i",
                                         "FONTCONFIG_FILE=" + root + "/" + config,
                                         "HOME=" + root + "/home",
                                         "XDG_CACHE_HOME=" + root + "/xdg",
                                         "SKINWIN32_RUNTIME_DIR=" + root + "/runtime",
                                         "SKINWIN32_BACKEND=headless",
                                         "LANG=C",
                                         "FONT_MATCH_CHILD=1",
                                         self,
                                         std::string("--gtest_filter=") + child_test};
        if (!child.Start("/bin/sh", args, err))
            return "not started";
        int code = -1;
        if (!child.Wait(60000, &code))
            return "did not end";
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        std::string all = text.str();
        size_t at = all.find(report);
        if (code != 0 || at == std::string::npos)
            return "failed: " + all;
        return all.substr(at, all.find('\n', at) - at);
    }
    std::string cache_file() const { return root + "/xdg/skinwin32/font-match"; }

    std::string root, self;
    int clock = 0;
};

// Without a face that has it, the ideograph is DejaVu's missing-glyph box.
const char kDejaVuAloneCold[] = "face=DejaVu Sans fontconfig=1 ideograph=10";
const char kDejaVuAloneWarm[] = "face=DejaVu Sans fontconfig=0 ideograph=10";
const char kDejaVuCold[] = "face=DejaVu Sans fontconfig=1 ideograph=16";
const char kDejaVuWarm[] = "face=DejaVu Sans fontconfig=0 ideograph=16"; // the ideograph is a late fallback
const char kWqyCold[] = "face=WenQuanYi Micro Hei fontconfig=1 ideograph=16";
const char kWqyWarm[] = "face=WenQuanYi Micro Hei fontconfig=0 ideograph=16";

TEST_F(FontMatch, ChoiceFollowsFontsAndConfiguration_WithThePersistedMatchPresent) {
    write_config("fonts.conf", "fonts", "WenQuanYi Micro Hei", "DejaVu Sans");
    install("fonts", kDejaVu);
    install("fonts2", kDejaVu);
    write_config("other.conf", "fonts2", "DejaVu Sans", "WenQuanYi Micro Hei");

    struct Step {
        const char* what;
        std::function<void()> change;
        const char* config;
        const char* cold; // the first start after the change
        const char* warm; // the start after that
    };
    const Step steps[] = {
        {"only DejaVu installed", [] {}, "fonts.conf", kDejaVuAloneCold, kDejaVuAloneWarm},
        {"the preferred face installed", [&] { install("fonts", kWqy); }, "fonts.conf", kWqyCold, kWqyWarm},
        {"the configuration rewritten in place",
         [&] { write_config("fonts.conf", "fonts", "DejaVu Sans", "WenQuanYi Micro Hei"); }, "fonts.conf",
         kDejaVuCold, kDejaVuWarm},
        {"the chosen face removed", [&] { remove_font("fonts", kDejaVu); }, "fonts.conf", kWqyCold, kWqyWarm},
        {"another configuration file naming a folder with DejaVu alone", [] {}, "other.conf",
         kDejaVuAloneCold, kDejaVuAloneWarm},
        {"back to the first configuration", [] {}, "fonts.conf", kWqyCold, kWqyWarm},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(step.cold, start(step.config));
        EXPECT_EQ(step.warm, start(step.config));
    }
}

// The cache folder is writable by other programs: whatever it holds, the answer is fontconfig's, and the
// next start has a sound persisted match again.
TEST_F(FontMatch, DamagedOrForgedFile_FallsBackToFontconfig) {
    write_config("fonts.conf", "fonts", "WenQuanYi Micro Hei", "DejaVu Sans");
    install("fonts", kWqy);
    ASSERT_EQ(kWqyCold, start("fonts.conf"));
    std::ifstream in(cache_file());
    std::stringstream text;
    text << in.rdbuf();
    const std::string good = text.str();
    ASSERT_FALSE(good.empty());
    // A record naming a file that is no font, with that file's true identity: only opening it can tell.
    auto forge = [&](const std::string& victim) {
        std::string forged = good;
        size_t at = forged.find("\nface ") + 1;
        std::string line = forged.substr(at, forged.find('\n', at) - at);
        std::vector<std::string> w;
        for (size_t i = 0, sp; i <= line.size(); i = sp + 1) {
            sp = std::min(line.find(' ', i), line.size());
            w.push_back(line.substr(i, sp - i));
        }
        struct stat st;
        if (w.size() != 13 || stat(victim.c_str(), &st) != 0) {
            ADD_FAILURE() << "cannot forge a record for " << victim;
            return good;
        }
        w[2] = std::to_string(st.st_dev), w[3] = std::to_string(st.st_ino), w[4] = std::to_string(st.st_size);
        w[5] = std::to_string(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
        w[6] = std::to_string(st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec);
        w[11].clear();
        for (unsigned char c : victim)
            w[11] += "0123456789abcdef"[c >> 4], w[11] += "0123456789abcdef"[c & 15];
        std::string rebuilt;
        for (const std::string& word : w)
            rebuilt += (rebuilt.empty() ? "" : " ") + word;
        forged.replace(at, line.size(), rebuilt);
        return forged;
    };
    // Opening a FIFO waits for a writer, for ever when none comes. It is made in a folder the persisted
    // matches do not depend on, so that they still count.
    const std::string fifo = root + "/home/face.fifo";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const struct {
        const char* what;
        std::string bytes;
        bool is_fifo = false; // the match file is a FIFO instead
    } files[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"no final newline", good.substr(0, good.size() - 1)},
        {"other version", "skinwin32 font-match 9\n" + good.substr(good.find('\n') + 1)},
        {"odd hex", good + "face abc 1 2 3 4 5 0 80 0 0 2f 41\n"},
        {"huge numbers", good + "face 00 99999999999999999999999 2 3 4 5 0 80 0 0 2f 41\n"},
        {"negative index", good + "face 00 1 2 3 4 5 -1 80 0 0 2f 41\n"},
        {"relative face file", good + "face 00 1 2 3 4 5 0 80 0 0 6162 41\n"},
        {"binary garbage", std::string("\0\xff\n\xfe face \n\n", 12)},
        {"face file that is no font", forge(root + "/fonts.conf")},
        {"face file that is a FIFO", forge(fifo)},
        {"megabytes of lines", good + std::string(1 << 20, '\n')},
        {"a FIFO", "", true},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        if (f.is_fifo) {
            ASSERT_EQ(0, unlink(cache_file().c_str()));
            ASSERT_EQ(0, mkfifo(cache_file().c_str(), 0600));
        } else {
            std::ofstream out(cache_file(), std::ios::binary | std::ios::trunc);
            out << f.bytes;
        }
        EXPECT_EQ(kWqyCold, start("fonts.conf"));
        EXPECT_EQ(kWqyWarm, start("fonts.conf"));
    }
}

// The match file is written for the first new description of a run, and for the rest once, at its end.
TEST_F(FontMatch, TheMatchFileIsWrittenOnceForTheFirstDescriptionAndOnceAtTheEnd) {
    write_config("fonts.conf", "fonts", "WenQuanYi Micro Hei", "DejaVu Sans");
    install("fonts", kWqy);
    EXPECT_EQ("written=1", start("fonts.conf", "FontMatchChild.ManyDescriptions", "written="));
    // The last description came long after the first, and was kept all the same.
    EXPECT_EQ(kWqyWarm, start("fonts.conf"));
}

} // namespace
#endif

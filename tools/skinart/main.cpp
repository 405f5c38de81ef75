// skinart <resources-folder>: writes the splash artwork (skin/bk/loading.png, skin/bk/loading1.gif) and
// the application icon (app.ico) into the folder. The same program always writes the same bytes.
// skinart --version prints the version.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "art.h"
#include "imaging/PngFile.h"

#include <skinui_version.h>

namespace {

bool write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    // A resources folder named "--version" is given as ./--version.
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("skinart %s\n", SKINUI_VERSION);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: skinart <resources-folder>\n"
                             "       skinart --version\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    skinart::Rgba8 panel = skinart::draw_panel();
    std::vector<uint8_t> png = SkinUI::Imaging::EncodePngRgba(panel.pixels.data(), panel.width, panel.height);
    std::vector<uint8_t> gif = skinart::gif_encode(skinart::draw_strip(panel));
    std::vector<uint8_t> ico =
        skinart::ico_encode({skinart::draw_icon(16), skinart::draw_icon(32), skinart::draw_icon(48)});
    if (png.empty() || gif.empty() || ico.empty()) {
        std::fprintf(stderr, "skinart: could not encode the artwork\n");
        return 1;
    }
    if (!write_file(root / "skin" / "bk" / "loading.png", png) ||
        !write_file(root / "skin" / "bk" / "loading1.gif", gif) || !write_file(root / "app.ico", ico)) {
        std::fprintf(stderr, "skinart: could not write into %s\n", root.string().c_str());
        return 1;
    }
    return 0;
}

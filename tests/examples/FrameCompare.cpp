// framecompare <actual.png> <golden.png> <channel tolerance> <most differing pixels, per mille>
// Compares a program's frame with its golden picture, channel by channel (alpha included). A pixel
// differs when one of its channels is further off than the tolerance; the pictures match when they have
// the same size and at most the given share of pixels differ. Prints one line; exit 0 for a match, 1 for
// a mismatch, 2 for a picture that cannot be read or bad arguments.
#include "imaging/PngFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

bool Load(const char* path, Picture& picture) {
    return SkinUI::Imaging::ReadPngPixels(path, &picture.width, &picture.height, &picture.pixels);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: framecompare <actual.png> <golden.png> <channel tolerance> <per mille>\n");
        return 2;
    }
    const int tolerance = std::atoi(argv[3]);
    const long perMille = std::atol(argv[4]);
    Picture actual, golden;
    for (auto [path, picture] : {std::pair{argv[1], &actual}, std::pair{argv[2], &golden}}) {
        if (!Load(path, *picture)) {
            std::printf("%s: not a readable picture\n", path);
            return 2;
        }
    }
    if (actual.width != golden.width || actual.height != golden.height) {
        std::printf("size %dx%d, golden %dx%d\n", actual.width, actual.height, golden.width, golden.height);
        return 1;
    }
    const long count = static_cast<long>(actual.width) * actual.height;
    long differing = 0;
    int worst = 0;
    for (long i = 0; i < count; ++i) {
        int off = 0;
        for (int shift = 0; shift < 32; shift += 8)
            off = std::max(off, std::abs(static_cast<int>((actual.pixels[i] >> shift) & 0xFF) -
                                         static_cast<int>((golden.pixels[i] >> shift) & 0xFF)));
        worst = std::max(worst, off);
        differing += off > tolerance;
    }
    const bool match = differing * 1000 <= perMille * count;
    std::printf("%dx%d: %ld of %ld pixels off by more than %d (largest difference %d): %s\n", actual.width,
                actual.height, differing, count, tolerance, worst, match ? "match" : "MISMATCH");
    return match ? 0 : 1;
}

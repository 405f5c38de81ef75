// framecompare <actual.png> <golden.png> <channel tolerance> <most differing pixels, per mille>
// Compares a program's frame with its golden picture, channel by channel (alpha included). A pixel
// differs when one of its channels is further off than the tolerance; the pictures match when they have
// the same size and at most the given share of pixels differ. Prints one line; exit 0 for a match, 1 for
// a mismatch, 2 for a picture that cannot be read or bad arguments.
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
};

bool Load(const char* path, Picture& picture) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    if (bytes.empty())
        return false;
    int channels = 0;
    picture.pixels.reset(stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &picture.width,
                                               &picture.height, &channels, 4));
    return picture.pixels != nullptr;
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
        for (int c = 0; c < 4; ++c)
            off = std::max(off, std::abs(actual.pixels.get()[i * 4 + c] - golden.pixels.get()[i * 4 + c]));
        worst = std::max(worst, off);
        differing += off > tolerance;
    }
    const bool match = differing * 1000 <= perMille * count;
    std::printf("%dx%d: %ld of %ld pixels off by more than %d (largest difference %d): %s\n", actual.width,
                actual.height, differing, count, tolerance, worst, match ? "match" : "MISMATCH");
    return match ? 0 : 1;
}

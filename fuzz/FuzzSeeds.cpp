// Writes a fuzz target's seed corpus when asked through the environment.
#include "fuzz/FuzzSeeds.h"

#include <cstdio>
#include <cstdlib>

namespace SkinFuzz {

// Writes each seed to its own file and ends the process, or returns at once when the variable is
// unset or empty. A failure is counted rather than ending the loop, so the remaining seeds are
// still tried.
void WriteSeedsIfAsked(const std::vector<Seed>& seeds) {
    const char* folder = std::getenv("SKINUI_FUZZ_SEEDS");
    if (folder == nullptr || *folder == 0)
        return;
    int failures = 0;
    for (const Seed& seed : seeds) {
        const std::string path = std::string(folder) + "/" + seed.first;
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            std::fprintf(stderr, "cannot write seed %s\n", path.c_str());
            ++failures;
            continue;
        }
        // A short write still falls through to fclose, so the handle is released either way.
        if (std::fwrite(seed.second.data(), 1, seed.second.size(), file) != seed.second.size())
            ++failures;
        if (std::fclose(file) != 0)
            ++failures;
    }
    std::exit(failures == 0 ? 0 : 1);
}

} // namespace SkinFuzz

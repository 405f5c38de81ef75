// Seed corpora made in code: each fuzz target lists a few small inputs, and writes them into the folder
// that SKINUI_FUZZ_SEEDS names before any fuzzing starts.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace SkinFuzz {

using Seed = std::pair<std::string, std::string>; // file name, bytes

// When SKINUI_FUZZ_SEEDS is set: writes the seeds into that folder and ends the process (0 when every
// file was written, 1 otherwise). Otherwise returns and fuzzing proceeds.
void WriteSeedsIfAsked(const std::vector<Seed>& seeds);

} // namespace SkinFuzz

// The fuzz entry over fixed mutations of the splash layout: cut short, bytes flipped, markup characters
// dropped in or taken out. Under the sanitizer builds this proves that damaged skins never read or write
// outside the document.
#include "engine/markup/UIMarkup.h"
#include "markup/LoadingWndBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

// The entry follows libFuzzer's convention, which has no header, so it is declared here by hand.
// The test links only if a definition with C linkage and this signature is built in.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(MarkupMutation, DamagedLayoutsNeverCrashAndAlwaysExplainFailure) {
    const std::vector<uint8_t> original(markup_test::kLoadingWnd,
                                        markup_test::kLoadingWnd + markup_test::kLoadingWndSize);
    static const uint8_t interesting[] = {'<', '>', '/',  '"', '\'', '&',  ';',  '=',  '!',  '?',
                                          '-', ' ', '\t', 0,   0xFF, 0xFE, 0xEF, 0xE6, 0x80, 'a'};
    // The fixed seed gives the same numbers on each run, so a round named in a failure can be
    // replayed by running the test again.
    std::mt19937 random(20261215u);
    // Results lie in 0 to bound - 1. A bound of 0 answers 0 without drawing, which keeps the
    // modulo from dividing by zero.
    auto pick = [&](size_t bound) { return bound == 0 ? size_t(0) : size_t(random() % bound); };
    int failures = 0;
    for (int round = 0; round < 600; ++round) {
        std::vector<uint8_t> bytes = original;
        const int edits = 1 + static_cast<int>(pick(4));
        for (int e = 0; e < edits; ++e) {
            switch (pick(5)) {
            case 0:
                // The + 1 lets the cut fall at the full length, which changes nothing; 0 empties
                // the document, and the later edits must then cope with no bytes.
                bytes.resize(pick(bytes.size() + 1));
                break;
            case 1:
                if (!bytes.empty())
                    bytes[pick(bytes.size())] ^= static_cast<uint8_t>(1u << pick(8));
                break;
            case 2:
                // The + 1 admits end() as a position, so an empty document can still grow.
                bytes.insert(bytes.begin() + static_cast<long>(pick(bytes.size() + 1)),
                             interesting[pick(sizeof interesting)]);
                break;
            case 3:
                if (!bytes.empty()) {
                    const size_t at = pick(bytes.size());
                    // The erased length stays inside the document: with 9 bytes left, pick gives
                    // at most 8 and 8 / 4 + 1 is 3; with 1 byte left it is 1.
                    bytes.erase(bytes.begin() + static_cast<long>(at),
                                bytes.begin() + static_cast<long>(at + pick(bytes.size() - at) / 4 + 1));
                }
                break;
            default:
                if (!bytes.empty())
                    bytes[pick(bytes.size())] = interesting[pick(sizeof interesting)];
                break;
            }
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());

        SkinUI::CMarkup markup;
        std::vector<BYTE> copy(bytes.begin(), bytes.end());
        const bool ok = markup.LoadFromMem(copy.data(), static_cast<DWORD>(copy.size()), 0);
        WCHAR message[100];
        markup.GetLastErrorMessage(message, 100);
        // Message and result must agree: a failed load leaves a text, a successful one leaves
        // none.
        EXPECT_EQ(ok, message[0] == 0) << "round " << round;
        EXPECT_EQ(ok, markup.IsValid()) << "round " << round;
        failures += ok ? 0 : 1;
    }
    // The mutations reach both outcomes, so both paths were walked.
    EXPECT_GT(failures, 0);
    EXPECT_LT(failures, 600);
}

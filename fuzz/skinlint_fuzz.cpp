// Fuzz entry for skinlint: any bytes as a skin package (or an executable carrying one), searched for its
// archive and checked as skinlint checks it, in both output forms.
#include "fuzz/FuzzSeeds.h"
#include "tests/markup/LoadingWndBytes.h"
#include "tests/package/ZipBuilder.h"
#include "tools/skinlint/SkinLint.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Offers the fuzzer a few starting packages, whole and damaged, then lints each input from memory,
// once per output form. libFuzzer calls the initializer once, before the first input. Lint results
// are dropped, so only a crash, hang or sanitizer report shows up.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Copies by iterator range because zip data holds zero bytes, at which a C-string conversion
    // would stop.
    auto text = [](const ziptest::Zip& zip) { return std::string(zip.bytes.begin(), zip.bytes.end()); };
    SkinFuzz::WriteSeedsIfAsked({
        {"shipped.zip", text(ziptest::BuildZip({{"LoadingWnd.xml", std::string(markup_test::kLoadingWnd)}}))},
        {"broken.zip", text(ziptest::BuildZip(
                           {{"LoadingWnd.xml",
                             "<Window size=\"410x280\"><Font size=\"x\"/><VerticalLayout bkimage=\"a.png\">"
                             "<Lable/><Label font=\"3\" textcolour=\"red\" height=\"13five\"/>"
                             "<Include source=\"LoadingWnd.xml\"/><Include source=\"gone.xml\"/>"
                             "<GifAnim bkimage=\"LoadingWnd.xml\"/></VerticalLayout></Window>"},
                            {"a.png", "not a png"}}))},
        {"in_executable.bin", "\x7f"
                              "ELF...." +
                                  text(ziptest::BuildZip({{"LoadingWnd.xml", "<Window><Label/></Window>"}})) +
                                  "...."},
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Bounds the work per input: 1,048,576 bytes still run, one more is skipped.
    if (size > (1u << 20))
        return 0;
    skinlint::Options options;
    options.path = "fuzz";
    for (bool json : {false, true}) {
        options.json = json;
        // Declared inside the loop so the JSON pass starts with empty strings, whatever the text
        // pass wrote.
        std::string out;
        std::string err;
        skinlint::LintBytes(data, size, options, out, err);
    }
    return 0;
}

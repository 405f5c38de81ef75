// Checking the shipped skin package the way `skinlint` does (build with every diagnostic check, format),
// beside reading its layout file and building the tree without a sink; the check is meant to stay well
// under 50 ms, so that it can run on every save.
#include "engine/controls/ControlUI.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/markup/DialogBuilder.h"
#include "tools/skinlint/SkinLint.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::string PackageBytes() {
    std::ifstream in(SKINLINT_PACKAGE, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_LintShippedPackage(benchmark::State& state) {
    const std::string bytes = PackageBytes();
    skinlint::Options options;
    options.path = "skin.zip";
    for (auto _ : state) {
        std::string out;
        std::string err;
        const int code = skinlint::LintBytes(reinterpret_cast<const unsigned char*>(bytes.data()),
                                             bytes.size(), options, out, err);
        if (code != skinlint::kClean)
            state.SkipWithError("the shipped skin does not check clean");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_LintShippedPackage)->Unit(benchmark::kMillisecond);

void BM_BuildWithoutDiagnostics(benchmark::State& state) {
    const std::string bytes = PackageBytes();
    SkinUI::CPaintManagerUI::SetInstance(::GetModuleHandleW(NULL));
    SkinUI::CPaintManagerUI::SetResourceZip(const_cast<char*>(bytes.data()), static_cast<UINT>(bytes.size()));
    for (auto _ : state) {
        SkinUI::CPaintManagerUI manager;
        SkinUI::CDialogBuilder builder;
        std::unique_ptr<SkinUI::CControlUI> root(
            builder.Create(UITEXT("LoadingWnd.xml"), NULL, nullptr, &manager));
        benchmark::DoNotOptimize(root.get());
    }
    SkinUI::CPaintManagerUI::SetResourceZip(UITEXT("\x01none"), false);
    SkinUI::CPaintManagerUI::SetResourceZip(UITEXT(""), false);
}
BENCHMARK(BM_BuildWithoutDiagnostics)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SkinBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("lint / build", "BM_LintShippedPackage", "BM_BuildWithoutDiagnostics", "");
    benchmark::Shutdown();
    return 0;
}

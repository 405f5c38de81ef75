// How much CPU the splash burns while it waits for the launcher's ticks: the modal loop should sleep in
// the kernel between timer and animation events. Reports CPU seconds per wall second of the child.
#include "support/ChildProcess.h"
#include "engine/core/UIPlatform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

// utime + stime of a process, in clock ticks.
long long CpuTicks(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The second field is the command name in parentheses, which may itself contain spaces or
    // parentheses, so splitting is only reliable after the last ')'.
    size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Skipping the parenthesis and the space makes field 3 the first one read, hence the loop's
    // start at 3.
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15)
            stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

int SplashPid() {
    HWND window = ::FindWindowW(UITEXT("LoadingMainWnd"), UITEXT("Vorlank_879928494"));
    // The upper 32 bits of the handle are taken as the process id: 0x000004D200000001 gives 1234.
    // No window gives 0, which the caller polls on.
    return window ? static_cast<int>(reinterpret_cast<uintptr_t>(window) >> 32) : 0;
}

void BM_SplashIdleCpu(benchmark::State& state) {
    char dir[] = "/tmp/skinui-bench-XXXXXX";
    setenv("SKINWIN32_RUNTIME_DIR", mkdtemp(dir), 1);
    setenv("SKINWIN32_BACKEND", "headless", 1);
    e2e::ChildProcess splash;
    if (!splash.Start(SKINUI_SPLASH_EXE, {})) {
        state.SkipWithError("cannot start the splash");
        return;
    }
    int pid = 0;
    // Up to 500 tries 10 ms apart, so about five seconds for the window to appear.
    for (int i = 0; i < 500 && (pid = SplashPid()) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (pid == 0) {
        state.SkipWithError("the splash window did not appear");
        return;
    }
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        long long before = CpuTicks(pid);
        auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // The elapsed time is measured because a sleep may overrun its two seconds. At 100 ticks
        // per second, 3 ticks over 2 seconds come to 0.015.
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += (CpuTicks(pid) - before) / ticksPerSecond;
    }
    state.counters["cpu_per_wall_second"] = cpu / wall;
    splash.Kill();
}
// A fixed count, because this process mostly sleeps and its own CPU time is a poor guide to how
// many iterations to run; three give about six seconds of sampling.
BENCHMARK(BM_SplashIdleCpu)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

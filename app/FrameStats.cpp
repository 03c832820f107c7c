/*
 * Gathers timings in memory and writes a summary of them as text. The caller opens a frame with
 * BeginFrame and closes it with EndFrame, which decides, through _counting, whether the next
 * BeginFrame stores the interval that ends there. Wall-clock time gives the launch figure, thread
 * CPU time the per-frame ones.
 */
#include "FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::int64_t Nanoseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Frames right after the first interactive one still fill caches and upload textures: not counted.
constexpr long WarmUpFrames = 30;

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // Adding 0.5 rounds to the nearest rank: 101 values and p = 0.99 give index 99.
    const auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

}  // namespace

FrameStats::FrameStats() {
    const char* launch = std::getenv("DELVIK_LAUNCH_NS");
    _launchNs = launch ? std::strtoll(launch, nullptr, 10) : 0;
    if (_launchNs <= 0) _launchNs = Nanoseconds(CLOCK_REALTIME);
    _cpuMs.reserve(4096);
}

void FrameStats::BeginFrame() {
    // This clock belongs to the calling thread, so the calls must all come from the same one.
    const std::int64_t now = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
    if (_counting) _cpuMs.push_back(static_cast<double>(now - _frameStartCpuNs) / 1e6);
    _frameStartCpuNs = now;
}

void FrameStats::EndFrame(bool interactive) {
    if (_firstInteractiveNs < 0) {
        if (interactive) _firstInteractiveNs = Nanoseconds(CLOCK_REALTIME) - _launchNs;
        return;
    }
    // The 31st call after the first interactive frame is the first to turn counting on.
    _counting = ++_framesSinceInteractive > WarmUpFrames;
}

bool FrameStats::Write(const std::filesystem::path& file) const {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    std::fprintf(
        f, "first_interactive_ms %.2f\ncpu_p50_ms %.3f\ncpu_p99_ms %.3f\nframes %zu\npeak_rss_mb %.1f\n",
        _firstInteractiveNs < 0 ? -1.0 : static_cast<double>(_firstInteractiveNs) / 1e6,
        Percentile(_cpuMs, 0.5), Percentile(_cpuMs, 0.99), _cpuMs.size(),
        static_cast<double>(usage.ru_maxrss) / 1024.0);
    return std::fclose(f) == 0;
}

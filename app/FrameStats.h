#pragma once
// What tools/perf/measure.sh reads from a windowed run (--stats FILE): the time from launch to the first
// interactive frame, the main thread's CPU time per frame after it, and the peak resident memory. The
// launcher passes its clock as DELVIK_LAUNCH_NS (CLOCK_REALTIME nanoseconds) so that loading the binary
// and its libraries counts too; without it the time runs from main().
#include <cstdint>
#include <filesystem>
#include <vector>

class FrameStats {
public:
    FrameStats();
    // A frame's CPU time runs to the next frame's start, so work done while it waits for its pace
    // counts too.
    void BeginFrame();
    // `interactive`: the frame just presented showed the game ready for input.
    void EndFrame(bool interactive);
    bool Write(const std::filesystem::path& file) const;

private:
    std::int64_t _launchNs = 0;
    std::int64_t _firstInteractiveNs = -1;
    std::int64_t _frameStartCpuNs = 0;
    long _framesSinceInteractive = 0;
    bool _counting = false;  // the frame that began last is past the warm-up
    std::vector<double> _cpuMs;
};

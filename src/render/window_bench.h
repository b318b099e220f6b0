#pragma once
// Figures of whole frames in a window, for scripts/window-bench.sh: when the first frame was
// on screen, what each frame took and the peak memory; and the empty window they are measured
// against (one that only clears and swaps).
#include <iosfwd>
#include <string>
#include <vector>

namespace render {

struct BenchReport {
  long long firstFrameEpochNs = 0;  // wall clock (since the epoch) after the first swap
  std::vector<double> frameMs;
  // Records a finished frame.
  void frame(double ms);
};

// Opens a window without vsync and clears and swaps `frames` times; with `triangle`, each frame
// also draws one triangle with the simplest shader: the least any drawing costs (the driver's
// shader compiler and rasteriser start-up), beside the empty window's nothing.
bool runEmptyWindow(int frames, bool triangle, BenchReport& report, std::string& error);

// One line: "bench NAME first_frame_epoch_ns=... frames=... median_ms=... peak_kb=...".
void printBenchReport(const std::string& name, const BenchReport& report, std::ostream& out);

}  // namespace render

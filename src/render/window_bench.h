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
  float renderScale = 1;  // the 3D scene's drawing scale at the end of the run
  // Records a finished frame.
  void frame(double ms);
};

// What a reference window draws after its clear.
enum class BenchFill {
  None,      // nothing: the cost of a frame itself
  Triangle,  // one small triangle, the simplest shader: what drawing anything at all costs
  // One flat colour over the whole window, opaque or blended over what is there: the least a
  // screen's worth of scene or of panels can cost, the unit the scenes' figures are read in.
  OpaqueLayer,
  BlendedLayer
};

// Opens a window without vsync and clears, draws `fill` and swaps `frames` times.
bool runReferenceWindow(int frames, BenchFill fill, BenchReport& report, std::string& error);

// One line: "bench NAME first_frame_epoch_ns=... frames=... median_ms=... p99_ms=...
// peak_kb=... scale=...".
void printBenchReport(const std::string& name, const BenchReport& report, std::ostream& out);

}  // namespace render

// SPDX-License-Identifier: MIT
// The pixel ends of a line: a line in the 32-bit range only rounds its
// ordinates; a far one is cut exactly with rationals.
#include <benchmark/benchmark.h>

#include "PixelLine.h"

namespace {

void BM_PixelLineInRange(benchmark::State& State) {
  double Y = 2.5;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Y);
    benchmark::DoNotOptimize(PixelLine(-100, -Y, 100, Y));
  }
}
BENCHMARK(BM_PixelLineInRange);

void BM_PixelLineCut(benchmark::State& State) {
  double Y = 1e19;  // m = 1e17
  for (auto _ : State) {
    benchmark::DoNotOptimize(Y);
    benchmark::DoNotOptimize(PixelLine(-100, -Y, 100, Y));
  }
}
BENCHMARK(BM_PixelLineCut);

void BM_PixelLineCutFromTheDoublesEnds(benchmark::State& State) {
  double Y = 1.7976931348623157e308, Tiny = 4.9406564584124654e-324;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Y);
    benchmark::DoNotOptimize(PixelLine(-100, -Y, 100, Tiny));
  }
}
BENCHMARK(BM_PixelLineCutFromTheDoublesEnds);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// The pixel lines of a line on the paint box: a line in the 32-bit range
// only rounds its ordinates; of a far one the runs on the box are worked out
// exactly with GMP's integers.
#include <benchmark/benchmark.h>

#include "PixelLine.h"

namespace {

void BM_PixelLineInRange(benchmark::State& State) {
  double Y = 2.5;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Y);
    benchmark::DoNotOptimize(PixelLines(-100, -Y, 100, Y, 517, 384));
  }
}
BENCHMARK(BM_PixelLineInRange);

void BM_PixelLineCut(benchmark::State& State) {
  double Y = 1e19;  // m = 1e17
  for (auto _ : State) {
    benchmark::DoNotOptimize(Y);
    benchmark::DoNotOptimize(PixelLines(-100, -Y, 100, Y, 517, 384));
  }
}
BENCHMARK(BM_PixelLineCut);

void BM_PixelLineCutFromTheDoublesEnds(benchmark::State& State) {
  double Y = 1.7976931348623157e308, Tiny = 4.9406564584124654e-324;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Y);
    benchmark::DoNotOptimize(PixelLines(-100, -Y, 100, Tiny, 517, 384));
  }
}
BENCHMARK(BM_PixelLineCutFromTheDoublesEnds);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// Throughput of the number text against the C library's conversions, on one
// fixed mix of inputs of the kinds the program meets.
//
//   build/bench/bench_NumberText --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FloatingPoint.h"
#include "NumberText.h"

namespace {

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> Mix = {
      // short integers
      "2",
      "-17",
      "100",
      "0",
      " 42 ",
      // decimals
      "1.5",
      "3.14159",
      "-0.001",
      "263.6708130337",
      "0.1",
      // exponents
      "1e3",
      "2.5E-7",
      "6.02214076e23",
      "-1.6e-19",
      "9.81e+0",
      // long mantissas
      "12345678901234567890123",
      "3.14159265358979323846264338327950288",
      "0.000000000000000000000000000001234567",
      // tiny and huge
      "1e-400",
      "4.9e-324",
      "1e400",
      "1.7976931348623157e308",
  };
  return Mix;
}

const std::vector<long double>& Values() {
  static const std::vector<long double> Mix = {
      0.5L,
      1.0L / 3,
      -2.5L,
      100.0L,
      123456789.123456789L,
      8.871154005702815L,
      0.78539816339744830962L,
      1.5707963267948966L,
      -12345678901234.5L,
      0.0001L,
      1e-7L,
      9.99999999999998e-7L,
      12345678901234567890.0L,
      1e15L,
      1e300L,
      4.9406564584124654e-324L,
  };
  return Mix;
}

void BM_TextToReal(benchmark::State& State) {
  fpu::InitFloatingPoint();
  FormatSettings = TFormatSettings{};
  for (auto _ : State)
    for (const std::string& Text : Texts()) benchmark::DoNotOptimize(TextToReal(Text));
  State.SetItemsProcessed(State.iterations() * static_cast<long>(Texts().size()));
}
BENCHMARK(BM_TextToReal);

void BM_strtold(benchmark::State& State) {
  for (auto _ : State)
    for (const std::string& Text : Texts())
      benchmark::DoNotOptimize(std::strtold(Text.c_str(), nullptr));
  State.SetItemsProcessed(State.iterations() * static_cast<long>(Texts().size()));
}
BENCHMARK(BM_strtold);

void BM_RealToTextExtended(benchmark::State& State) {
  fpu::InitFloatingPoint();
  FormatSettings = TFormatSettings{};
  for (auto _ : State)
    for (long double V : Values()) benchmark::DoNotOptimize(RealToText(V));
  State.SetItemsProcessed(State.iterations() * static_cast<long>(Values().size()));
}
BENCHMARK(BM_RealToTextExtended);

void BM_RealToTextDouble(benchmark::State& State) {
  fpu::InitFloatingPoint();
  FormatSettings = TFormatSettings{};
  std::vector<double> Doubles(Values().begin(), Values().end());
  for (auto _ : State)
    for (double V : Doubles) benchmark::DoNotOptimize(RealToText(V));
  State.SetItemsProcessed(State.iterations() * static_cast<long>(Doubles.size()));
}
BENCHMARK(BM_RealToTextDouble);

// Made into a string as RealToText does, so both sides pay for the result.
void BM_snprintf(benchmark::State& State) {
  for (auto _ : State)
    for (long double V : Values()) {
      char Buffer[64];
      const int Length = std::snprintf(Buffer, sizeof Buffer, "%.17Lg", V);
      benchmark::DoNotOptimize(std::string(Buffer, static_cast<size_t>(Length)));
    }
  State.SetItemsProcessed(State.iterations() * static_cast<long>(Values().size()));
}
BENCHMARK(BM_snprintf);

}  // namespace

BENCHMARK_MAIN();

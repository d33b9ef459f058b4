// SPDX-License-Identifier: MIT
// The cost of a failure on its way to the error box: a text that is not a
// number, thrown by the number text and caught one frame up, with and
// without a debug log being written (the log here is /dev/null, so only the
// taking of the trace is measured, not a disk), beside the bare cost of a
// throw caught one frame up.
//
//   build/bench/bench_Failures --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <string>

#include "DebugLog.h"
#include "Exceptions.h"
#include "FloatingPoint.h"
#include "NumberText.h"

namespace {

[[gnu::noinline]] fpu::TExtended ReadField(const std::string& Text) { return TextToReal(Text); }

void NotANumber(benchmark::State& State) {
  const std::string Text = "abc";
  for (auto _ : State) {
    try {
      benchmark::DoNotOptimize(ReadField(Text));
    } catch (const EConvertError& E) {
      benchmark::DoNotOptimize(E.Message().data());
    }
  }
}

// The floor: the unwinder's own cost for a throw caught one frame up.
[[gnu::noinline]] void Throws(int Value) {
  if (Value >= 0) throw Value;
}

void BareThrow(benchmark::State& State) {
  for (auto _ : State) {
    try {
      Throws(1);
    } catch (int Value) {
      benchmark::DoNotOptimize(Value);
    }
  }
}

void NoLog(benchmark::State& State) {
  CloseDebugLog();
  NotANumber(State);
}

void LogOpen(benchmark::State& State) {
  if (!OpenDebugLog("/dev/null")) {
    State.SkipWithError("/dev/null cannot be opened");
    return;
  }
  NotANumber(State);
  CloseDebugLog();
}

}  // namespace

BENCHMARK(BareThrow)->Name("BareThrow");
BENCHMARK(NoLog)->Name("NotANumber/no_log");
BENCHMARK(LogOpen)->Name("NotANumber/log_open");

int main(int Argc, char** Argv) {
  fpu::InitFloatingPoint();
  ReadFormatSettings();
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

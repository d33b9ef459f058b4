// SPDX-License-Identifier: MIT
// The cost of a failure on its way to the error box: a text that is not a
// number, thrown by the number text and caught one frame up, with and
// without a debug log being written (the log here is /dev/null, so only the
// taking and writing of the trace is measured, not a disk).
//
//   build/bench/bench_Failures --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <string>

#include "DebugLog.h"
#include "Exceptions.h"
#include "FloatingPoint.h"
#include "NumberText.h"

namespace {

[[gnu::noinline]] long double ReadField(const std::string& Text) { return TextToReal(Text); }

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

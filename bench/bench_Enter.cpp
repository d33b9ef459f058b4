// SPDX-License-Identifier: MIT
// The Enter command in-process on Qt's offscreen platform: one whole click
// of the button (the click's delivery, the four fields read, both lines
// drawn, both captions set and the labels sized), and the click together
// with the repaint it causes once the event loop gets to it.
//
//   build/bench/bench_Enter --benchmark_repetitions=9 --benchmark_report_aggregates_only
//
// --clicks=N makes the two click benchmarks run exactly N clicks, for
// counting instructions with callgrind (the difference of the counts of two
// numbers of clicks leaves the first clicks' warm-up out):
//
//   valgrind --tool=callgrind --toggle-collect='QAbstractButton::click()'
//     --toggle-collect='(anonymous namespace)::RepaintAfterClick()'
//     build/bench/bench_Enter --clicks=300 --benchmark_filter='^BM_ClickAndRepaint/'
//
// (one command line; the benchmark's name carries its iterations).
//
// Every click has new numbers in the fields, so both captions change; the
// fields are typed in, and the window brought up to date, outside the
// measured time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "Controls.h"
#include "FloatingPoint.h"
#include "NumberText.h"
#include "PixelLine.h"
#include "Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts the paints a widget receives, to show that the repaint measured is
// one that paints the labels.
class PaintCounter : public QObject {
 public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

// Fields whose results differ from one click to the next in both labels, as
// a user's new numbers do: m = 2, 3, … 998, k = 1, p = 0.25, 1.25, … 12.25,
// q = 3 (never parallel, never perpendicular).
void TypeFields(int Round) {
  Form1->Edit1->setText(QString::number(2 + Round % 997));
  Form1->Edit2->setText(QStringLiteral("1"));
  Form1->Edit3->setText(QString::number(Round % 13 + 0.25));
  Form1->Edit4->setText(QStringLiteral("3"));
}

// Everything pending painted, so that the next measurement starts clean.
void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// What the event loop does first once the click has returned: the paint
// that the click asked for. (A function of its own for profilers.)
[[gnu::noinline]] void RepaintAfterClick() { QCoreApplication::sendPostedEvents(); }

void Click(benchmark::State& State, bool WithRepaint) {
  PaintCounter Counter;
  Form1->Label5->installEventFilter(&Counter);
  int Round = 0;
  int Measured = 0;  // paints of the label inside the measured time
  for (auto _ : State) {
    TypeFields(Round++);
    Settle();
    const int Before = Counter.Paints;
    const Clock::time_point Start = Clock::now();
    Form1->Button1->click();
    if (WithRepaint) RepaintAfterClick();
    const Clock::time_point End = Clock::now();
    Measured += Counter.Paints - Before;
    State.SetIterationTime(std::chrono::duration<double>(End - Start).count());
  }
  Settle();
  Form1->Label5->removeEventFilter(&Counter);
  State.counters["label paints"] = benchmark::Counter(Measured, benchmark::Counter::kAvgIterations);
}

// The command's arithmetic alone, everything but the labels and the paint:
// the same fields as above read, t, the ordinates, both lines' pixel ends,
// the angle and the crossing point, and the three numbers' texts, step by
// step as Button1Click takes them.
void BM_Arithmetic(benchmark::State& State) {
  using namespace fpu;
  std::vector<std::array<std::string, 4>> Fields;
  for (int Round = 0; Round < 997; ++Round)
    Fields.push_back({std::to_string(2 + Round % 997), "1",
                      QString::number(Round % 13 + 0.25).toStdString(), "3"});
  const std::int32_t Width = Form1->PaintBox1->width(), Height = Form1->PaintBox1->height();
  std::size_t Round = 0;
  for (auto _ : State) {
    const auto& F = Fields[Round++ % Fields.size()];
    const double M = StoreDouble(TextToReal(F[0])), K = StoreDouble(TextToReal(F[1]));
    const double P = StoreDouble(TextToReal(F[2])), Q = StoreDouble(TextToReal(F[3]));
    const TExtended Denominator = Add(Mul(P, M), 1.0);
    double T = std::numeric_limits<double>::infinity();
    if (Denominator != 0.0 && !TryStoreDouble(Div(Sub(M, P), Denominator), T))
      T = std::numeric_limits<double>::infinity();
    if (std::signbit(T)) T = StoreDouble(Mul(T, -1.0));
    benchmark::DoNotOptimize(PixelLines(-100, StoreDouble(Add(Mul(M, -100.0), K)), 100,
                                        StoreDouble(Add(Mul(M, 100.0), K)), Width, Height));
    benchmark::DoNotOptimize(PixelLines(-100, StoreDouble(Add(Mul(P, -100.0), Q)), 100,
                                        StoreDouble(Add(Mul(P, 100.0), Q)), Width, Height));
    benchmark::DoNotOptimize(RealToText(ArcTan2(T, 1.0)));
    const double X = StoreDouble(Div(Sub(Q, K), Sub(M, P)));
    const double Y = StoreDouble(Add(Mul(X, M), K));
    benchmark::DoNotOptimize(RealToText(X));
    benchmark::DoNotOptimize(RealToText(Y));
  }
}

void BM_Click(benchmark::State& State) { Click(State, false); }
void BM_ClickAndRepaint(benchmark::State& State) { Click(State, true); }

}  // namespace

int main(int argc, char** argv) {
  fpu::InitFloatingPoint();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // --clicks=N, taken out before the benchmark library reads the rest.
  long Clicks = 0;
  for (int I = 1; I < argc; ++I)
    if (std::strncmp(argv[I], "--clicks=", 9) == 0) {
      Clicks = std::strtol(argv[I] + 9, nullptr, 10);
      for (int J = I; J < argc; ++J) argv[J] = argv[J + 1];
      --argc;
      --I;
    }
  for (auto [Name, Function] :
       {std::pair{"BM_Click", &BM_Click}, std::pair{"BM_ClickAndRepaint", &BM_ClickAndRepaint}}) {
    benchmark::internal::Benchmark* Registered = benchmark::RegisterBenchmark(Name, Function);
    Registered->UseManualTime()->Unit(benchmark::kMicrosecond);
    if (Clicks > 0) Registered->Iterations(Clicks);
  }
  benchmark::RegisterBenchmark("BM_Arithmetic", &BM_Arithmetic)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  ReadFormatSettings();
  TApplication App(argc, argv);
  Application->Initialize();
  // A failure would mean the inputs are wrong; there is nobody to answer a box.
  Application->OnException = [](std::exception_ptr) { std::abort(); };
  Application->CreateForm(Form1);
  Form1->show();
  Settle();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

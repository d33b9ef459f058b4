// SPDX-License-Identifier: MIT
// Throughput of the number text against the C library, one kind of input at
// a time, with the fastest known conversions beside them for reference.
//
// Each mix is a fixed list of inputs made from a fixed seed; every benchmark
// converts the whole list once per iteration, so items per second compare
// directly within a mix. bench/number_text.sh runs them all interleaved,
// repeated, and prints the ratios of the medians.
//
//   build/bench/bench_NumberText --benchmark_filter=read/d
//
// Reading: TextToReal against strtold, std::from_chars (double) the frontier.
// Writing: the extended variant against snprintf("%.17Lg"), the double
// variant against snprintf("%.15g"), std::to_chars (15 digits) the frontier.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "FloatingPoint.h"
#include "NumberText.h"

namespace {

constexpr int MixSize = 256;

std::string Digits(std::mt19937_64& Random, int Count, bool NonZeroFirst) {
  std::string Text;
  for (int I = 0; I < Count; ++I) {
    const unsigned Low = I == 0 && NonZeroFirst ? 1 : 0;
    Text += static_cast<char>('0' + Low + Random() % (10 - Low));
  }
  return Text;
}

int Between(std::mt19937_64& Random, int Lowest, int Highest) {
  return Lowest + static_cast<int>(Random() % static_cast<unsigned>(Highest - Lowest + 1));
}

// --- Reading mixes ----------------------------------------------------------

struct TReadMix {
  const char* Name;
  std::vector<std::string> Texts;
};

std::vector<TReadMix> ReadMixes() {
  std::mt19937_64 Random(9);
  auto Sign = [&] { return Random() % 2 ? "-" : ""; };
  std::vector<TReadMix> Mixes = {{"a:short integers", {}},
                                 {"b:short decimals", {}},
                                 {"c:15-17 digits", {}},
                                 {"d:exponents", {}},
                                 {"e:40-255 digits", {}}};
  for (int I = 0; I < MixSize; ++I) {
    // "2", "-17", "365"
    Mixes[0].Texts.push_back(Sign() + Digits(Random, Between(Random, 1, 3), true));
    // "2.5", "-12.75"
    Mixes[1].Texts.push_back(Sign() + Digits(Random, Between(Random, 1, 3), true) + "." +
                             Digits(Random, Between(Random, 1, 2), false));
    // "-1234.56789012345", "0.3217505543966422"
    {
      const int Count = Between(Random, 15, 17);
      std::string D = Digits(Random, Count, true);
      const int Point = Between(Random, 0, 6);
      Mixes[2].Texts.push_back(Sign() + (Point ? D.substr(0, static_cast<size_t>(Point)) : "0") +
                               "." + D.substr(static_cast<size_t>(Point)));
    }
    // "6.0221408e23", "-1.6e-19", "5e300"
    {
      std::string D = Digits(Random, Between(Random, 1, 8), true);
      if (D.size() > 1) D.insert(1, ".");
      Mixes[3].Texts.push_back(Sign() + D + "e" + std::to_string(Between(Random, -300, 300)));
    }
    // Long mantissas, the point somewhere among them.
    {
      std::string D = Digits(Random, Between(Random, 40, 255), true);
      D.insert(static_cast<size_t>(Between(Random, 1, static_cast<int>(D.size()) - 1)), ".");
      Mixes[4].Texts.push_back(D.size() > 255 ? D.substr(0, 255) : D);
    }
  }
  return Mixes;
}

// --- Writing mixes ----------------------------------------------------------

struct TWriteMix {
  const char* Name;
  std::vector<long double> Values;       // the C library's extended inputs
  std::vector<fpu::TExtended> Extended;  // the extended variant's: the same
  std::vector<double> Doubles;           // the same, rounded to double
};

// The value of a long double in the extended format: exact where long double
// is that format (x86), cut to 64 bits where it is wider.
fpu::TExtended ToExtended(long double V) {
  if (V == 0) return std::signbit(V) ? -fpu::TExtended(0.0) : fpu::TExtended(0.0);
  int Exponent;
  const long double Fraction = std::frexp(std::fabs(V), &Exponent);  // in [0.5, 1)
  const auto Significand = static_cast<std::uint64_t>(std::ldexp(Fraction, 64));
  return fpu::TExtended::FromBits(
      static_cast<std::uint16_t>((V < 0 ? 0x8000 : 0) | (Exponent - 1 + 16383)), Significand);
}

std::vector<TWriteMix> WriteMixes() {
  fpu::InitFloatingPoint();
  std::mt19937_64 Random(10);
  auto Unit = [&] { return std::ldexp(static_cast<double>(Random() >> 11), -53); };
  auto Slope = [&] { return Between(Random, -2000, 2000) / 100.0; };
  std::vector<TWriteMix> Mixes = {{"a:small integers", {}, {}, {}},
                                  {"b:typical results", {}, {}, {}},
                                  {"c:scientific", {}, {}, {}},
                                  {"d:denormal", {}, {}, {}}};
  for (int I = 0; I < MixSize; ++I) {
    Mixes[0].Values.push_back(Between(Random, -1000, 1000));
    // Half angles, half crossing coordinates, as the Enter command makes them.
    {
      const double M = Slope(), K = Slope(), P = Slope(), Q = Slope();
      if (I % 2 == 0) {
        const long double T = std::fabs((static_cast<long double>(M) - P) / (1.0L * P * M + 1));
        Mixes[1].Values.push_back(
            std::atan2(static_cast<long double>(static_cast<double>(T)), 1.0L));
      } else {
        const double X = static_cast<double>((static_cast<long double>(Q) - K) / (M - P + 1e-3));
        Mixes[1].Values.push_back(I % 4 == 1 ? X : static_cast<double>(X * M + K));
      }
    }
    // Below 0.00001 and from 10^15 on, in the double range.
    {
      const int Exponent = I % 2 ? Between(Random, -300, -6) : Between(Random, 15, 300);
      Mixes[2].Values.push_back((I % 3 ? 1 : -1) * (1 + 9 * Unit()) * std::pow(10.0, Exponent));
    }
    // Any denormal double, at every scale down to the smallest.
    {
      std::uint64_t Bits = Random() >> (12 + Random() % 52);
      if (!Bits) Bits = 1;
      double D;
      std::memcpy(&D, &Bits, sizeof D);
      Mixes[3].Values.push_back(D);
    }
  }
  for (TWriteMix& Mix : Mixes)
    for (long double V : Mix.Values) {
      Mix.Extended.push_back(ToExtended(V));
      Mix.Doubles.push_back(static_cast<double>(V));
    }
  return Mixes;
}

// --- The benchmarks ---------------------------------------------------------

template <typename Item, typename Convert>
void Register(const std::string& Name, const std::vector<Item>& Items, Convert Each) {
  benchmark::RegisterBenchmark(Name.c_str(), [&Items, Each](benchmark::State& State) {
    fpu::InitFloatingPoint();
    FormatSettings = TFormatSettings{};
    for (auto _ : State)
      for (const Item& It : Items) Each(It);
    State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(Items.size()));
  });
}

void RegisterReading(const std::vector<TReadMix>& Mixes) {
  for (const TReadMix& Mix : Mixes) {
    const std::string Prefix = std::string("read/") + Mix.Name + "/";
    Register(Prefix + "TextToReal", Mix.Texts,
             [](const std::string& Text) { benchmark::DoNotOptimize(TextToReal(Text)); });
    Register(Prefix + "strtold", Mix.Texts, [](const std::string& Text) {
      benchmark::DoNotOptimize(std::strtold(Text.c_str(), nullptr));
    });
    Register(Prefix + "from_chars", Mix.Texts, [](const std::string& Text) {
      double V;
      benchmark::DoNotOptimize(std::from_chars(Text.data(), Text.data() + Text.size(), V));
      benchmark::DoNotOptimize(V);
    });
  }
}

// The std::string forms are measured against snprintf made into a string,
// so that both sides pay for the result.
std::string Printed(const char* Format, long double V) {
  char Buffer[64];
  const int Length = std::snprintf(Buffer, sizeof Buffer, Format, V);
  return std::string(Buffer, static_cast<size_t>(Length));
}
std::string Printed(const char* Format, double V) {
  char Buffer[64];
  const int Length = std::snprintf(Buffer, sizeof Buffer, Format, V);
  return std::string(Buffer, static_cast<size_t>(Length));
}

void RegisterWriting(const std::vector<TWriteMix>& Mixes) {
  for (const TWriteMix& Mix : Mixes) {
    const std::string Prefix = std::string("write/") + Mix.Name + "/";
    Register(Prefix + "RealToText(extended)", Mix.Extended,
             [](fpu::TExtended V) { benchmark::DoNotOptimize(RealToText(V)); });
    Register(Prefix + "snprintf(%.17Lg)", Mix.Values,
             [](long double V) { benchmark::DoNotOptimize(Printed("%.17Lg", V)); });
    Register(Prefix + "RealToText(double)", Mix.Doubles,
             [](double V) { benchmark::DoNotOptimize(RealToText(V)); });
    Register(Prefix + "snprintf(%.15g)", Mix.Doubles,
             [](double V) { benchmark::DoNotOptimize(Printed("%.15g", V)); });
    // Into a buffer of the caller's, on both sides.
    Register(Prefix + "RealToText(extended,buffer)", Mix.Extended, [](fpu::TExtended V) {
      char Buffer[MaxRealTextLength];
      benchmark::DoNotOptimize(RealToText(V, Buffer));
      benchmark::ClobberMemory();
    });
    Register(Prefix + "snprintf(%.17Lg,buffer)", Mix.Values, [](long double V) {
      char Buffer[64];
      benchmark::DoNotOptimize(std::snprintf(Buffer, sizeof Buffer, "%.17Lg", V));
      benchmark::ClobberMemory();
    });
    Register(Prefix + "RealToText(double,buffer)", Mix.Doubles, [](double V) {
      char Buffer[MaxRealTextLength];
      benchmark::DoNotOptimize(RealToText(V, Buffer));
      benchmark::ClobberMemory();
    });
    Register(Prefix + "snprintf(%.15g,buffer)", Mix.Doubles, [](double V) {
      char Buffer[64];
      benchmark::DoNotOptimize(std::snprintf(Buffer, sizeof Buffer, "%.15g", V));
      benchmark::ClobberMemory();
    });
    Register(Prefix + "to_chars", Mix.Doubles, [](double V) {
      char Buffer[64];
      const std::to_chars_result R =
          std::to_chars(Buffer, Buffer + sizeof Buffer, V, std::chars_format::general, 15);
      benchmark::DoNotOptimize(std::string(Buffer, R.ptr));
    });
  }
}

// A text that is not a number: the failure made, thrown and caught one frame
// up, with no debug log open.
void RegisterNotANumber() {
  static const std::vector<std::string> Texts = {"abc", "", "1,5", "1e", "--5", "0x10"};
  Register("fail/not a number/TextToReal", Texts, [](const std::string& Text) {
    try {
      benchmark::DoNotOptimize(TextToReal(Text));
    } catch (const EConvertError& Error) {
      benchmark::DoNotOptimize(Error.Message().data());
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<TReadMix> Reading = ReadMixes();
  static const std::vector<TWriteMix> Writing = WriteMixes();
  RegisterReading(Reading);
  RegisterWriting(Writing);
  RegisterNotANumber();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

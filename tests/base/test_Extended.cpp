// SPDX-License-Identifier: MIT
// The portable extended arithmetic against the x87 unit itself: millions of
// random operands from a fixed seed (denormals, infinities, NaNs, refused
// patterns, near-overflow and near-underflow included), each result's bits
// and each condition the same. On other machines only the worked cases run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "Extended.h"
#include "ExtendedOperands.h"

using namespace fpu;

namespace {

// Checks the portable operations first on fixed cases written out as bits and then, on x86 only,
// side by side with the processor's own instructions. ToLong and FromLong carry a value between
// TExtended and the ten bytes the unit loads and stores. Each X87 function clears the exception
// flags, runs one instruction and returns its result and masked status in the same TOutcome as its
// portable counterpart, so the random tests compare the two member by member. Those loops draw
// operands from TOperands or directly from a seeded generator, so a failing case comes back on the
// next run.
constexpr TExtended Bits(std::uint16_t SignExponent, std::uint64_t Significand) {
  return TExtended::FromBits(SignExponent, Significand);
}

// Worked cases, on every machine.
TEST(Extended, RoundsOnceToNearestEvenAndMeetsTheFaults) {
  const TExtended One = 1.0, Two = 2.0, Three = 3.0;
  EXPECT_TRUE(Sum(One, Two).Result.SameBits(Three));
  EXPECT_TRUE(Difference(One, One).Result.SameBits(0.0));  // +0, not -0
  EXPECT_TRUE(Sum(-0.0, -0.0).Result.SameBits(-0.0));
  // 1 + 2^-64 ties to even 1; 1 + 3 * 2^-65 rounds up to 1 + 2^-63.
  EXPECT_TRUE(Sum(One, std::ldexp(1.0, -64)).Result.SameBits(One));
  EXPECT_TRUE(Sum(One, 3 * std::ldexp(1.0, -65)).Result.SameBits(Bits(0x3FFF, 0x8000000000000001)));
  // 1/3 to 64 bits, and back to the double nearest it.
  const TOutcome<TExtended> Third = Quotient(One, Three);
  // The 64-bit quotient ends in ...AAAA followed by 1010..., more than half a unit, so the last
  // digit goes up to B. Its low 11 bits, 0x2AB, are below the half 0x400, so the store to double
  // rounds down and meets the double quotient 1.0 / 3.
  EXPECT_TRUE(Third.Result.SameBits(Bits(0x3FFD, 0xAAAAAAAAAAAAAAAB)));
  EXPECT_EQ(ToDouble(Third.Result).Result, 1.0 / 3);
  EXPECT_EQ(Quotient(One, 0.0).Status, ZeroDivideBit);
  EXPECT_EQ(Quotient(0.0, 0.0).Status, InvalidBit);
  EXPECT_TRUE(Quotient(0.0, 0.0).Result.SameBits(DefaultNaN));
  EXPECT_EQ(Product(INFINITY, 0.0).Status, InvalidBit);
  const TExtended Largest = Bits(0x7FFE, UINT64_MAX);
  EXPECT_EQ(Product(Largest, Two).Status, OverflowBit);
  EXPECT_TRUE(Product(Largest, Two).Result.IsInfinity());
  EXPECT_EQ(ToDouble(Bits(0x43FF, 0x8000000000000000)).Status, OverflowBit);  // 2^1024
  // A double drops the low 11 bits of the significand. Here they are 0x400, exactly half, and the
  // bit above them is odd, so the tie carries up out of the range; with 0x3FF in the next case the
  // value rounds down to the largest double.
  EXPECT_EQ(ToDouble(Bits(0x43FE, 0xFFFFFFFFFFFFFC00)).Status, OverflowBit);  // rounds to 2^1024
  EXPECT_EQ(ToDouble(Bits(0x43FE, 0xFFFFFFFFFFFFFBFF)).Result, 0x1.fffffffffffffp1023);
  // The smallest extended denormal times one half ties to even zero.
  EXPECT_TRUE(Product(Bits(0, 1), 0.5).Result.SameBits(0.0));
  // Three units halved are 1.5 units, a tie between 1 and 2 that goes to the even 2.
  EXPECT_TRUE(Product(Bits(0, 3), 0.5).Result.SameBits(Bits(0, 2)));
  // Ties to even into a 64-bit integer, and the range's two edges.
  EXPECT_EQ(ToInt64(2.5).Result, 2);
  EXPECT_EQ(ToInt64(-3.5).Result, -4);
  EXPECT_EQ(ToInt64(-0x1p63).Result, INT64_MIN);
  EXPECT_EQ(ToInt64(-0x1p63).Status, 0);
  EXPECT_EQ(ToInt64(0x1p63).Status, InvalidBit);
  // Exponent 0x403D is 2^62, so the significand counts halves: (2^64 - 1) / 2. The range is judged
  // after rounding, which is why this tie fails at +2^63 while its negative fits as INT64_MIN.
  EXPECT_EQ(ToInt64(Bits(0x403D, 0xFFFFFFFFFFFFFFFF)).Status, InvalidBit);  // 2^63 - 0.5: even
  EXPECT_EQ(ToInt64(Bits(0xC03D, 0xFFFFFFFFFFFFFFFF)).Status, 0);           // -2^63 + 0.5
  EXPECT_EQ(ToInt64(Bits(0xC03E, 0x8000000000000001)).Status, InvalidBit);
  EXPECT_EQ(ToInt64(std::nan("")).Status, InvalidBit);
  // Conversions are exact; comparisons see -0 as +0 and NaNs as unordered.
  EXPECT_TRUE(TExtended::FromInt64(INT64_MIN).SameBits(Bits(0xC03E, 0x8000000000000000)));
  EXPECT_TRUE(TExtended::FromUInt64(UINT64_MAX).SameBits(Bits(0x403E, UINT64_MAX)));
  // The smallest double denormal, 2^-1074, is a normal number here: 16383 - 1074 is 0x3BCD, with
  // the leading bit set.
  EXPECT_TRUE(TExtended(4.9e-324).SameBits(Bits(0x3BCD, 0x8000000000000000)));
  EXPECT_TRUE(TExtended(0.0) == TExtended(-0.0));
  EXPECT_TRUE(TExtended(-1.0) < TExtended(-0.5));
  EXPECT_FALSE(TExtended(std::nan("")) == TExtended(std::nan("")));
  // An ordering written as "not greater" would wrongly hold for a NaN, so <= is checked apart from
  // ==.
  EXPECT_FALSE(TExtended(std::nan("")) <= TExtended(INFINITY));
  // A pattern the unit refuses is invalid in every operation.
  const TExtended Unnormal = Bits(0x3FFF, 0x4000000000000000);
  // The operand's exponent is not zero although its leading bit is clear, which makes it an
  // unnormal.
  EXPECT_EQ(Sum(Unnormal, One).Status, InvalidBit);
  EXPECT_EQ(ToDouble(Unnormal).Status, InvalidBit);
}

#if defined(__x86_64__) || defined(__i386__)

// --- The x87 unit, the reference ----------------------------------------------

static_assert(sizeof(long double) >= 10);

// Copies bytes instead of converting, so that NaN payloads and refused patterns arrive unchanged.
// The significand fills the low eight bytes and the sign with the exponent the next two; starting
// from zero leaves no copied byte undefined.
long double ToLong(TExtended V) {
  long double L = 0;
  const std::uint64_t S = V.Significand();
  const std::uint16_t E = V.SignExponent();
  std::memcpy(&L, &S, 8);
  std::memcpy(reinterpret_cast<char*>(&L) + 8, &E, 2);
  return L;
}
// Reads just the ten bytes that hold the value; the padding after them may differ between equal
// values.
TExtended FromLong(long double L) {
  std::uint64_t S;
  std::uint16_t E;
  std::memcpy(&S, &L, 8);
  std::memcpy(&E, reinterpret_cast<const char*>(&L) + 8, 2);
  return Bits(E, S);
}

// A sits in st(0) and B in st(1), so the instruction computes A op B in that order and leaves the
// result in A's place. The first fnclex keeps earlier flags out of this status, the last keeps
// these from leaking onwards. The mask is needed because the status word also carries the stack
// top and condition codes. Rounding and precision follow the control word in force.
#define X87_BINARY(Name, Insn)                                             \
  TOutcome<TExtended> Name(TExtended X, TExtended Y) {                     \
    long double A = ToLong(X), B = ToLong(Y);                              \
    std::uint16_t Status;                                                  \
    asm volatile("fnclex\n\t" Insn " %%st(1), %%st\n\tfnstsw %1\n\tfnclex" \
                 : "+t"(A), "=a"(Status)                                   \
                 : "u"(B)                                                  \
                 : "memory");                                              \
    return {FromLong(A), static_cast<std::uint16_t>(Status & FaultBits)};  \
  }
X87_BINARY(X87Sum, "fadd")
X87_BINARY(X87Difference, "fsub")
X87_BINARY(X87Product, "fmul")
X87_BINARY(X87Quotient, "fdiv")
#undef X87_BINARY

TOutcome<double> X87ToDouble(TExtended X) {
  // The store pops the operand, hence the "st" clobber: without it the compiler would count one
  // register too many on the stack. The rounding to double happens once, in the store itself.
  double R;
  std::uint16_t Status;
  asm volatile("fnclex\n\tfstpl %0\n\tfnstsw %1\n\tfnclex"
               : "=m"(R), "=a"(Status)
               : "t"(ToLong(X))
               : "st", "memory");
  return {R, static_cast<std::uint16_t>(Status & FaultBits)};
}
TOutcome<std::int64_t> X87ToInt64(TExtended X) {
  // For a NaN, an infinity or a value out of range the unit stores INT64_MIN and raises invalid,
  // which is the result ToInt64 must match.
  std::int64_t R;
  std::uint16_t Status;
  asm volatile("fnclex\n\tfistpll %0\n\tfnstsw %1\n\tfnclex"
               : "=m"(R), "=a"(Status)
               : "t"(ToLong(X))
               : "st", "memory");
  return {R, static_cast<std::uint16_t>(Status & FaultBits)};
}
TOrder X87Compare(TExtended X, TExtended Y) {
  const long double A = ToLong(X), B = ToLong(Y);
  if (A < B) return TOrder::Less;
  if (A > B) return TOrder::Greater;
  if (A == B) return TOrder::Equal;
  // All three comparisons are false when an operand is a NaN or a refused pattern.
  return TOrder::Unordered;
}

TEST(ExtendedAgainstTheX87Unit, SameResultsAndConditions) {
  using TOp = TOutcome<TExtended> (*)(TExtended, TExtended);
  const struct {
    const char* Name;
    TOp Portable, X87;
  } Ops[] = {{"+", Sum, X87Sum},
             {"-", Difference, X87Difference},
             {"*", Product, X87Product},
             {"/", Quotient, X87Quotient}};
  TOperands Random(20261225);
  int Failures = 0;
  constexpr int Rounds = 1000000;
  // The limit is tested between pairs and a pair can add five failures, four operations and the
  // order, so a broken build reports at most 24 instead of millions.
  for (int I = 0; I < Rounds && Failures < 20; ++I) {
    const auto [A, B] = Random.Pair();
    for (const auto& Op : Ops) {
      const TOutcome<TExtended> Got = Op.Portable(A, B), Want = Op.X87(A, B);
      if (!Got.Result.SameBits(Want.Result) || Got.Status != Want.Status) {
        ++Failures;
        ADD_FAILURE() << Show(A) << " " << Op.Name << " " << Show(B) << ": " << Show(Got.Result)
                      << " status " << Got.Status << ", the unit " << Show(Want.Result)
                      << " status " << Want.Status;
      }
    }
    const TOrder Order = Compare(A, B);
    if (Order != X87Compare(A, B)) {
      ++Failures;
      ADD_FAILURE() << "order of " << Show(A) << " and " << Show(B);
    }
  }
}

TEST(ExtendedAgainstTheX87Unit, SameStoresAndConditions) {
  TOperands Random(19);
  int Failures = 0;
  for (int I = 0; I < 1000000 && Failures < 20; ++I) {
    const TExtended V = Random.StoreOperand();
    const TOutcome<double> D = ToDouble(V), XD = X87ToDouble(V);
    // Comparing bytes tells -0 from +0 and checks NaN payloads; == would accept the first and
    // reject even identical NaNs.
    if (std::memcmp(&D.Result, &XD.Result, 8) != 0 || D.Status != XD.Status) {
      ++Failures;
      ADD_FAILURE() << "double of " << Show(V) << ": " << D.Result << " status " << D.Status
                    << ", the unit " << XD.Result << " status " << XD.Status;
    }
    const TOutcome<std::int64_t> N = ToInt64(V), XN = X87ToInt64(V);
    if (N.Result != XN.Result || N.Status != XN.Status) {
      ++Failures;
      ADD_FAILURE() << "integer of " << Show(V) << ": " << N.Result << " status " << N.Status
                    << ", the unit " << XN.Result << " status " << XN.Status;
    }
  }
}

TEST(ExtendedAgainstTheX87Unit, SameConversions) {
  std::mt19937_64 Random(7);
  for (int I = 0; I < 100000; ++I) {
    const std::uint64_t R = Random();
    double D;
    std::memcpy(&D, &R, 8);
    // The shift by 0 to 63 spreads the integers over every magnitude, down to 0 and -1, where
    // unshifted draws would nearly all be huge.
    const std::int64_t N = static_cast<std::int64_t>(Random()) >> (Random() % 64);
    // A random pattern may be a NaN, and for those any resulting bits pass.
    ASSERT_TRUE(TExtended(D).SameBits(FromLong(static_cast<long double>(D))) || std::isnan(D));
    ASSERT_TRUE(TExtended::FromInt64(N).SameBits(FromLong(static_cast<long double>(N))));
    ASSERT_TRUE(TExtended::FromUInt64(R).SameBits(FromLong(static_cast<long double>(R))));
  }
}

#endif

}  // namespace

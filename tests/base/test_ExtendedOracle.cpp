// SPDX-License-Identifier: MIT
// The extended arithmetic against MPFR, on every machine: random operands
// of every kind from a fixed seed (ExtendedOperands.h), each sum,
// difference, product, quotient, store to double and to a 64-bit integer
// and each order compared with MPFR's correctly rounded result in the
// extended format (64 bits, its exponent range, mpfr_subnormalize for the
// denormals), in bits and in the conditions met. MPFR knows no NaN payloads
// and no refused patterns: for those the reference is the unit's rule,
// stated here on its own.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <cstring>

#include "Extended.h"
#include "ExtendedLiteral.h"
#include "ExtendedOperands.h"

using namespace fpu;

namespace {

double DoubleBits(std::uint64_t Bits) {
  double D;
  std::memcpy(&D, &Bits, sizeof D);
  return D;
}

// --- The reference ----------------------------------------------------------

bool Signalling(TExtended V) { return V.IsNaN() && !(V.Significand() & TExtended::QuietBit); }

// An operation with a NaN or a refused pattern among its operands, as the
// unit's manual has it: a refused pattern gives the default NaN; otherwise
// the NaN operand, or of two NaNs the quiet one, or of two alike the one
// with the larger significand (the first one, when positive, on a draw),
// comes out quiet; a signalling NaN among the operands is invalid.
bool NaNRule(TExtended A, TExtended B, TOutcome<TExtended>& Out) {
  if (!A.Supported() || !B.Supported()) {
    Out = {DefaultNaN, InvalidBit};
    return true;
  }
  if (!A.IsNaN() && !B.IsNaN()) return false;
  TExtended Chosen;
  if (!B.IsNaN()) {
    Chosen = A;
  } else if (!A.IsNaN()) {
    Chosen = B;
  } else if (Signalling(A) != Signalling(B)) {
    Chosen = Signalling(A) ? B : A;
  } else if (A.Significand() != B.Significand()) {
    Chosen = A.Significand() > B.Significand() ? A : B;
  } else {
    Chosen = A.Negative() ? B : A;
  }
  Out = {TExtended::FromBits(Chosen.SignExponent(), Chosen.Significand() | TExtended::QuietBit),
         static_cast<std::uint16_t>(Signalling(A) || Signalling(B) ? InvalidBit : 0)};
  return true;
}

// MPFR's conditions as the unit's: a NaN made is an invalid operation.
std::uint16_t Conditions() {
  return static_cast<std::uint16_t>((mpfr_nanflag_p() ? InvalidBit : 0) |
                                    (mpfr_divby0_p() ? ZeroDivideBit : 0) |
                                    (mpfr_overflow_p() ? OverflowBit : 0));
}

using TMpfrOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

TOutcome<TExtended> Reference(TMpfrOperation Operation, TExtended A, TExtended B) {
  TOutcome<TExtended> Out;
  if (NaNRule(A, B, Out)) return Out;
  const TExtendedRange Range;
  mpfr_t X, Y, R;
  mpfr_inits2(64, X, Y, R, static_cast<mpfr_ptr>(nullptr));
  ToMpfr(X, A);
  ToMpfr(Y, B);
  mpfr_clear_flags();
  const int Rounded = Operation(R, X, Y, MPFR_RNDN);
  mpfr_subnormalize(R, Rounded, MPFR_RNDN);
  const std::uint16_t Status = Conditions();
  Out = {mpfr_nan_p(R) ? DefaultNaN : FromMpfr(R), Status};
  mpfr_clears(X, Y, R, static_cast<mpfr_ptr>(nullptr));
  return Out;
}

TOutcome<double> ReferenceToDouble(TExtended V) {
  if (!V.Supported()) return {DoubleBits(0xFFF8000000000000ULL), InvalidBit};
  if (V.IsNaN()) {
    // The sign and the payload's upper 52 bits, quiet.
    const std::uint64_t Bits = (V.Negative() ? 1ULL << 63 : 0) | 0x7FF8000000000000ULL |
                               ((V.Significand() >> 11) & ((1ULL << 52) - 1));
    return {DoubleBits(Bits), static_cast<std::uint16_t>(Signalling(V) ? InvalidBit : 0)};
  }
  // Rounded to 53 bits in MPFR's own range, then brought into the double
  // range (the smallest denormal 2^-1074, the largest value below 2^1024).
  mpfr_t X, R;
  mpfr_init2(X, 64);
  mpfr_init2(R, 53);
  ToMpfr(X, V);
  const int Rounded = mpfr_set(R, X, MPFR_RNDN);
  const mpfr_exp_t Min = mpfr_get_emin(), Max = mpfr_get_emax();
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  mpfr_clear_flags();
  mpfr_subnormalize(R, mpfr_check_range(R, Rounded, MPFR_RNDN), MPFR_RNDN);
  const TOutcome<double> Out = {mpfr_get_d(R, MPFR_RNDN), Conditions()};
  mpfr_set_emin(Min);
  mpfr_set_emax(Max);
  mpfr_clears(X, R, static_cast<mpfr_ptr>(nullptr));
  return Out;
}

TOutcome<std::int64_t> ReferenceToInt64(TExtended V) {
  if (!V.Supported() || V.IsNaN() || V.IsInfinity()) return {INT64_MIN, InvalidBit};
  mpfr_t X;
  mpfr_init2(X, 64);
  ToMpfr(X, V);
  mpfr_rint(X, X, MPFR_RNDN);  // ties to even; 64 bits hold the integer exactly
  TOutcome<std::int64_t> Out = {INT64_MIN, InvalidBit};
  if (mpfr_cmp_si_2exp(X, 1, 63) < 0 && mpfr_cmp_si_2exp(X, -1, 63) >= 0)
    Out = {mpfr_get_sj(X, MPFR_RNDN), 0};
  mpfr_clear(X);
  return Out;
}

TOrder ReferenceOrder(TExtended A, TExtended B) {
  if (!A.Supported() || !B.Supported() || A.IsNaN() || B.IsNaN()) return TOrder::Unordered;
  mpfr_t X, Y;
  mpfr_inits2(64, X, Y, static_cast<mpfr_ptr>(nullptr));
  ToMpfr(X, A);
  ToMpfr(Y, B);
  const int Order = mpfr_cmp(X, Y);
  mpfr_clears(X, Y, static_cast<mpfr_ptr>(nullptr));
  return Order < 0 ? TOrder::Less : Order > 0 ? TOrder::Greater : TOrder::Equal;
}

// --- The comparison -----------------------------------------------------------

// Enough pairs for every kind against every kind many times over, in a
// second or so natively and well under a minute under qemu.
constexpr int Rounds = 400000;

TEST(ExtendedAgainstMpfr, SameResultsAndConditions) {
  const struct {
    const char* Name;
    TOutcome<TExtended> (*Portable)(TExtended, TExtended);
    TMpfrOperation Mpfr;
  } Ops[] = {{"+", Sum, mpfr_add},
             {"-", Difference, mpfr_sub},
             {"*", Product, mpfr_mul},
             {"/", Quotient, mpfr_div}};
  TOperands Random(20270101);
  int Failures = 0;
  for (int I = 0; I < Rounds && Failures < 20; ++I) {
    const auto [A, B] = Random.Pair();
    for (const auto& Op : Ops) {
      const TOutcome<TExtended> Got = Op.Portable(A, B), Want = Reference(Op.Mpfr, A, B);
      if (!Got.Result.SameBits(Want.Result) || Got.Status != Want.Status) {
        ++Failures;
        ADD_FAILURE() << Show(A) << " " << Op.Name << " " << Show(B) << ": " << Show(Got.Result)
                      << " status " << Got.Status << ", MPFR " << Show(Want.Result) << " status "
                      << Want.Status;
      }
    }
    if (Compare(A, B) != ReferenceOrder(A, B)) {
      ++Failures;
      ADD_FAILURE() << "order of " << Show(A) << " and " << Show(B);
    }
  }
}

TEST(ExtendedAgainstMpfr, SameStoresAndConditions) {
  TOperands Random(20270102);
  int Failures = 0;
  for (int I = 0; I < Rounds && Failures < 20; ++I) {
    const TExtended V = Random.StoreOperand();
    const TOutcome<double> D = ToDouble(V), RD = ReferenceToDouble(V);
    if (std::memcmp(&D.Result, &RD.Result, 8) != 0 || D.Status != RD.Status) {
      ++Failures;
      ADD_FAILURE() << "double of " << Show(V) << ": " << D.Result << " status " << D.Status
                    << ", MPFR " << RD.Result << " status " << RD.Status;
    }
    const TOutcome<std::int64_t> N = ToInt64(V), RN = ReferenceToInt64(V);
    if (N.Result != RN.Result || N.Status != RN.Status) {
      ++Failures;
      ADD_FAILURE() << "integer of " << Show(V) << ": " << N.Result << " status " << N.Status
                    << ", MPFR " << RN.Result << " status " << RN.Status;
    }
  }
}

}  // namespace

// SPDX-License-Identifier: MIT
#pragma once
// The 80-bit extended format as a value of our own, and its arithmetic in
// integer code, so that every machine computes what the x87 unit computes.
//
// A value is a sign, a 15-bit biased exponent and a 64-bit significand whose
// leading bit is explicit: set in every normal number, clear in a denormal
// (exponent field 0, scaled as the smallest normal exponent, 1 - 16383). The
// all-ones field holds the infinities (significand exactly the leading bit)
// and the NaNs (quiet when the bit below it is set). Patterns with the field
// neither 0 nor the leading bit set are ones the unit refuses: every
// operation on them is invalid.
//
// Each operation rounds once to nearest, ties to even, at 64 bits, the
// denormals included, as the unit does under the program's control word,
// and says which of the three conditions the program fails on it met:
// invalid operation, division by zero, overflow (the x87 status-word bits,
// InvalidBit and so on). The result is what the unit leaves with those
// conditions masked: its default NaN for an invalid operation, an infinity
// for a division by zero or an overflow. The checked operations that throw
// the failures are in FloatingPoint.h.
//
// What each operation gives for the kinds of operands, as Operation(A, B)
// -> result, and the conditions where it meets any; X is a normal number
// (1.5), Den a denormal (Bits(0x0000, 0x1234): Bits(field, significand)
// with the sign in the field's top bit), PDen a pseudo-denormal (field 0,
// leading bit set, Bits(0x0000, 0x8000000000000001): the unit takes it as
// the normal number of field 1), Unn an unnormal, a refused pattern
// (Bits(0x3FFF, 0x4000000000000000)), QNaN a quiet NaN
// (Bits(0x7FFF, 0xC000000000000800)), SNaN a signalling one
// (Bits(0x7FFF, 0x8000000000001000)) and Quiet(SNaN) it with the quiet bit
// set; DoubleBits(B) is the double of those bits:
//
//   Quotient(1.0, 3.0) -> Bits(0x3FFD, 0xAAAAAAAAAAAAAAAB)
//   Sum(1.0, 0x1p-64) -> 1.0
//   Sum(X, -X) -> Zero
//   Sum(-Zero, -Zero) -> -Zero
//   Difference(-Zero, Zero) -> -Zero
//   Sum(Den, Den) -> Bits(0x0000, 0x2468)
//   Sum(PDen, Zero) -> Bits(0x0001, 0x8000000000000001)
//   Sum(Inf, X) -> Inf
//   Sum(Inf, -Inf) -> DefaultNaN, InvalidBit
//   Difference(Inf, Inf) -> DefaultNaN, InvalidBit
//   Sum(LargestFinite, LargestFinite) -> Inf, OverflowBit
//   Product(Zero, -X) -> -Zero
//   Product(Inf, -Den) -> -Inf
//   Product(Inf, Zero) -> DefaultNaN, InvalidBit
//   Product(-LargestFinite, 2.0) -> -Inf, OverflowBit
//   Product(Den, Den) -> Zero
//   Product(Bits(0x0000, 1), 0.5) -> Zero
//   Product(Bits(0x0000, 3), 0.5) -> Bits(0x0000, 2)
//   Quotient(X, Zero) -> Inf, ZeroDivideBit
//   Quotient(-X, Zero) -> -Inf, ZeroDivideBit
//   Quotient(Inf, Zero) -> Inf
//   Quotient(Zero, Zero) -> DefaultNaN, InvalidBit
//   Quotient(Inf, Inf) -> DefaultNaN, InvalidBit
//   Quotient(X, -Inf) -> -Zero
//   Quotient(Den, LargestFinite) -> Zero
//   Sum(QNaN, X) -> QNaN
//   Sum(SNaN, X) -> Quiet(SNaN), InvalidBit
//   Sum(QNaN, SNaN) -> QNaN, InvalidBit
//   Sum(QNaN, Quiet(SNaN)) -> Quiet(SNaN)
//   Product(Inf, QNaN) -> QNaN
//   Quotient(Zero, QNaN) -> QNaN
//   Sum(Unn, QNaN) -> DefaultNaN, InvalidBit
//   Product(Unn, Zero) -> DefaultNaN, InvalidBit
//   ToDouble(Den) -> 0.0
//   ToDouble(-Den) -> -0.0
//   ToDouble(Bits(0x43FE, 0xFFFFFFFFFFFFFBFF)) -> 0x1.fffffffffffffp1023
//   ToDouble(Bits(0x43FE, 0xFFFFFFFFFFFFFC00)) -> INFINITY, OverflowBit
//   ToDouble(QNaN) -> DoubleBits(0x7FF8000000000001)
//   ToDouble(SNaN) -> DoubleBits(0x7FF8000000000002), InvalidBit
//   ToDouble(Unn) -> DoubleBits(0xFFF8000000000000), InvalidBit
//   ToInt64(2.5) -> 2
//   ToInt64(-3.5) -> -4
//   ToInt64(-0x1p63) -> INT64_MIN
//   ToInt64(Bits(0x403D, 0xFFFFFFFFFFFFFFFF)) -> INT64_MIN, InvalidBit
//   ToInt64(Inf) -> INT64_MIN, InvalidBit
//   ToInt64(QNaN) -> INT64_MIN, InvalidBit
//
// (Bits(0x403D, 0xFFFFFFFFFFFFFFFF) is 2^63 - 0.5, which ties to even 2^63.)

#include <bit>
#include <cstdint>

namespace fpu {

// Status-word bits of the three conditions that are failures for us, each
// raised as its failure class.
inline constexpr std::uint16_t InvalidBit = 0x0001;     // EInvalidOp
inline constexpr std::uint16_t ZeroDivideBit = 0x0004;  // EDivByZero
inline constexpr std::uint16_t OverflowBit = 0x0008;    // EOverflow
inline constexpr std::uint16_t FaultBits = InvalidBit | ZeroDivideBit | OverflowBit;

class TExtended {
 public:
  static constexpr std::uint64_t LeadingBit = 1ULL << 63;
  static constexpr std::uint64_t QuietBit = 1ULL << 62;
  static constexpr std::uint16_t SignBit = 0x8000;
  static constexpr std::uint16_t ExponentMask = 0x7FFF;
  static constexpr int ExponentBias = 16383;
  static constexpr int FractionBits = 63;  // significand bits after the binary point

  constexpr TExtended() = default;
  // Exactly the double's value; a signalling NaN comes in quiet, as the
  // unit loads it.
  constexpr TExtended(double V) { *this = FromDouble(V); }  // NOLINT: exact, like a load
  static constexpr TExtended FromBits(std::uint16_t SignExponent, std::uint64_t Significand) {
    TExtended X;
    X.SignExponent_ = SignExponent;
    X.Significand_ = Significand;
    return X;
  }
  // Integers of up to 64 bits are exact.
  static constexpr TExtended FromInt64(std::int64_t V) {
    const bool Negative = V < 0;
    return FromMagnitude(
        Negative, Negative ? 0 - static_cast<std::uint64_t>(V) : static_cast<std::uint64_t>(V));
  }
  static constexpr TExtended FromUInt64(std::uint64_t V) { return FromMagnitude(false, V); }

  constexpr std::uint64_t Significand() const { return Significand_; }
  constexpr std::uint16_t SignExponent() const { return SignExponent_; }
  constexpr int BiasedExponent() const { return SignExponent_ & ExponentMask; }
  constexpr bool Negative() const { return (SignExponent_ & SignBit) != 0; }
  // The exponent of the significand's lowest bit, so that a finite value's
  // magnitude is Significand() * 2^Exponent() exactly; the field 0 is
  // scaled as the field 1.
  constexpr int Exponent() const {
    return (BiasedExponent() ? BiasedExponent() : 1) - ExponentBias - FractionBits;
  }

  // What the unit takes as an operand: everything but the patterns with the
  // field not 0 and the leading bit clear.
  constexpr bool Supported() const {
    return BiasedExponent() == 0 || (Significand_ & LeadingBit) != 0;
  }
  constexpr bool IsNaN() const {
    return BiasedExponent() == ExponentMask && Significand_ != LeadingBit && Supported();
  }
  constexpr bool IsInfinity() const {
    return BiasedExponent() == ExponentMask && Significand_ == LeadingBit;
  }
  constexpr bool IsZero() const { return BiasedExponent() == 0 && Significand_ == 0; }

  // The sign turned, as the unit's change of sign: never a condition.
  constexpr TExtended operator-() const {
    return FromBits(static_cast<std::uint16_t>(SignExponent_ ^ SignBit), Significand_);
  }

  // The bits themselves, the sign of a zero and a NaN's payload included.
  constexpr bool SameBits(const TExtended& Other) const {
    return SignExponent_ == Other.SignExponent_ && Significand_ == Other.Significand_;
  }

 private:
  static constexpr TExtended FromMagnitude(bool Negative, std::uint64_t M) {
    if (M == 0) return FromBits(Negative ? SignBit : 0, 0);
    const int Leading = std::countl_zero(M);
    return FromBits(static_cast<std::uint16_t>((Negative ? SignBit : 0) |
                                               (ExponentBias + FractionBits - Leading)),
                    M << Leading);
  }

  static constexpr TExtended FromDouble(double V) {
    const std::uint64_t Bits = std::bit_cast<std::uint64_t>(V);
    const std::uint16_t Sign = (Bits >> 63) ? SignBit : std::uint16_t{0};
    const int Field = static_cast<int>(Bits >> 52) & 0x7FF;
    const std::uint64_t Fraction = Bits & ((1ULL << 52) - 1);
    if (Field == 0x7FF)
      return FromBits(Sign | ExponentMask,
                      LeadingBit | (Fraction << 11) | (Fraction ? QuietBit : 0));
    if (Field != 0)
      return FromBits(static_cast<std::uint16_t>(Sign | (Field - 1023 + ExponentBias)),
                      LeadingBit | (Fraction << 11));
    if (Fraction == 0) return FromBits(Sign, 0);
    // A denormal double is a normal extended.
    const int Leading = std::countl_zero(Fraction);
    return FromBits(static_cast<std::uint16_t>(Sign | (ExponentBias - 1022 - (Leading - 11))),
                    Fraction << Leading);
  }

  std::uint64_t Significand_ = 0;
  std::uint16_t SignExponent_ = 0;
};

// The largest finite value, about 1.19E4932.
inline constexpr TExtended LargestFinite = TExtended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);

// The unit's default NaN, the result of an invalid operation.
inline constexpr TExtended DefaultNaN = TExtended::FromBits(0xFFFF, 0xC000000000000000ULL);

// A result and the conditions met on the way to it (of FaultBits).
template <typename Value>
struct TOutcome {
  Value Result;
  std::uint16_t Status;
};

// A + B, A - B, A * B, A / B, each rounded once.
TOutcome<TExtended> Sum(TExtended A, TExtended B);
TOutcome<TExtended> Difference(TExtended A, TExtended B);
TOutcome<TExtended> Product(TExtended A, TExtended B);
TOutcome<TExtended> Quotient(TExtended A, TExtended B);

// V rounded to double as the unit stores it: overflow beyond the double
// range, and the double infinity then; underflow to a denormal or zero is
// no condition.
TOutcome<double> ToDouble(TExtended V);

// V rounded to the nearest integer, ties to even: invalid when it does not
// fit (V >= 2^63 or V < -2^63 once rounded), and INT64_MIN then.
TOutcome<std::int64_t> ToInt64(TExtended V);

// The order of two values; a NaN or a refused pattern is unordered with
// everything, and -0 equals +0. Comparing is never a condition for us.
enum class TOrder { Less, Equal, Greater, Unordered };
TOrder Compare(TExtended A, TExtended B);

inline bool operator==(TExtended A, TExtended B) { return Compare(A, B) == TOrder::Equal; }
inline bool operator<(TExtended A, TExtended B) { return Compare(A, B) == TOrder::Less; }
inline bool operator>(TExtended A, TExtended B) { return Compare(A, B) == TOrder::Greater; }
inline bool operator<=(TExtended A, TExtended B) {
  const TOrder O = Compare(A, B);
  return O == TOrder::Less || O == TOrder::Equal;
}
inline bool operator>=(TExtended A, TExtended B) {
  const TOrder O = Compare(A, B);
  return O == TOrder::Greater || O == TOrder::Equal;
}

}  // namespace fpu

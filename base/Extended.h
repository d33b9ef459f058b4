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
//   const TExtended T = Quotient(Difference(M, P).Value, ...).Value;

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
    return FromBits(
        static_cast<std::uint16_t>((Negative ? SignBit : 0) | (ExponentBias + 63 - Leading)),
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

// The operations on the general way: every kind of operand.
namespace detail {
TOutcome<TExtended> SumInGeneral(TExtended A, TExtended B);
TOutcome<TExtended> DifferenceInGeneral(TExtended A, TExtended B);
TOutcome<TExtended> ProductInGeneral(TExtended A, TExtended B);
TOutcome<TExtended> QuotientInGeneral(TExtended A, TExtended B);
TOutcome<double> ToDoubleInGeneral(TExtended V);

// Whether V is a normal number: the field neither 0 nor all ones, the
// leading bit set. Operations on them take the short ways below, inline;
// where the result may be no normal number, the general way settles it.
inline bool Normal(TExtended V) {
  return static_cast<unsigned>(V.BiasedExponent() - 1) < TExtended::ExponentMask - 1u &&
         (V.Significand() & TExtended::LeadingBit);
}

// A result of normal operands as Kept, its 64 bits with the top one set, and
// Rest, what lies below them in units of 2^-64 of Kept's last place (only
// its order against one half matters), rounded under the biased exponent
// Field; false where it may be no normal number.
[[gnu::always_inline]] inline bool RoundNormal(bool Negative, std::uint64_t Kept,
                                               std::uint64_t Rest, int Field,
                                               TOutcome<TExtended>& Out) {
  constexpr std::uint64_t Half = 1ULL << 63;
  if (Rest > Half || (Rest == Half && (Kept & 1))) {
    if (++Kept == 0) {
      Kept = TExtended::LeadingBit;
      ++Field;
    }
  }
  if (static_cast<unsigned>(Field - 1) >= TExtended::ExponentMask - 1u) return false;
  Out = {TExtended::FromBits(
             static_cast<std::uint16_t>((Negative ? TExtended::SignBit : 0) | Field), Kept),
         0};
  return true;
}

// |A| + |B| or |A| - |B| for normal A and B, |A| >= |B|, their exponents at
// most 62 apart: exact in 128 bits once both are moved up 62 bits.
[[gnu::always_inline]] inline bool AddNormal(TExtended A, TExtended B, bool Subtract,
                                             TOutcome<TExtended>& Out) {
  const int Apart = A.BiasedExponent() - B.BiasedExponent();
  if (Apart > 62) return false;
  using u128 = unsigned __int128;
  const u128 Larger = static_cast<u128>(A.Significand()) << 62;
  const u128 Smaller = (static_cast<u128>(B.Significand()) << 62) >> Apart;
  const u128 Exact = Subtract ? Larger - Smaller : Larger + Smaller;
  if (Exact == 0) {
    Out = {TExtended(0.0), 0};
    return true;
  }
  const auto High = static_cast<std::uint64_t>(Exact >> 64);
  const int Leading =
      High ? std::countl_zero(High) : 64 + std::countl_zero(static_cast<std::uint64_t>(Exact));
  const u128 Moved = Exact << Leading;
  // Larger's top bit is at 125: the result's field is A's, plus 2 - Leading.
  return RoundNormal(A.Negative(), static_cast<std::uint64_t>(Moved >> 64),
                     static_cast<std::uint64_t>(Moved), A.BiasedExponent() + 2 - Leading, Out);
}

[[gnu::always_inline]] inline bool SumNormal(TExtended A, TExtended B, bool Subtract,
                                             TOutcome<TExtended>& Out) {
  if (!Normal(A) || !Normal(B)) {
    // A normal number and a zero of either sign: the number itself.
    if (Normal(A) && B.IsZero()) {
      Out = {A, 0};
      return true;
    }
    if (A.IsZero() && Normal(B)) {
      Out = {Subtract ? -B : B, 0};
      return true;
    }
    return false;
  }
  const bool Opposite = A.Negative() != B.Negative() ? !Subtract : Subtract;
  // The larger magnitude first; it gives the sign (B's turned when B is
  // subtracted and larger).
  const bool BLarger =
      B.BiasedExponent() > A.BiasedExponent() ||
      (B.BiasedExponent() == A.BiasedExponent() && B.Significand() > A.Significand());
  if (!BLarger) return AddNormal(A, B, Opposite, Out);
  return AddNormal(Subtract ? -B : B, A, Opposite, Out);
}
}  // namespace detail

// A + B, A - B, A * B, A / B, each rounded once.
inline TOutcome<TExtended> Sum(TExtended A, TExtended B) {
  TOutcome<TExtended> Out;
  if (detail::SumNormal(A, B, false, Out)) return Out;
  return detail::SumInGeneral(A, B);
}

inline TOutcome<TExtended> Difference(TExtended A, TExtended B) {
  TOutcome<TExtended> Out;
  if (detail::SumNormal(A, B, true, Out)) return Out;
  return detail::DifferenceInGeneral(A, B);
}

inline TOutcome<TExtended> Product(TExtended A, TExtended B) {
  TOutcome<TExtended> Out;
  if (detail::Normal(A) && detail::Normal(B)) {
    // Ma * Mb lies in [2^126, 2^128): moved up to a top bit at 127.
    unsigned __int128 P = static_cast<unsigned __int128>(A.Significand()) * B.Significand();
    int Field = A.BiasedExponent() + B.BiasedExponent() - TExtended::ExponentBias + 1;
    if (!(P >> 127)) {
      P <<= 1;
      --Field;
    }
    if (detail::RoundNormal(A.Negative() != B.Negative(), static_cast<std::uint64_t>(P >> 64),
                            static_cast<std::uint64_t>(P), Field, Out))
      return Out;
  }
  return detail::ProductInGeneral(A, B);
}

namespace detail {
// (High * 2^64 + Low) / Divisor and its remainder, for High < Divisor, where
// the quotient fits 64 bits. The same integers everywhere; on x86-64 the
// processor's one division instruction for it, which the compiler's 128-bit
// division reaches only through a library call.
inline std::uint64_t DivideWide(std::uint64_t High, std::uint64_t Low, std::uint64_t Divisor,
                                std::uint64_t& Remainder) {
#if defined(__x86_64__)
  std::uint64_t Q;
  asm("divq %4" : "=a"(Q), "=d"(Remainder) : "0"(Low), "1"(High), "rm"(Divisor) : "cc");
  return Q;
#else
  const unsigned __int128 Dividend = (static_cast<unsigned __int128>(High) << 64) | Low;
  Remainder = static_cast<std::uint64_t>(Dividend % Divisor);
  return static_cast<std::uint64_t>(Dividend / Divisor);
#endif
}
}  // namespace detail

namespace detail {
// The quotient of normal A and B given Divide, which takes the upper half of
// a dividend (below B's significand) and gives its quotient by B's
// significand and the remainder.
template <typename TDivide>
inline bool QuotientNormal(TExtended A, TExtended B, TDivide Divide, TOutcome<TExtended>& Out) {
  // Ma * 2^64 / Mb lies in (2^63, 2^65); with Ma >= Mb it is 2^64 more than
  // (Ma - Mb) * 2^64 / Mb, so that the dividend's upper half is always below
  // the divisor and one 128-by-64-bit division does it.
  const std::uint64_t X = A.Significand(), Y = B.Significand();
  const bool Above = X >= Y;
  std::uint64_t R;
  const std::uint64_t Q = Divide(Above ? X - Y : X, R);
  int Field = A.BiasedExponent() - B.BiasedExponent() + TExtended::ExponentBias - 1;
  std::uint64_t Kept, Rest;
  if (Above) {
    // 2^64 + Q: its last bit goes below, and the remainder beneath it.
    Kept = (1ULL << 63) | (Q >> 1);
    Rest = ((Q & 1) << 63) | (R != 0);
    ++Field;
  } else {
    // Q, and the remainder against half the divisor (2R may pass 64 bits).
    Kept = Q;
    Rest = R > Y - R ? (1ULL << 63) + 1 : R == Y - R ? 1ULL << 63 : 0;
  }
  return RoundNormal(A.Negative() != B.Negative(), Kept, Rest, Field, Out);
}
}  // namespace detail

inline TOutcome<TExtended> Quotient(TExtended A, TExtended B) {
  TOutcome<TExtended> Out;
  if (detail::Normal(A) && detail::Normal(B) &&
      detail::QuotientNormal(
          A, B,
          [Y = B.Significand()](std::uint64_t High, std::uint64_t& R) {
            return detail::DivideWide(High, 0, Y, R);
          },
          Out))
    return Out;
  return detail::QuotientInGeneral(A, B);
}

// A divisor for many quotients, with the reciprocal of its significand
// (Möller and Granlund, "Improved division by invariant integers"): each
// quotient then takes two multiplications instead of a division, with the
// same result as Quotient.
class TDivisor {
 public:
  TDivisor() = default;
  explicit TDivisor(TExtended V) : Value_(V) {
    // floor((2^128 - 1) / d) - 2^64 = floor(((2^64 - 1 - d) * 2^64 + 2^64 - 1) / d)
    // for d with its top bit set.
    std::uint64_t Unused;
    if (detail::Normal(V))
      Reciprocal_ = detail::DivideWide(~V.Significand(), ~0ULL, V.Significand(), Unused);
  }
  TExtended Value() const { return Value_; }

  // (High * 2^64) / d and its remainder, High < d.
  std::uint64_t Divide(std::uint64_t High, std::uint64_t& Remainder) const {
    const std::uint64_t D = Value_.Significand();
    const unsigned __int128 P = static_cast<unsigned __int128>(Reciprocal_) * High +
                                (static_cast<unsigned __int128>(High) << 64);
    auto Q = static_cast<std::uint64_t>(P >> 64) + 1;
    const auto Low = static_cast<std::uint64_t>(P);
    std::uint64_t R = 0 - Q * D;
    if (R > Low) {
      --Q;
      R += D;
    }
    if (R >= D) {
      ++Q;
      R -= D;
    }
    Remainder = R;
    return Q;
  }

 private:
  TExtended Value_ = 0.0;
  std::uint64_t Reciprocal_ = 0;
};

inline TOutcome<TExtended> Quotient(TExtended A, const TDivisor& B) {
  TOutcome<TExtended> Out;
  const TExtended V = B.Value();
  if (detail::Normal(A) && detail::Normal(V) &&
      detail::QuotientNormal(
          A, V, [&B](std::uint64_t High, std::uint64_t& R) { return B.Divide(High, R); }, Out))
    return Out;
  return detail::QuotientInGeneral(A, V);
}

// V rounded to double as the unit stores it: overflow beyond the double
// range, and the double infinity then; underflow to a denormal or zero is
// no condition.
inline TOutcome<double> ToDouble(TExtended V) {
  // A normal double's field is 1 ... 2046, the extended field 16383 - 1022
  // ... 16383 + 1023 for it.
  const int Field = V.BiasedExponent() - TExtended::ExponentBias + 1023;
  if (static_cast<unsigned>(Field - 1) < 2045u && (V.Significand() & TExtended::LeadingBit)) {
    std::uint64_t Kept = V.Significand() >> 11;
    const std::uint64_t Rest = V.Significand() & 0x7FF;
    // A carry makes Kept 2^53, which moves into the field by itself.
    if (Rest > 0x400 || (Rest == 0x400 && (Kept & 1))) ++Kept;
    const std::uint64_t Bits =
        (V.Negative() ? 1ULL << 63 : 0) + (static_cast<std::uint64_t>(Field - 1) << 52) + Kept;
    return {std::bit_cast<double>(Bits), 0};
  }
  return detail::ToDoubleInGeneral(V);
}

// V rounded to the nearest integer, ties to even: invalid when it does not
// fit (V >= 2^63 or V < -2^63 once rounded), and INT64_MIN then.
TOutcome<std::int64_t> ToInt64(TExtended V);

// The order of two values; a NaN or a refused pattern is unordered with
// everything, and -0 equals +0. Comparing is never a condition for us.
enum class TOrder { Less, Equal, Greater, Unordered };
namespace detail {
TOrder CompareInGeneral(TExtended A, TExtended B);
}
inline TOrder Compare(TExtended A, TExtended B) {
  if (detail::Normal(A) && detail::Normal(B)) {
    // Sign, then field, then significand; negative values the other way.
    if (A.Negative() != B.Negative()) return A.Negative() ? TOrder::Less : TOrder::Greater;
    const auto Key = [](TExtended V) {
      return (static_cast<unsigned __int128>(V.BiasedExponent()) << 64) | V.Significand();
    };
    const unsigned __int128 KA = Key(A), KB = Key(B);
    if (KA == KB) return TOrder::Equal;
    return (KA < KB) != A.Negative() ? TOrder::Less : TOrder::Greater;
  }
  return detail::CompareInGeneral(A, B);
}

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

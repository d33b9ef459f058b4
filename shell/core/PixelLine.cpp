// SPDX-License-Identifier: MIT
#include "PixelLine.h"

#include <gmp.h>

#include <utility>

#include "FloatingPoint.h"

namespace {

// R(v) lies in [−2^31, 2^31) exactly for these v: −2^31 − 0.5 rounds to the
// even −2^31, 2^31 − 0.5 to the even 2^31.
bool RoundsInto32Bits(double V) { return V >= -2147483648.5 && V < 2147483647.5; }

// An exact rational number. Doubles convert into it without loss, so the cut
// is computed without any rounding until its ends are rounded to pixels.
class TRational {
 public:
  TRational() { mpq_init(V_); }
  explicit TRational(double D) : TRational() { mpq_set_d(V_, D); }
  explicit TRational(long Integer) : TRational() { mpq_set_si(V_, Integer, 1); }
  TRational(const TRational& Other) : TRational() { mpq_set(V_, Other.V_); }
  TRational& operator=(const TRational& Other) {
    mpq_set(V_, Other.V_);
    return *this;
  }
  ~TRational() { mpq_clear(V_); }

  friend TRational operator+(const TRational& A, const TRational& B) {
    TRational R;
    mpq_add(R.V_, A.V_, B.V_);
    return R;
  }
  friend TRational operator-(const TRational& A, const TRational& B) {
    TRational R;
    mpq_sub(R.V_, A.V_, B.V_);
    return R;
  }
  friend TRational operator*(const TRational& A, const TRational& B) {
    TRational R;
    mpq_mul(R.V_, A.V_, B.V_);
    return R;
  }
  friend TRational operator/(const TRational& A, const TRational& B) {
    TRational R;
    mpq_div(R.V_, A.V_, B.V_);
    return R;
  }
  friend bool operator<(const TRational& A, const TRational& B) { return mpq_cmp(A.V_, B.V_) < 0; }
  int Sign() const { return mpq_sgn(V_); }

  // The nearest integer, ties to even. Only called for values inside the
  // strip, which fit a long.
  long Rounded() const {
    mpz_t Floor, Rest;
    mpz_inits(Floor, Rest, nullptr);
    // Floor = ⌊n/d⌋ and 0 ≤ Rest = n − Floor·d < d.
    mpz_fdiv_qr(Floor, Rest, mpq_numref(V_), mpq_denref(V_));
    mpz_mul_2exp(Rest, Rest, 1);
    const int Half = mpz_cmp(Rest, mpq_denref(V_));
    if (Half > 0 || (Half == 0 && mpz_odd_p(Floor))) mpz_add_ui(Floor, Floor, 1);
    const long Result = mpz_get_si(Floor);
    mpz_clears(Floor, Rest, nullptr);
    return Result;
  }

 private:
  mpq_t V_;
};

}  // namespace

TPixelLine PixelLine(std::int32_t X1, double Y1, std::int32_t X2, double Y2) {
  if (RoundsInto32Bits(Y1) && RoundsInto32Bits(Y2))
    return {X1, static_cast<std::int32_t>(fpu::RoundToInt64(Y1)), X2,
            static_cast<std::int32_t>(fpu::RoundToInt64(Y2))};

  // The segment as (x, y) = (X1, Y1) + s·(Dx, Dy), 0 ≤ s ≤ 1; the part with
  // −PixelStrip ≤ y ≤ PixelStrip is From ≤ s ≤ To.
  const TRational A(Y1), Dx(static_cast<long>(X2) - X1), Dy(TRational(Y2) - A);
  const TRational Top(-static_cast<long>(PixelStrip)), Bottom(static_cast<long>(PixelStrip));
  const TRational Zero(0L), One(1L);
  const TPixelLine Nothing = {X1, Y1 < 0 ? -PixelStrip : PixelStrip, X1,
                              Y1 < 0 ? -PixelStrip : PixelStrip};
  // Level, and not in the 32-bit range: wholly outside the strip.
  if (Dy.Sign() == 0) return Nothing;
  TRational AtTop = (Top - A) / Dy, AtBottom = (Bottom - A) / Dy;
  if (AtBottom < AtTop) std::swap(AtTop, AtBottom);
  const TRational From = Zero < AtTop ? AtTop : Zero;
  const TRational To = AtBottom < One ? AtBottom : One;
  if (To < From) return Nothing;
  auto At = [&](const TRational& S) {
    return std::pair{
        static_cast<std::int32_t>((TRational(static_cast<long>(X1)) + S * Dx).Rounded()),
        static_cast<std::int32_t>((A + S * Dy).Rounded())};
  };
  const auto [FromX, FromY] = At(From);
  const auto [ToX, ToY] = At(To);
  return {FromX, FromY, ToX, ToY};
}

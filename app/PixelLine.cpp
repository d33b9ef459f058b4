// SPDX-License-Identifier: MIT
#include "PixelLine.h"

#include <gmpxx.h>

#include <utility>

#include "FloatingPoint.h"

namespace {

// R(v) lies in [−2^31, 2^31) exactly for these v: −2^31 − 0.5 rounds to the
// even −2^31, 2^31 − 0.5 to the even 2^31.
bool RoundsInto32Bits(double V) { return V >= -2147483648.5 && V < 2147483647.5; }

// The nearest integer, ties to even. Only called for values inside the
// strip, which fit a long.
long Rounded(const mpq_class& V) {
  mpz_class Floor, Rest;
  // Floor = ⌊n/d⌋ and 0 ≤ Rest = n − Floor·d < d.
  mpz_fdiv_qr(Floor.get_mpz_t(), Rest.get_mpz_t(), V.get_num_mpz_t(), V.get_den_mpz_t());
  const int Half = cmp(mpz_class(Rest * 2), V.get_den());
  if (Half > 0 || (Half == 0 && mpz_odd_p(Floor.get_mpz_t()))) ++Floor;
  return Floor.get_si();
}

}  // namespace

TPixelLine PixelLine(std::int32_t X1, double Y1, std::int32_t X2, double Y2) {
  if (RoundsInto32Bits(Y1) && RoundsInto32Bits(Y2))
    return {X1, static_cast<std::int32_t>(fpu::RoundToInt64(Y1)), X2,
            static_cast<std::int32_t>(fpu::RoundToInt64(Y2))};

  // The segment as (x, y) = (X1, Y1) + s·(Dx, Dy), 0 ≤ s ≤ 1; the part with
  // −PixelStrip ≤ y ≤ PixelStrip is From ≤ s ≤ To. Doubles convert into
  // rationals without loss, so nothing is rounded until the ends are.
  const mpq_class A(Y1), Dx(static_cast<long>(X2) - X1), Dy(mpq_class(Y2) - A);
  const mpq_class Top(-static_cast<long>(PixelStrip)), Bottom(static_cast<long>(PixelStrip));
  const TPixelLine Nothing = {X1, Y1 < 0 ? -PixelStrip : PixelStrip, X1,
                              Y1 < 0 ? -PixelStrip : PixelStrip};
  // Level, and not in the 32-bit range: wholly outside the strip.
  if (sgn(Dy) == 0) return Nothing;
  mpq_class AtTop = (Top - A) / Dy, AtBottom = (Bottom - A) / Dy;
  if (AtBottom < AtTop) std::swap(AtTop, AtBottom);
  const mpq_class From = AtTop > 0 ? AtTop : mpq_class(0);
  const mpq_class To = AtBottom < 1 ? AtBottom : mpq_class(1);
  if (To < From) return Nothing;
  auto At = [&](const mpq_class& S) {
    const mpq_class X = mpq_class(static_cast<long>(X1)) + S * Dx, Y = A + S * Dy;
    return std::pair{static_cast<std::int32_t>(Rounded(X)), static_cast<std::int32_t>(Rounded(Y))};
  };
  const auto [FromX, FromY] = At(From);
  const auto [ToX, ToY] = At(To);
  return {FromX, FromY, ToX, ToY};
}

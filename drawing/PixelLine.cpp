// SPDX-License-Identifier: MIT
#include "PixelLine.h"

#include <gmpxx.h>

#include <algorithm>

#include "BigInteger.h"
#include "FloatingPoint.h"

namespace {

// R(v) lies in [−2^31, 2^31) exactly for these v: −2^31 − 0.5 rounds to the
// even −2^31, 2^31 − 0.5 to the even 2^31.
bool RoundsInto32Bits(double V) { return V >= -2147483648.5 && V < 2147483647.5; }

// R(V) as an integer of any size. From 2^52 on every double is an integer
// already; below, the unit rounds it as it rounds every ordinate, into 64
// bits, whatever a long has.
mpz_class Rounded(double V) {
  if (V > -4503599627370496.0 && V < 4503599627370496.0) return MpzOf(fpu::RoundToInt64(V));
  return mpz_class(V);
}

mpz_class Min(const mpz_class& A, const mpz_class& B) { return A < B ? A : B; }
mpz_class Max(const mpz_class& A, const mpz_class& B) { return A < B ? B : A; }

}  // namespace

std::vector<TPixelLine> PixelLines(std::int32_t X1, double Y1, std::int32_t X2, double Y2,
                                   std::int32_t Width, std::int32_t Height) {
  if (RoundsInto32Bits(Y1) && RoundsInto32Bits(Y2))
    return {{X1, static_cast<std::int32_t>(fpu::RoundToInt64(Y1)), X2,
             static_cast<std::int32_t>(fpu::RoundToInt64(Y2))}};

  // The rasteriser's steps, in its own terms: step I = 0 … Steps − 1 sets
  // the pixel with the major coordinate Major0 + MajorStep·I and the minor
  // one Minor0 + ⌊(2·I·D + Steps) / (2·Steps)⌋, where D is the minor
  // difference of the ends. As |D| ≤ Steps, the minor coordinate moves by
  // at most one a step, and only one way: the pixels form runs of one minor
  // coordinate each, and the box holds at most a few of them.
  const mpz_class Ya = Rounded(Y1), Yb = Rounded(Y2);
  const mpz_class Dx = MpzOf(std::int64_t{X2} - X1), Dy = Yb - Ya;
  const std::vector<TPixelLine> Nothing = {{X1, 0, X1, 0}};
  const bool XMajor = abs(Dx) >= abs(Dy);
  const mpz_class Steps = XMajor ? abs(Dx) : abs(Dy);
  if (Steps == 0) return Nothing;
  const mpz_class Major0 = XMajor ? mpz_class(X1) : Ya, Minor0 = XMajor ? Ya : mpz_class(X1);
  const int MajorStep = sgn(XMajor ? Dx : Dy);
  const mpz_class D = XMajor ? Dy : Dx;
  const int MinorStep = sgn(D);
  const std::int32_t MajorSize = XMajor ? Width : Height, MinorSize = XMajor ? Height : Width;

  // The steps whose major coordinate lies on the box.
  mpz_class First, Last;
  if (MajorStep > 0) {
    First = Max(0, -Major0);
    Last = Min(Steps - 1, MajorSize - 1 - Major0);
  } else {
    First = Max(0, Major0 - (MajorSize - 1));
    Last = Min(Steps - 1, Major0);
  }
  if (First > Last) return Nothing;

  // The minor offset ⌊(2·I·D + Steps) / (2·Steps)⌋ at step I, and the first
  // step at which it reaches U going the line's way: for D > 0 the least I
  // with 2·I·D + Steps ≥ 2·Steps·U, for D < 0 the least I with
  // 2·I·D + Steps < 2·Steps·(U + 1).
  const mpz_class TwiceSteps = 2 * Steps, TwiceD = 2 * D;
  const auto OffsetAt = [&](const mpz_class& I) {
    mpz_class Offset;
    mpz_class N = I * TwiceD + Steps;
    mpz_fdiv_q(Offset.get_mpz_t(), N.get_mpz_t(), TwiceSteps.get_mpz_t());
    return Offset;
  };
  const auto FirstStepReaching = [&](const mpz_class& U) {
    mpz_class I;
    if (MinorStep > 0) {
      mpz_class N = (2 * U - 1) * Steps;
      mpz_cdiv_q(I.get_mpz_t(), N.get_mpz_t(), TwiceD.get_mpz_t());
    } else {
      mpz_class N = (2 * U + 1) * Steps;
      mpz_fdiv_q(I.get_mpz_t(), N.get_mpz_t(), TwiceD.get_mpz_t());
      ++I;
    }
    return I;
  };

  // Where the line comes from outside the box's minor range, straight to
  // the step at which it enters.
  mpz_class I = First;
  mpz_class Minor = Minor0 + OffsetAt(I);
  if ((MinorStep > 0 && Minor < 0) || (MinorStep < 0 && Minor >= MinorSize)) {
    I = Max(I,
            FirstStepReaching((MinorStep > 0 ? mpz_class(0) : mpz_class(MinorSize - 1)) - Minor0));
    Minor = Minor0 + OffsetAt(I);
  }

  std::vector<TPixelLine> Runs;
  while (I <= Last && Minor >= 0 && Minor < MinorSize) {
    const mpz_class Next =
        MinorStep == 0 ? Last + 1 : FirstStepReaching(Minor - Minor0 + MinorStep);
    const mpz_class End = Min(Last, Next - 1);
    // Both ends of the run lie on the box now: they fit 32 bits, as every
    // long does.
    const long From = mpz_class(Major0 + MajorStep * I).get_si();
    const long To = mpz_class(Major0 + MajorStep * End).get_si();
    const auto Low = static_cast<std::int32_t>(std::min(From, To));
    const auto High = static_cast<std::int32_t>(std::max(From, To) + 1);
    const auto At = static_cast<std::int32_t>(Minor.get_si());
    Runs.push_back(XMajor ? TPixelLine{Low, At, High, At} : TPixelLine{At, Low, At, High});
    I = Next;
    Minor += MinorStep;
  }
  return Runs.empty() ? Nothing : Runs;
}

// SPDX-License-Identifier: MIT
#include "Rasteriser.h"

#include <algorithm>

namespace {

using Wide = __int128;

// floor(N / D) for D > 0.
Wide FloorDiv(Wide N, Wide D) {
  Wide Q = N / D;
  if (N % D != 0 && N < 0) --Q;
  return Q;
}

}  // namespace

TPixelRect DrawLine(TPixelBuffer& Buffer, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                    std::int32_t Y2, std::uint32_t Pixel) {
  const std::int64_t Width = Buffer.Width(), Height = Buffer.Height();
  const std::int64_t Dx = std::int64_t{X2} - X1, Dy = std::int64_t{Y2} - Y1;
  const std::int64_t Adx = Dx < 0 ? -Dx : Dx, Ady = Dy < 0 ? -Dy : Dy;
  if (Adx == 0 && Ady == 0) return {};

  // Step along the major axis one pixel at a time, i = 0 .. Steps-1 (the end
  // pixel is step Steps, left out). On the minor axis the position is the
  // exact line rounded half up: Minor0 + floor((2·i·D + Steps) / (2·Steps)).
  const bool XMajor = Adx >= Ady;
  const std::int64_t Steps = XMajor ? Adx : Ady;
  const std::int64_t Major0 = XMajor ? X1 : Y1, Minor0 = XMajor ? Y1 : X1;
  const std::int64_t MajorStep = (XMajor ? Dx : Dy) < 0 ? -1 : 1;
  const std::int64_t MinorDelta = XMajor ? Dy : Dx;
  const std::int64_t MajorSize = XMajor ? Width : Height, MinorSize = XMajor ? Height : Width;

  // The steps whose major coordinate lies on the buffer: at most MajorSize
  // of them.
  std::int64_t First, Last;
  if (MajorStep > 0) {
    First = std::max<std::int64_t>(0, -Major0);
    Last = std::min<std::int64_t>(Steps - 1, MajorSize - 1 - Major0);
  } else {
    First = std::max<std::int64_t>(0, Major0 - (MajorSize - 1));
    Last = std::min<std::int64_t>(Steps - 1, Major0);
  }

  if (First > Last) return {};

  // The minor position step by step without a division: with N = 2·I·D +
  // Steps, Minor - Minor0 = floor(N / (2·Steps)), kept as the quotient Q and
  // the remainder R (0 <= R < 2·Steps); each step adds 2·D to N, that is
  // QStep to Q and RStep to R, carrying one when R reaches 2·Steps.
  const Wide Twice = Wide{2} * Steps;
  const Wide Start = Wide{2} * First * MinorDelta + Steps;
  std::int64_t Q = static_cast<std::int64_t>(FloorDiv(Start, Twice));
  std::int64_t R = static_cast<std::int64_t>(Start - Wide{Q} * Twice);
  const std::int64_t QStep = static_cast<std::int64_t>(FloorDiv(Wide{2} * MinorDelta, Twice));
  const std::int64_t RStep = static_cast<std::int64_t>(Wide{2} * MinorDelta - Wide{QStep} * Twice);
  const std::int64_t Modulus = static_cast<std::int64_t>(Twice);
  std::int64_t I = First;
  const auto Next = [&] {
    ++I;
    Q += QStep;
    R += RStep;
    if (R >= Modulus) R -= Modulus, ++Q;
  };
  const auto OnBuffer = [&] {
    const std::int64_t Minor = Minor0 + Q;
    return Minor >= 0 && Minor < MinorSize;
  };

  // The minor position moves one way only (|D| <= Steps), so the steps on
  // the buffer are one run: skip to it, then set its pixels.
  while (I <= Last && !OnBuffer()) Next();
  if (I > Last) return {};
  // The pixel of the step under way, as (X, Y); on the buffer, so both fit
  // its sides.
  struct TPoint {
    std::int64_t X, Y;
  };
  const auto PixelAt = [&] {
    const std::int64_t Major = Major0 + MajorStep * I, Minor = Minor0 + Q;
    return XMajor ? TPoint{Major, Minor} : TPoint{Minor, Major};
  };
  const TPoint From = PixelAt();

  // One step moves the pixel by MajorMove places, and a carry of the minor
  // position by MinorMove more; every place lies inside the buffer, whose
  // count of pixels fits in 32 bits.
  const std::int64_t MajorMove = XMajor ? MajorStep : MajorStep * Width;
  const std::int64_t MinorMove = XMajor ? Width : 1;
  std::uint32_t* const Pixels = Buffer.Pixels();
  std::int64_t At = From.Y * Width + From.X;
  for (;;) {
    Pixels[At] = Pixel;
    if (I == Last) break;
    const std::int64_t Before = Q;
    Next();
    if (Q != Before) {
      const std::int64_t Minor = Minor0 + Q;
      if (Minor < 0 || Minor >= MinorSize) {  // off the buffer: back to the last pixel set
        --I;
        Q = Before;
        break;
      }
      At += (Q - Before) * MinorMove;
    }
    At += MajorMove;
  }
  const TPoint To = PixelAt();
  const std::int64_t Left = std::min(From.X, To.X), Top = std::min(From.Y, To.Y);
  return {static_cast<std::int32_t>(Left), static_cast<std::int32_t>(Top),
          static_cast<std::int32_t>(std::max(From.X, To.X) - Left + 1),
          static_cast<std::int32_t>(std::max(From.Y, To.Y) - Top + 1)};
}

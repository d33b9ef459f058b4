// SPDX-License-Identifier: MIT
#include "Graphics.h"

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

QRect DrawLine(QImage& Image, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
               QRgb Pixel) {
  const std::int64_t Width = Image.width(), Height = Image.height();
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

  // The steps whose major coordinate lies on the image: at most MajorSize of them.
  std::int64_t First, Last;
  if (MajorStep > 0) {
    First = std::max<std::int64_t>(0, -Major0);
    Last = std::min<std::int64_t>(Steps - 1, MajorSize - 1 - Major0);
  } else {
    First = std::max<std::int64_t>(0, Major0 - (MajorSize - 1));
    Last = std::min<std::int64_t>(Steps - 1, Major0);
  }

  int Left = INT32_MAX, Top = INT32_MAX, Right = INT32_MIN, Bottom = INT32_MIN;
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

  // 32-bit pixels are written straight into the rows; other formats through
  // setPixel.
  const QImage::Format Format = Image.format();
  const bool Direct = Format == QImage::Format_RGB32 || Format == QImage::Format_ARGB32 ||
                      Format == QImage::Format_ARGB32_Premultiplied;
  const QRgb Stored = Format == QImage::Format_RGB32 ? (Pixel | 0xFF000000u) : Pixel;
  uchar* const Bits = Direct ? Image.bits() : nullptr;
  const qsizetype Stride = Image.bytesPerLine();

  for (std::int64_t I = First;; ++I) {
    const std::int64_t Minor = Minor0 + Q;
    if (Minor >= 0 && Minor < MinorSize) {
      const int Major = static_cast<int>(Major0 + MajorStep * I);
      const int X = XMajor ? Major : static_cast<int>(Minor);
      const int Y = XMajor ? static_cast<int>(Minor) : Major;
      if (Direct)
        reinterpret_cast<QRgb*>(Bits + Y * Stride)[X] = Stored;
      else
        Image.setPixel(X, Y, Pixel);
      Left = std::min(Left, X), Right = std::max(Right, X);
      Top = std::min(Top, Y), Bottom = std::max(Bottom, Y);
    }
    if (I == Last) break;
    Q += QStep;
    R += RStep;
    if (R >= Modulus) R -= Modulus, ++Q;
  }
  if (Left > Right) return {};
  return QRect(QPoint(Left, Top), QPoint(Right, Bottom));
}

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
  for (std::int64_t I = First; I <= Last; ++I) {
    const Wide Minor = Minor0 + FloorDiv(Wide{2} * I * MinorDelta + Steps, Wide{2} * Steps);
    if (Minor < 0 || Minor >= MinorSize) continue;
    const int Major = static_cast<int>(Major0 + MajorStep * I);
    const int X = XMajor ? Major : static_cast<int>(Minor);
    const int Y = XMajor ? static_cast<int>(Minor) : Major;
    Image.setPixel(X, Y, Pixel);
    Left = std::min(Left, X), Right = std::max(Right, X);
    Top = std::min(Top, Y), Bottom = std::max(Bottom, Y);
  }
  if (Left > Right) return {};
  return QRect(QPoint(Left, Top), QPoint(Right, Bottom));
}

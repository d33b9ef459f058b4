// SPDX-License-Identifier: MIT
#include "Enter.h"

#include <cmath>
#include <limits>

#include "FloatingPoint.h"
#include "NumberText.h"
#include "Rasteriser.h"

namespace {

// Draws the line from (−100, R(Ya)) to (100, R(Yb)) onto the window's
// surface in Color and tells the window. A line far outside the surface is
// drawn as the rasteriser would draw the whole of it (PixelLines).
void Draw(TEnterEffects& Window, int Index, TColor Color, const TEnterLines& Lines, double Ya,
          double Yb) {
  TPixelBuffer& Surface = Window.DrawingSurface(Color);
  TDrawnLine Line{Index, Color, Lines,
                  Ya,    Yb,    PixelLines(-100, Ya, 100, Yb, Surface.Width(), Surface.Height()),
                  {}};
  const std::uint32_t Pixel = PixelOf(Color);
  for (const TPixelLine& Piece : Line.Pieces)
    Line.Changed.push_back(DrawLine(Surface, Piece.X1, Piece.Y1, Piece.X2, Piece.Y2, Pixel));
  Window.LineDrawn(Line);
}

}  // namespace

void EnterCommand(TEnterEffects& Window) {
  using namespace fpu;

  // Each field is read just before it is converted; the value is stored as
  // a double at once, so a number beyond the double range fails here, with
  // the overflow, before the next field is looked at.
  TEnterLines Lines;
  Lines.M = StoreDouble(TextToReal(Window.FieldText(0)));
  Lines.K = StoreDouble(TextToReal(Window.FieldText(1)));
  Lines.P = StoreDouble(TextToReal(Window.FieldText(2)));
  Lines.Q = StoreDouble(TextToReal(Window.FieldText(3)));
  const double M = Lines.M, K = Lines.K, P = Lines.P, Q = Lines.Q;

  // t = (m − p) / (p·m + 1), the tangent of the angle: p·m first, then the
  // 1, then m − p, then the division. Perpendicular slopes, whose product is
  // −1, and a quotient beyond the double range give t = +∞ and so the right
  // angle, π/2. t is made non-negative, its zero too, so that the angle
  // never reads "-0".
  const TExtended PM = Mul(P, M);
  const TExtended Denominator = Add(PM, 1.0);
  const TExtended Numerator = Sub(M, P);
  double T = std::numeric_limits<double>::infinity();
  if (Denominator != 0.0 && !TryStoreDouble(Div(Numerator, Denominator), T))
    T = std::numeric_limits<double>::infinity();
  if (std::signbit(T)) T = StoreDouble(Mul(T, -1.0));

  // The ordinates of both lines at x = −100 and x = 100.
  const double Y1a = StoreDouble(Add(Mul(M, -100.0), K));
  const double Y1b = StoreDouble(Add(Mul(M, 100.0), K));
  const double Y2a = StoreDouble(Add(Mul(P, -100.0), Q));
  const double Y2b = StoreDouble(Add(Mul(P, 100.0), Q));

  // The first line is drawn completely before the second line's ordinates
  // are turned into pixels.
  Draw(Window, 0, clGreen, Lines, Y1a, Y1b);
  Draw(Window, 1, clRed, Lines, Y2a, Y2b);

  // The angle stays in extended precision on its way into the text.
  const TExtended Angle = ArcTan2(T, 1.0);
  Window.AngleWritten("Угол между прямыми(рад): " + RealToText(Angle));

  if (M == P) {
    Window.CrossingWritten("Прямые параллельны");
    return;
  }
  // The crossing point: x = (q − k) / (m − p), then y = x·m + k.
  const TExtended QK = Sub(Q, K);
  const TExtended MP = Sub(M, P);
  const double X = StoreDouble(Div(QK, MP));
  const double Y = StoreDouble(Add(Mul(X, M), K));
  // "являютcя" is written with a Latin c, as the program always showed it.
  Window.CrossingWritten("Прямые не являютcя параллельными. Точка пересечения прямых: (" +
                         RealToText(X) + ";" + RealToText(Y) + ")");
}

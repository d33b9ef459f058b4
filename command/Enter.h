// SPDX-License-Identifier: MIT
#pragma once
// The Enter command, without a window: the two lines y = m·x + k and
// y = p·x + q read from the window's four fields, drawn into its drawing,
// and their angle and their crossing point written into its two results.
//
// EnterCommand(Window) runs the command's steps in their order and hands
// each visible effect to the window as it happens, through TEnterEffects:
//
//   1. m, k, p and q: each field's text (FieldText 0 … 3) read just before
//      it is converted and stored as a double;
//   2. t = (m − p) / (p·m + 1), made non-negative;
//   3. the ordinates of both lines at x = −100 and x = 100;
//   4. the first line drawn green into DrawingSurface(clGreen), then
//      LineDrawn;
//   5. the second line drawn red into DrawingSurface(clRed), then
//      LineDrawn;
//   6. AngleWritten: "Угол между прямыми(рад): " and the angle;
//   7. CrossingWritten: "Прямые параллельны" when m = p, otherwise
//   8. the crossing point "(x;y)" in its sentence.
//
// A failure (a text that is not a number, EConvertError; a value beyond
// the double range, EOverflow; no drawing surface, EOutOfResources from the
// window) is thrown where it arises, as an exception of Exceptions.h, and what the
// steps before it did stays done. The command keeps nothing between runs.
// Numbers are read and written with the number settings of NumberText.h
// (FormatSettings), which the caller sets first.
//
// A window implements the effects; the desktop's is TForm1, a page's is
// its own. A sketch of one:
//
//   class TPage : public TEnterEffects {
//     std::string Fields[4];
//     TPixelBuffer Box{517, 384};
//     std::string Label5 = "Label5", Label6 = "Label5";
//     std::string FieldText(int Field) override { return Fields[Field]; }
//     TPixelBuffer& DrawingSurface(TColor) override { return Box; }
//     void LineDrawn(const TDrawnLine&) override { /* show Box */ }
//     void AngleWritten(const std::string& Caption) override { Label5 = Caption; }
//     void CrossingWritten(const std::string& Caption) override { Label6 = Caption; }
//   };
//
//   FormatSettings = {',', '.'};
//   TPage Page;  // fields "2", "1", "1", "3"
//   EnterCommand(Page);
//   // Label5 == "Угол между прямыми(рад): 0,32175055439664"
//   // Label6 == "Прямые не являютcя параллельными. Точка пересечения прямых: (2;5)"

#include <string>
#include <vector>

#include "Color.h"
#include "PixelBuffer.h"
#include "PixelLine.h"

// The two lines as read: y = M·x + K, the first, and y = P·x + Q.
struct TEnterLines {
  double M = 0, K = 0, P = 0, Q = 0;
};

// One line as it was drawn.
struct TDrawnLine {
  int Index = 0;          // 0, the first line, or 1, the second
  TColor Color = 0;       // clGreen or clRed
  TEnterLines Lines;      // both lines, as read in step 1
  double Ya = 0, Yb = 0;  // its ordinates at x = −100 and x = 100, as stored
  // What the rasteriser was handed for it (PixelLines), in order, and for
  // each of those the rectangle of pixels it set (empty if none).
  std::vector<TPixelLine> Pieces;
  std::vector<TPixelRect> Changed;
};

// What the command needs of a window, and where its effects go. Each is
// called on the command's own thread while it runs; any may throw, and the
// failure then leaves the command there.
class TEnterEffects {
 public:
  // The text of field Field as it is now: 0 m, 1 k, 2 p, 3 q (the desktop's
  // Edit1 … Edit4), UTF-8.
  virtual std::string FieldText(int Field) = 0;
  // The pixels to draw the next line on, in the colour Pen (the desktop's
  // canvas keeps it as its pen's colour, as the line's drawing begins).
  // Asked for before each line; the same buffer each time, made at the
  // first ask. Throws when it cannot be made (the desktop: EOutOfResources
  // "Error creating device context for Form1.TForm1"). An empty buffer
  // takes no pixels.
  virtual TPixelBuffer& DrawingSurface(TColor Pen) = 0;
  // A line's pixels are now in DrawingSurface().
  virtual void LineDrawn(const TDrawnLine& Line) = 0;
  // The caption of the angle's result (the desktop's Label5).
  virtual void AngleWritten(const std::string& Caption) = 0;
  // The caption of the crossing's result (the desktop's Label6).
  virtual void CrossingWritten(const std::string& Caption) = 0;

 protected:
  ~TEnterEffects() = default;
};

// One run of the command on Window.
void EnterCommand(TEnterEffects& Window);

// SPDX-License-Identifier: MIT
#pragma once
// A window for the Enter command without any toolkit: four fields, the
// paint box's 517 × 384 pixels and the two results, with every effect the
// command hands it written down in order.

#include <array>
#include <string>
#include <vector>

#include "Enter.h"
#include "Exceptions.h"

class TTestWindow : public TEnterEffects {
 public:
  std::array<std::string, 4> Fields;
  TPixelBuffer Box{517, 384};
  std::string Label5 = "Label5", Label6 = "Label5";
  // Which ask for the drawing surface fails (1 the first), 0 for none.
  int SurfaceFailsAt = 0;

  // The effects of the runs so far: "m", "k", "p", "q" for a field read,
  // "surface green" or "surface red", "line 0" or "line 1", "angle" and
  // "crossing".
  std::vector<std::string> Effects;
  std::vector<TDrawnLine> Lines;

  std::string FieldText(int Field) override {
    Effects.push_back(std::string(1, "mkpq"[Field]));
    return Fields[static_cast<std::size_t>(Field)];
  }
  TPixelBuffer& DrawingSurface(TColor Pen) override {
    Effects.push_back(Pen == clGreen ? "surface green"
                      : Pen == clRed ? "surface red"
                                     : "surface ?");
    if (++Asks_ == SurfaceFailsAt)
      throw EOutOfResources("Error creating device context for Form1.TForm1");
    return Box;
  }
  void LineDrawn(const TDrawnLine& Line) override {
    Effects.push_back("line " + std::to_string(Line.Index));
    Lines.push_back(Line);
  }
  void AngleWritten(const std::string& Caption) override {
    Effects.push_back("angle");
    Label5 = Caption;
  }
  void CrossingWritten(const std::string& Caption) override {
    Effects.push_back("crossing");
    Label6 = Caption;
  }

 private:
  int Asks_ = 0;
};

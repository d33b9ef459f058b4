// SPDX-License-Identifier: MIT
#include "Description.h"

#include "NumberText.h"

namespace {

// A line as a screen reader says it: "y = 2x + 1", "y = x - 3",
// "y = -0.5x", "y = 4".
std::string Equation(double Slope, double Intercept) {
  std::string Text = "y = ";
  if (Slope != 0) {
    if (Slope == -1)
      Text += "-";
    else if (Slope != 1)
      Text += RealToText(Slope);
    Text += "x";
    if (Intercept > 0) Text += " + " + RealToText(Intercept);
    if (Intercept < 0) Text += " - " + RealToText(-Intercept);
  } else {
    Text += RealToText(Intercept == 0 ? 0.0 : Intercept);
  }
  return Text;
}

}  // namespace

std::string DrawingDescription(const TEnterLines& Lines, bool EarlierLines) {
  return "зелёная прямая " + Equation(Lines.M, Lines.K) + ", красная прямая " +
         Equation(Lines.P, Lines.Q) + (EarlierLines ? "; прямые прежних команд остаются" : "");
}

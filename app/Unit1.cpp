// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include <cmath>
#include <limits>
#include <string>

#include "Announcement.h"
#include "Controls.h"
#include "FloatingPoint.h"
#include "NumberText.h"
#include "PixelLine.h"
// uic names setupUi's parameter after the form, Form1, the very name of the
// program's one instance of it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "ui_TFORM1.h"
#pragma GCC diagnostic pop

TForm1* Form1 = nullptr;

TForm1::TForm1() {
  Ui::TFORM1().setupUi(this);
  BindControl(Button1, "Button1");
  BindControl(Edit1, "Edit1");
  BindControl(Edit2, "Edit2");
  BindControl(Edit3, "Edit3");
  BindControl(Edit4, "Edit4");
  BindControl(Label1, "Label1");
  BindControl(Label2, "Label2");
  BindControl(Label3, "Label3");
  BindControl(Label4, "Label4");
  BindControl(Label5, "Label5");
  BindControl(Label6, "Label6");
  BindControl(PaintBox1, "PaintBox1");
  BindEvents<TForm1>({{"Button1Click", &TForm1::Button1Click}});
  Loaded();
  Results = new TAnnouncement(this);
}

namespace {

// A line as a screen reader says it, in the numbers as the window writes
// them: "y = 2x + 1", "y = x - 3", "y = -0.5x", "y = 4".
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

// The drawing and the results reach a screen reader as descriptions: the
// drawing says which lines it shows, and the button, which keeps the focus,
// says both results.
void DescribeDrawing(TForm1& Form, const std::string& Lines, bool EarlierLines) {
  Form.PaintBox1->setAccessibleDescription(
      QString::fromStdString(Lines + (EarlierLines ? "; прямые прежних команд остаются" : "")));
}
void DescribeResults(TForm1& Form) {
  Form.Button1->setAccessibleDescription(Form.Label5->text() + u'\n' + Form.Label6->text());
}
// A reader speaks a description change of the focused button not at all
// (Qt 6.4 sends it with the button in place of the text), so the end of a
// command speaks both results as a notification.
void AnnounceResults(TForm1& Form) {
  DescribeResults(Form);
  Form.Results->Announce(Form.Label5->text() + u'\n' + Form.Label6->text());
}

}  // namespace

void TForm1::Button1Click(QObject* /*Sender*/) {
  using namespace fpu;

  // Each field is read just before it is converted; the value is stored as
  // a double at once, so a number beyond the double range fails here, with
  // the overflow, before the next field is looked at.
  const double M = StoreDouble(TextToReal(Edit1->Text()));
  const double K = StoreDouble(TextToReal(Edit2->Text()));
  const double P = StoreDouble(TextToReal(Edit3->Text()));
  const double Q = StoreDouble(TextToReal(Edit4->Text()));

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
  // are turned into pixels. A line far outside the paint box is drawn as
  // the rasteriser would draw the whole of it (see PixelLines).
  TCanvas& Canvas = PaintBox1->Canvas;
  const bool EarlierLines = !PaintBox1->Drawing().isNull();
  const auto Draw = [&](double Ya, double Yb) {
    for (const TPixelLine& Line :
         PixelLines(-100, Ya, 100, Yb, PaintBox1->width(), PaintBox1->height()))
      Canvas.Line(Line.X1, Line.Y1, Line.X2, Line.Y2);
  };
  Canvas.Pen.Color = clGreen;
  Draw(Y1a, Y1b);
  Canvas.Pen.Color = clRed;
  Draw(Y2a, Y2b);
  DescribeDrawing(*this, "зелёная прямая " + Equation(M, K) + ", красная прямая " + Equation(P, Q),
                  EarlierLines);

  // The angle stays in extended precision on its way into the text.
  const TExtended Angle = ArcTan2(T, 1.0);
  Label5->SetCaption("Угол между прямыми(рад): " + RealToText(Angle));
  DescribeResults(*this);

  if (M == P) {
    Label6->SetCaption("Прямые параллельны");
    AnnounceResults(*this);
    return;
  }
  // The crossing point: x = (q − k) / (m − p), then y = x·m + k.
  const TExtended QK = Sub(Q, K);
  const TExtended MP = Sub(M, P);
  const double X = StoreDouble(Div(QK, MP));
  const double Y = StoreDouble(Add(Mul(X, M), K));
  // "являютcя" is written with a Latin c, as the program always showed it.
  Label6->SetCaption("Прямые не являютcя параллельными. Точка пересечения прямых: (" +
                     RealToText(X) + ";" + RealToText(Y) + ")");
  AnnounceResults(*this);
}

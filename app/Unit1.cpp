// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include <string>

#include "Announcement.h"
#include "Controls.h"
#include "Description.h"
// uic names setupUi's parameter after the form, Form1, the very name of the
// program's one instance of it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "ui_TFORM1.h"
#pragma GCC diagnostic pop

TForm1* Form1 = nullptr;

namespace {
void DescribeResults(TForm1& Form);
}  // namespace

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
  // Before the command, which it is connected ahead of: until a command has
  // ended, what the button says of the results is the last one's.
  connect(Button1, &QAbstractButton::clicked, this, [this] { DescribeResults(*this); });
  BindEvents<TForm1>({{"Button1Click", &TForm1::Button1Click}});
  Loaded();
  Results = new TAnnouncement(this);
}

namespace {

// The drawing and the results reach a screen reader as descriptions: the
// drawing says which lines it shows, and the button, which keeps the focus,
// says both results.
void DescribeDrawing(TForm1& Form, const TEnterLines& Lines, bool EarlierLines) {
  Form.PaintBox1->setAccessibleDescription(
      QString::fromStdString(DrawingDescription(Lines, EarlierLines)));
}
// While a command runs, and after one that failed, the button gives the
// results of the last command that ended, as that command's, or says that
// there are none yet: a reader speaks the description when the focus comes
// back from the error box, and a failure may have changed a label already.
// The notification's name holds the results last announced.
void DescribeResults(TForm1& Form) {
  const QString Last = Form.Results ? Form.Results->accessibleName() : QString();
  Form.Button1->setAccessibleDescription(
      Last.isEmpty() ? QStringLiteral("Команда не выполнена; результатов ещё нет")
                     : QStringLiteral("Команда не выполнена; результаты последней успешной "
                                      "команды:\n") +
                           Last);
}
// A reader speaks a description change of the focused button not at all
// (Qt 6.4 sends it with the button in place of the text), so the end of a
// command speaks both results as a notification; the button then says them
// as they are.
void AnnounceResults(TForm1& Form) {
  const QString Results = Form.Label5->text() + u'\n' + Form.Label6->text();
  Form.Button1->setAccessibleDescription(Results);
  Form.Results->Announce(Results);
}

}  // namespace

void TForm1::Button1Click(QObject* /*Sender*/) {
  // The command's steps, in their order (Enter.h): m, k, p and q read from
  // Edit1 … Edit4, each just before it is converted (FieldText); t and the
  // ordinates of both lines; the first line drawn green and the second red
  // into PaintBox1 (DrawingSurface, LineDrawn); the angle into Label5
  // (AngleWritten); the crossing point, or that the lines are parallel,
  // into Label6 (CrossingWritten). A failure leaves it where it arises.
  EarlierLines_ = !PaintBox1->Drawing().isNull();
  EnterCommand(*this);
}

std::string TForm1::FieldText(int Field) {
  TEdit* const Edits[] = {Edit1, Edit2, Edit3, Edit4};
  return Edits[Field]->Text();
}

TPixelBuffer& TForm1::DrawingSurface(TColor Pen) {
  PaintBox1->Canvas.Pen.Color = Pen;
  return PaintBox1->Canvas.Surface();
}

void TForm1::LineDrawn(const TDrawnLine& Line) {
  for (const TPixelRect& Changed : Line.Changed) PaintBox1->Canvas.Changed(Changed);
  if (Line.Index == 1) DescribeDrawing(*this, Line.Lines, EarlierLines_);
}

void TForm1::AngleWritten(const std::string& Caption) {
  Label5->SetCaption(Caption);
  DescribeResults(*this);
}

void TForm1::CrossingWritten(const std::string& Caption) {
  Label6->SetCaption(Caption);
  AnnounceResults(*this);
}

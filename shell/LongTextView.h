// SPDX-License-Identifier: MIT
#pragma once
// How a text field shows a long text: from the part of the text around the
// caret only, so that it costs no more than a short one.

#include <QObject>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <utility>

class QPainter;
class TEdit;

// QLineEdit would lay all of its text out again for every paint, that is
// every blink of the caret, and a long cluster of combining marks takes it
// seconds. This view lays out only the part of the text around the caret,
// at most about ShownPart code units, and paints it as QLineEdit paints its
// line: the frame, the text scrolled the least that shows the caret, the
// selection, and a caret that does not blink. Between paints the caret keeps
// its place on the screen when the part shown moves along the text.
class TLongTextView {
 public:
  static constexpr int ShownPart = 512;

  explicit TLongTextView(TEdit& Field) : Field_(Field) {}

  // The field's text is now Text.
  void TextChanged(const QString& Text);
  bool RightToLeft() const { return RightToLeft_; }
  void Paint(QPainter& Painter);
  // Brings the shown part and its scrolling up to date with the caret, as
  // the next paint will.
  void Follow();

  // As last painted: the code units laid out, the position in the text
  // under X (in the field's coordinates), the word there as its start and
  // length, and the caret's rectangle.
  qsizetype ShownLength() const { return Shown_.text().size(); }
  int PositionAt(qreal X) const;
  std::pair<int, int> WordAt(qreal X) const;
  QRect CaretRect() const;
  // The cell of the character at Offset, in the field's coordinates, as the
  // next paint paints it; empty for a character outside the part shown.
  QRect CharacterRect(int Offset);

  // Where the field's line goes, in the field's coordinates: within the
  // frame and the text margins, and the line itself, as QLineEdit places
  // them.
  static QRect ContentsRect(const TEdit& Field);
  static QRect LineRect(const TEdit& Field);
  // The cell on the line of the field's character at Offset, its edge
  // towards the start of the text at X.
  static QRect Cell(const TEdit& Field, int X, int Offset, bool RightToLeft);

 private:
  TEdit& Field_;
  // The part of the text shown, starting at ShownStart_ and scrolled by
  // ShownScroll_ pixels, the caret standing CaretX_ pixels into the line.
  QTextLayout Shown_;
  qsizetype ShownStart_ = 0;
  int ShownScroll_ = 0;
  int CaretX_ = -1;           // none yet
  bool RightToLeft_ = false;  // the text's direction
};

// QLineEdit's line control finds the caret's place in the whole text at
// every blink of the caret, which for ten megabytes is a tenth of a core
// however still the field. A long text's caret does not blink, so while the
// field's text is long this keeps the line control's timer from it.
class TQuietCaret : public QObject {
 public:
  explicit TQuietCaret(TEdit& Field);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TEdit& Field_;
};

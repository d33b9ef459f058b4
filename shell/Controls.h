// SPDX-License-Identifier: MIT
#pragma once
// The controls a form is built from, each a Qt widget with the behaviour the
// program's users know from it:
//
//   TButton    a push button; the arrow keys move the focus along the tab
//              order, Enter clicks it on release, and it shows as the
//              window's default button while it has the focus.
//   TEdit      a single-line text field without length limit that selects
//              its whole text when it is entered from the keyboard, on the
//              mouse release after the click that focused it, and when Enter
//              is released in it. A long text is shown from the part around
//              the caret only, so that it costs no more than a short one.
//   TLabel     one line of plain text that sizes itself to its caption.
//   TPaintBox  a drawing area with a canvas; it keeps what was drawn on it
//              and paints it back whenever the window repaints.
//
// Text crosses the boundary to the program's own code as UTF-8 bytes.

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextLayout>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>

#include "Graphics.h"

class QPainter;

// The Enter key as the button and the text fields take it: it acts on its
// release, and only when it was pressed on the same control with the same
// modifier keys. A repeated press (the key held down) is no new press.
class TEnterKey {
 public:
  // Notes a press of Enter; other keys pass by.
  void Press(const QKeyEvent* Event);
  // True for the release of the Enter press noted here, which it forgets.
  bool Release(const QKeyEvent* Event);
  void Forget() { Key_ = 0; }

 private:
  int Key_ = 0;  // the Enter key pressed and not yet released
  Qt::KeyboardModifiers Modifiers_;
};

class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(QWidget* Parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  TEnterKey Enter_;
};

class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* Parent = nullptr);

  std::string Text() const;
  void SetText(const std::string& Value);

  // Texts longer than this, in UTF-16 code units, are shown from the part
  // around the caret (see Shown_).
  static constexpr int LongText = 1024;
  // The part of the text laid out to show it: all of a short text, at most
  // about ShownPart code units of a long one.
  static constexpr int ShownPart = 512;
  qsizetype ShownLength() const { return Shown_.text().size(); }

  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

 protected:
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

 private:
  bool IsLong() const { return text().size() > LongText; }
  // Where a long text's line goes, in the field's coordinates: within the
  // frame and the text margins, and the line itself.
  QRect ContentsRect() const;
  QRect LineRect() const;
  // Brings the shown part and its scrolling up to date with the caret.
  void Follow();
  // The position in the text under X, in the field's coordinates.
  int PositionAt(qreal X) const;
  QRect CaretRect() const;

  bool SelectOnMouseRelease_ = false;  // focused by a click whose release is still to come
  TEnterKey Enter_;

  // A long text: QLineEdit would lay all of it out again for every paint,
  // that is every blink of the caret, and a long cluster of combining marks
  // takes it seconds. It is shown here from the part of the text around the
  // caret, Shown_, which starts at ShownStart_ and is scrolled by
  // ShownScroll_ pixels, the caret standing CaretX_ pixels into the line.
  QTextLayout Shown_;
  qsizetype ShownStart_ = 0;
  int ShownScroll_ = 0;
  int CaretX_ = -1;           // none yet
  bool RightToLeft_ = false;  // the text's direction
  int SelectionAnchor_ = -1;  // where a selection with the mouse began
};

// A label sizes itself to its caption however the caption is set (SetCaption,
// QLabel::setText or setNum through any pointer, the "text" property), and
// again when its font or its style changes, so that a style sheet's font
// never clips it. It lays the caption out once: the same layout gives the
// size and, where that paints exactly what QLabel paints, the text.
class TLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* Parent = nullptr);

  std::string Caption() const;
  // A different caption is shown and the label sizes itself to it at once;
  // the same caption again changes nothing.
  void SetCaption(const std::string& Value);
  // Sizes the label to its caption on one line, plus one pixel each way.
  void AdjustSize();

 protected:
  void changeEvent(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

 private:
  friend class TLabelSizing;
  // The size last given was for another caption or font.
  bool SizeIsStale() const;
  // The caption laid out on one line in the label's font, if it is text
  // that QLabel would lay out the same way (else QLabel does it all).
  const QTextLayout* CaptionLayout();
  // Whether QLabel would paint the caption as nothing but its laid-out line
  // in the palette's pen.
  bool PaintsPlainLine() const;

  QString SizedText_;  // the caption and font the size was made for
  QFont SizedFont_;
  bool Sized_ = false;
  std::unique_ptr<QTextLayout> Layout_;  // null until needed; for LaidOutText_ and LaidOutFont_
  QString LaidOutText_;
  QFont LaidOutFont_;
};

// Keeps the labels of Parent sized to their captions at once, whichever way
// their text changes (a widget's text change reaches its parent's layout
// synchronously, and nothing else does). Parent must not have a layout of
// its own; this one places nothing.
void SizeLabelsToTheirCaptions(QWidget* Parent);

class TPaintBox;

// The drawing surface of a paint box.
class TCanvas {
 public:
  explicit TCanvas(TPaintBox& Owner) : Owner_(Owner) {}
  TPen Pen;
  // Draws from (X1, Y1) to (X2, Y2) in the paint box's pixels with the pen;
  // the end pixel is left out. EOutOfResources if the surface cannot be made.
  void Line(int X1, int Y1, int X2, int Y2);

 private:
  TPaintBox& Owner_;
};

// Makes a paint box's drawing surface of Size: premultiplied ARGB, its pixels
// not yet set; null when it cannot be made (out of memory). It lives in a
// file of its own, PaintBoxSurface.cpp, so that a test program can link a
// maker of its own in its place.
QImage MakePaintBoxSurface(const QSize& Size);

class TPaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit TPaintBox(QWidget* Parent = nullptr);

  TCanvas Canvas{*this};

  // What has been drawn so far; null until the first line.
  const QImage& Drawing() const { return Drawing_; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  friend class TCanvas;
  // The retained drawing, made at the first drawing operation.
  QImage& Surface();

  QImage Drawing_;
};

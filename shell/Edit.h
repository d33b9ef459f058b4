// SPDX-License-Identifier: MIT
#pragma once
// A single-line text field without length limit that selects its whole text
// when it is entered from the keyboard, on the mouse release after the
// click that focused it, and when Enter is released in it. A long text is
// shown by a TLongTextView.

#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <string>

#include "EnterKey.h"
#include "LongTextView.h"

class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* Parent = nullptr);

  std::string Text() const;
  void SetText(const std::string& Value);

  // Texts longer than this, in UTF-16 code units, are shown from the part
  // around the caret.
  static constexpr int LongText = 1024;
  // The part of the text laid out to show it: all of a short text, at most
  // about ShownPart code units of a long one.
  static constexpr int ShownPart = TLongTextView::ShownPart;
  qsizetype ShownLength() const { return IsLong() ? Long_.ShownLength() : text().size(); }

  // The frame's style option, as the field paints it.
  QStyleOptionFrame PanelOption() const;

  // Where the character at Offset is painted, in the field's coordinates,
  // and the position in the text at a point, as painted: for a screen
  // reader, whose picture of the field is the one on the screen. (It hides
  // QLineEdit's own cursorPositionAt, which knows nothing of a long text's
  // view.) Empty for no character, and for a long text's character outside
  // the part shown.
  QRect CharacterRect(int Offset);
  int cursorPositionAt(const QPoint& At);

  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

 protected:
  bool event(QEvent* Event) override;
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
  // A long text is laid out whole by QLineEdit at every change, so the
  // characters typed into it while the keys come faster than it takes them
  // are gathered and put in at once, before anything else reaches the
  // field and before its text is read.
  bool Gathers(const QKeyEvent* Event) const;
  void PutInTyped();

  QString Typed_;  // typed into a long text, still to be put in

  bool SelectOnMouseRelease_ = false;  // focused by a click whose release is still to come
  TEnterKey Enter_;
  TLongTextView Long_{*this};
  int SelectionAnchor_ = -1;  // where a long text's selection with the mouse began
  // A short text laid out as QLineEdit lays out its line, whose layout is
  // its own; made when a character's place is asked for.
  QTextLayout ShortLine_;
};

// SPDX-License-Identifier: MIT
#pragma once
// A single-line text field without length limit that selects its whole text
// when it is entered from the keyboard, on the mouse release after the
// click that focused it, and when Enter is released in it. A long text is
// shown by a TLongTextView and edited by a TLongTextEditor.

#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <string>

#include "EnterKey.h"
#include "LongTextEditor.h"
#include "LongTextView.h"

class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* Parent = nullptr);

  std::string Text() const;
  void SetText(const std::string& Value);

  // QLineEdit's own, for a text of any length: a new text (which starts the
  // undo history afresh), the echo mode the user sees, and the undo
  // history's steps.
  void setText(const QString& Text);
  EchoMode echoMode() const { return IsLong() ? Normal : QLineEdit::echoMode(); }
  bool isUndoAvailable() const;
  bool isRedoAvailable() const;

 public Q_SLOTS:
  // QLineEdit's too; as slots, they are what QLineEdit's own context menu
  // calls. What they put in is the first change of a long text when it
  // makes the text long.
  void undo();
  void redo();
  void cut();
  void copy() const;
  void paste();
  void insert(const QString& Text);

 public:
  // Texts longer than this, in UTF-16 code units, are shown from the part
  // around the caret.
  static constexpr int LongText = 1024;
  // The part of the text laid out to show it: all of a short text, at most
  // about ShownPart code units of a long one.
  static constexpr int ShownPart = TLongTextView::ShownPart;
  qsizetype ShownLength() const { return IsLong() ? Long_.ShownLength() : text().size(); }
  // Whether the field shows and edits its text as a long one: from when its
  // text grows long until a new text or a new entry into the field finds it
  // short again, so that the undo history stays whole in between.
  bool IsLong() const { return LongMode_; }
  // Whether the text runs right to left, as QLineEdit takes it.
  bool RunsRightToLeft() const { return Long_.RightToLeft(); }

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
  void inputMethodEvent(QInputMethodEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

 private:
  // Into and out of showing and editing the text as a long one. Into it
  // from what the text, the caret and the anchor were before the change
  // that made it long, which becomes the first step of its undo history.
  void BecomeLong();
  void BecomeLong(const QString& Before, int Cursor, int Anchor);
  void BecomeShort();
  // Into showing and editing the text as a long one before Adding code
  // units go in over the selection, if they make it long.
  void BeforeAdding(qsizetype Adding);
  void Remember();
  // A long text is laid out whole by QLineEdit at every change, so the
  // characters typed into it while the keys come faster than it takes them
  // are gathered and put in at once, before anything else reaches the
  // field and before its text is read.
  bool Gathers(const QKeyEvent* Event) const;
  void PutInTyped();

  QString Typed_;  // typed into a long text, still to be put in

  bool LongMode_ = false;
  TLongTextEditor Editor_{*this};
  // A short text, its caret and its anchor, as they were before the change
  // now under way.
  QString Before_;
  int BeforeCursor_ = 0;
  int BeforeAnchor_ = 0;
  Qt::InputMethodHints Hints_;  // the input method's hints, as the user's text field has them

  bool SelectOnMouseRelease_ = false;  // focused by a click whose release is still to come
  TEnterKey Enter_;
  TLongTextView Long_{*this};
  int SelectionAnchor_ = -1;  // where a long text's selection with the mouse began
  // A short text laid out as QLineEdit lays out its line, whose layout is
  // its own; made when a character's place is asked for.
  QTextLayout ShortLine_;
};

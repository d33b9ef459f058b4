// SPDX-License-Identifier: MIT
#pragma once
// How a text field edits a long text: as QLineEdit edits any text, with the
// keys, the input method, the clipboard, the mouse's middle button, a drop
// and the context menu, and with its own undo history, but without laying
// the whole text out.

#include <QClipboard>
#include <QString>
#include <vector>

class QContextMenuEvent;
class QInputMethodEvent;
class QKeyEvent;
class TEdit;

// Where the caret moves in a text as QLineEdit moves it, character by
// character (a cluster of combining marks is one) and word by word, found
// from the part of the text around At only.
namespace LongTextCursor {
qsizetype NextCharacter(const QString& Text, qsizetype At);
qsizetype PreviousCharacter(const QString& Text, qsizetype At);
qsizetype NextWord(const QString& Text, qsizetype At);
qsizetype PreviousWord(const QString& Text, qsizetype At);
}  // namespace LongTextCursor

// The clipboard a paste key takes its text from, as QLineEdit chooses it:
// Ctrl+Shift+Insert pastes the selection.
QClipboard::Mode PastedFrom(const QKeyEvent* Event);

// QLineEdit lays its whole text out at every change and at every move of the
// selection, which for ten megabytes takes about a second. While its text is
// long, a TEdit keeps it in QLineEdit's line control with nothing shown
// there (its echo mode NoEcho, whose layout is empty), paints it with a
// TLongTextView, and edits it with this: whatever QLineEdit would do with
// the layout's help (move by characters and words, delete forward, undo and
// redo, copy) is done here from the text itself, and every change to the
// text goes through here, so that it is in this undo history.
class TLongTextEditor {
 public:
  explicit TLongTextEditor(TEdit& Field) : Field_(Field) {}

  // Takes the key as QLineEdit would, accepting or ignoring it; false for a
  // key QLineEdit's own handling still does right (Enter, Home, End and
  // their selections, Select All).
  bool KeyPress(QKeyEvent* Event);
  // Characters typed as they are, in at the caret over the selection.
  void Type(const QString& Typed);
  void InputMethod(QInputMethodEvent* Event);
  void ContextMenu(QContextMenuEvent* Event);
  // Puts Text in at Position, as a drop or the mouse's middle button does.
  void PutAt(int Position, const QString& Text);

  bool CanUndo() const { return Done_ > 0; }
  bool CanRedo() const { return Done_ < History_.size(); }
  void Undo();
  void Redo();
  void Copy(QClipboard::Mode Mode = QClipboard::Clipboard) const;
  void Cut();
  void Paste(QClipboard::Mode Mode = QClipboard::Clipboard);

  // The history starts afresh, or with the change from Before (its caret
  // and anchor given) to the field's text now.
  void Forget();
  void Begin(const QString& Before, int Cursor, int Anchor);
  // The caret or the selection moved, or the text changed, other than
  // through here: the next change starts a step of its own, or the history
  // no longer fits the text.
  void Moved();
  void Changed();
  // Whether the change or move under way is this editor's own.
  bool Applying() const { return Applying_; }

 private:
  enum class TKind { Typing, Backspacing, Deleting, Other };
  struct TState {
    int Cursor = 0;
    int Anchor = 0;
  };
  // One undo step: at At, Removed replaced by Inserted.
  struct TChange {
    qsizetype At = 0;
    QString Removed;
    QString Inserted;
    TState Before;
    TState After;
    TKind Kind = TKind::Other;
    bool Separate = true;  // begun apart from the step before, after a move
  };

  TState State() const;
  // The caret and the selection with which QLineEdit redoes a step whose
  // next step Next began after a move of the caret: as Next began.
  TState Resumed(const TChange& Next) const;
  void SetState(TState State);
  // Moves the caret to Position, selecting from the anchor with Mark.
  void MoveTo(qsizetype Position, bool Mark);
  bool Forward() const;  // whether the text runs left to right
  // Replaces From..To with Text and keeps it in the history.
  void Replace(qsizetype From, qsizetype To, const QString& Text, TKind Kind);
  void RemoveSelection();
  // Replaces the selection, or puts Text in at the caret.
  void ReplaceSelection(const QString& Text, TKind Kind);
  // Does the replacement in the field itself.
  void Apply(qsizetype From, qsizetype To, const QString& Text);
  void CopyToSelection() const;

  TEdit& Field_;
  std::vector<TChange> History_;
  std::size_t Done_ = 0;   // the steps done, the rest undone
  bool Separate_ = true;   // the next change starts a step of its own
  bool Applying_ = false;  // a change or move of this editor's own is under way
};

// SPDX-License-Identifier: MIT
#include "LongTextEditor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTextLayout>
#include <algorithm>

#include "Edit.h"

namespace LongTextCursor {
namespace {

char32_t CodePointBefore(const QString& Text, qsizetype At) {
  const QChar Low = Text[At - 1];
  if (At >= 2 && Low.isLowSurrogate() && Text[At - 2].isHighSurrogate())
    return QChar::surrogateToUcs4(Text[At - 2], Low);
  return Low.unicode();
}

// A character that joins the one before it into one cluster, or whose
// cluster depends on how many like it come before it: combining marks,
// joiners and other format characters, skin tones and flag letters.
bool Joins(char32_t C) {
  return QChar::isMark(C) || QChar::category(C) == QChar::Other_Format ||
         (C >= 0x1F3FB && C <= 0x1F3FF) || (C >= 0x1F1E6 && C <= 0x1F1FF);
}

// A run of combining marks longer than this is one cluster with the
// character before it, found without laying the run out.
constexpr qsizetype LongRun = 256;

// A place at or before At from which the clusters after At come out as
// they do from the start of the text: before the run of joining characters
// that ends at At, the character they join, and some more characters for
// the scripts whose clusters span several letters. Within a long run of
// marks, which is one cluster wherever it is entered, it goes back no more
// than LongRun of them: only an emoji joined over so many marks to the
// next would come out otherwise.
qsizetype ContextStart(const QString& Text, qsizetype At) {
  constexpr qsizetype Margin = 32;
  qsizetype Start = At;
  for (qsizetype Round = 0; Round < 2 && Start > 0; ++Round) {
    for (qsizetype Marks = 0; Start > 0;) {
      const char32_t C = CodePointBefore(Text, Start);
      if (!Joins(C) || (QChar::isMark(C) && ++Marks > LongRun)) break;
      Start -= QChar::requiresSurrogates(C) ? 2 : 1;
    }
    Start = std::max<qsizetype>(0, Start - (Round == 0 ? Margin : 1));
    if (Start > 0 && Text[Start].isLowSurrogate()) --Start;
  }
  return Start;
}

// The part From..To as QLineEdit lays it out: the characters it shows as
// spaces are spaces.
QString Shown(const QString& Text, qsizetype From, qsizetype To) {
  QString Part = Text.mid(From, To - From);
  for (QChar& C : Part)
    if ((C.unicode() < 0x20 && C != u'\t') || C == QChar::LineSeparator ||
        C == QChar::ParagraphSeparator || C == QChar::ObjectReplacementCharacter)
      C = u' ';
  return Part;
}

// What QTextLayout takes for white space and for a word's end, in the text
// as shown.
bool IsSpace(QChar C) {
  return C.isSpace() || C.unicode() < 0x20 || C == QChar::LineSeparator ||
         C == QChar::ParagraphSeparator || C == QChar::ObjectReplacementCharacter;
}
bool IsSeparator(QChar C) {
  switch (C.unicode()) {
    case '.':
    case ',':
    case '?':
    case '!':
    case '@':
    case '#':
    case '$':
    case ':':
    case ';':
    case '-':
    case '<':
    case '>':
    case '[':
    case ']':
    case '(':
    case ')':
    case '{':
    case '}':
    case '=':
    case '/':
    case '+':
    case '%':
    case '&':
    case '^':
    case '*':
    case '\'':
    case '"':
    case '`':
    case '~':
    case '|':
    case '\\':
      return true;
    default:
      return false;
  }
}

char32_t CodePointAt(const QString& Text, qsizetype At) {
  const QChar High = Text[At];
  if (High.isHighSurrogate() && At + 1 < Text.size() && Text[At + 1].isLowSurrogate())
    return QChar::surrogateToUcs4(High, Text[At + 1]);
  return High.unicode();
}

// Whether a character after a combining mark starts a cluster of its own
// whatever came before the mark: one of the ordinary kinds, none of which
// joins a cluster or is joined to one.
bool StartsAfterAMark(char32_t C) {
  switch (QChar::category(C)) {
    case QChar::Number_DecimalDigit:
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Separator_Space:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
      return true;
    default:
      return false;
  }
}

}  // namespace

qsizetype NextCharacter(const QString& Text, qsizetype At) {
  if (At < 0 || At >= Text.size()) return At;
  // No cluster ends before a combining mark.
  qsizetype After = At + (QChar::requiresSurrogates(CodePointAt(Text, At)) ? 2 : 1);
  while (After < Text.size() && QChar::isMark(CodePointAt(Text, After)))
    After += QChar::requiresSurrogates(CodePointAt(Text, After)) ? 2 : 1;
  if (After - At > LongRun && (After == Text.size() || StartsAfterAMark(CodePointAt(Text, After))))
    return After;
  const qsizetype Start = ContextStart(Text, At);
  for (qsizetype Span = 256;; Span *= 2) {
    const qsizetype End = std::min(Text.size(), At + Span);
    QTextLayout Part(Shown(Text, Start, End));
    const qsizetype Next = Start + Part.nextCursorPosition(int(At - Start));
    // The part's end is no boundary of the text's unless it is the text's.
    if (Next < End || End == Text.size()) return Next;
  }
}

qsizetype PreviousCharacter(const QString& Text, qsizetype At) {
  if (At <= 0 || At > Text.size()) return At;
  qsizetype Marks = At;
  while (Marks > 0 && QChar::isMark(CodePointBefore(Text, Marks)))
    Marks -= QChar::requiresSurrogates(CodePointBefore(Text, Marks)) ? 2 : 1;
  if (At - Marks > LongRun) return Marks == 0 ? 0 : PreviousCharacter(Text, Marks);
  for (qsizetype Start = ContextStart(Text, At - 1);;
       Start = ContextStart(Text, std::max<qsizetype>(0, 2 * Start - At))) {
    QTextLayout Part(Shown(Text, Start, At));
    const qsizetype Previous = Start + Part.previousCursorPosition(int(At - Start));
    // Nor is the part's start, unless it is the text's.
    if (Previous > Start || Start == 0) return Previous;
  }
}

qsizetype NextWord(const QString& Text, qsizetype At) {
  const qsizetype Length = Text.size();
  if (At < 0 || At >= Length) return At;
  if (IsSeparator(Text[At])) {
    ++At;
    while (At < Length && IsSeparator(Text[At])) ++At;
  } else {
    while (At < Length && !IsSpace(Text[At]) && !IsSeparator(Text[At])) ++At;
  }
  while (At < Length && IsSpace(Text[At])) ++At;
  return At;
}

qsizetype PreviousWord(const QString& Text, qsizetype At) {
  if (At <= 0 || At > Text.size()) return At;
  while (At > 0 && IsSpace(Text[At - 1])) --At;
  if (At > 0 && IsSeparator(Text[At - 1])) {
    --At;
    while (At > 0 && IsSeparator(Text[At - 1])) --At;
  } else {
    while (At > 0 && !IsSpace(Text[At - 1]) && !IsSeparator(Text[At - 1])) --At;
  }
  return At;
}

}  // namespace LongTextCursor

namespace {

// A key whose text QLineEdit puts in, as QLineEdit tells it.
bool PutsItsTextIn(const QKeyEvent* Event) {
  const QString Text = Event->text();
  if (Text.isEmpty()) return false;
  const QChar C = Text[0];
  if (C.category() == QChar::Other_Format) return true;
  if (Event->modifiers() == Qt::ControlModifier ||
      Event->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
    return false;
  return C.isPrint() || C.category() == QChar::Other_PrivateUse ||
         (C.isHighSurrogate() && Text.size() > 1 && Text[1].isLowSurrogate());
}

}  // namespace

using namespace LongTextCursor;

QClipboard::Mode PastedFrom(const QKeyEvent* Event) {
  return Event->key() == Qt::Key_Insert &&
                 Event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
             ? QClipboard::Selection
             : QClipboard::Clipboard;
}

TLongTextEditor::TState TLongTextEditor::State() const {
  const int Cursor = Field_.cursorPosition();
  if (!Field_.hasSelectedText()) return {Cursor, Cursor};
  return {Cursor,
          Cursor == Field_.selectionStart() ? Field_.selectionEnd() : Field_.selectionStart()};
}

void TLongTextEditor::SetState(TState State) {
  if (State.Anchor == State.Cursor)
    Field_.setCursorPosition(State.Cursor);
  else
    Field_.setSelection(State.Anchor, State.Cursor - State.Anchor);
}

void TLongTextEditor::MoveTo(qsizetype Position, bool Mark) {
  SetState({int(Position), Mark ? State().Anchor : int(Position)});
}

bool TLongTextEditor::Forward() const { return !Field_.RunsRightToLeft(); }

void TLongTextEditor::Apply(qsizetype From, qsizetype To, const QString& Text) {
  const QScopedValueRollback Own(Applying_, true);
  if (To - From + Text.size() > TEdit::LongText) {
    // A large change as a new text, which also spares QLineEdit's own
    // history a step for each of its characters.
    QString All = Field_.text();
    All.replace(From, To - From, Text);
    Field_.QLineEdit::setText(All);
    Field_.setCursorPosition(int(From + Text.size()));
    return;
  }
  if (To > From)
    Field_.setSelection(int(From), int(To - From));
  else
    Field_.setCursorPosition(int(From));
  if (Text.isEmpty())
    Field_.del();
  else
    Field_.QLineEdit::insert(Text);
}

void TLongTextEditor::Replace(qsizetype From, qsizetype To, const QString& Text, TKind Kind) {
  if (From == To && Text.isEmpty()) return;
  TChange Change{From, Field_.text().mid(From, To - From), Text, State(), {}, Kind, Separate_};
  Apply(From, To, Text);
  Change.After = State();
  History_.resize(Done_);
  // Characters typed one after another are one step, and so are those
  // deleted one after another with the same key, as in QLineEdit.
  TChange* const Last = Separate_ || History_.empty() ? nullptr : &History_.back();
  if (Last && Last->Kind == Kind && Kind == TKind::Typing && Change.Removed.isEmpty() &&
      Change.At == Last->At + Last->Inserted.size()) {
    Last->Inserted += Change.Inserted;
    Last->After = Change.After;
  } else if (Last && Last->Kind == Kind && Kind == TKind::Backspacing &&
             Change.At + Change.Removed.size() == Last->At) {
    Last->At = Change.At;
    Last->Removed.prepend(Change.Removed);
    Last->After = Change.After;
  } else if (Last && Last->Kind == Kind && Kind == TKind::Deleting && Change.At == Last->At) {
    Last->Removed += Change.Removed;
    Last->After = Change.After;
  } else {
    History_.push_back(std::move(Change));
  }
  Done_ = History_.size();
  Separate_ = Kind == TKind::Other;
}

void TLongTextEditor::RemoveSelection() {
  if (Field_.hasSelectedText())
    Replace(Field_.selectionStart(), Field_.selectionEnd(), {}, TKind::Other);
}

void TLongTextEditor::Undo() {
  if (!CanUndo()) return;
  const TChange& Change = History_[--Done_];
  Apply(Change.At, Change.At + Change.Inserted.size(), Change.Removed);
  const QScopedValueRollback Own(Applying_, true);
  SetState(Change.Before);
  Separate_ = true;
}

void TLongTextEditor::Redo() {
  if (!CanRedo()) return;
  const TChange& Change = History_[Done_++];
  Apply(Change.At, Change.At + Change.Removed.size(), Change.Inserted);
  const QScopedValueRollback Own(Applying_, true);
  SetState(Done_ < History_.size() && History_[Done_].Separate ? Resumed(History_[Done_])
                                                               : Change.After);
  Separate_ = true;
}

TLongTextEditor::TState TLongTextEditor::Resumed(const TChange& Next) const {
  // Where QLineEdit notes that a step begins: at the first character it
  // puts in or takes out, the caret already past it.
  TState State = Next.Before;
  if (State.Cursor == State.Anchor) {
    if (Next.Removed.isEmpty())
      ++State.Cursor;
    else if (Next.Kind == TKind::Backspacing)
      --State.Cursor;
    State.Cursor = std::clamp(State.Cursor, 0, int(Field_.text().size()));
    State.Anchor = State.Cursor;
  }
  return State;
}

void TLongTextEditor::Forget() {
  History_.clear();
  Done_ = 0;
  Separate_ = true;
}

void TLongTextEditor::Begin(const QString& Before, int Cursor, int Anchor) {
  Forget();
  // The change as the part between what both texts start and end with.
  const QString Now = Field_.text();
  const qsizetype Shorter = std::min(Before.size(), Now.size());
  qsizetype Head = 0;
  while (Head < Shorter && Before[Head] == Now[Head]) ++Head;
  qsizetype Tail = 0;
  while (Tail < Shorter - Head && Before[Before.size() - 1 - Tail] == Now[Now.size() - 1 - Tail])
    ++Tail;
  if (Before.size() == Now.size() && Head == Shorter) return;
  History_.push_back({Head,
                      Before.mid(Head, Before.size() - Head - Tail),
                      Now.mid(Head, Now.size() - Head - Tail),
                      {Cursor, Anchor},
                      State(),
                      TKind::Other,
                      true});
  Done_ = 1;
}

void TLongTextEditor::Moved() { Separate_ = true; }

void TLongTextEditor::Changed() { Forget(); }

void TLongTextEditor::Copy(QClipboard::Mode Mode) const {
  const QString Selected = Field_.selectedText();
  if (!Selected.isEmpty()) QGuiApplication::clipboard()->setText(Selected, Mode);
}

void TLongTextEditor::CopyToSelection() const {
  if (QGuiApplication::clipboard()->supportsSelection()) Copy(QClipboard::Selection);
}

void TLongTextEditor::Cut() {
  if (Field_.isReadOnly() || !Field_.hasSelectedText()) return;
  Copy();
  RemoveSelection();
}

void TLongTextEditor::Paste(QClipboard::Mode Mode) {
  if (Field_.isReadOnly()) return;
  const QString Pasted = QGuiApplication::clipboard()->text(Mode);
  if (Pasted.isEmpty() && !Field_.hasSelectedText()) return;
  Separate_ = true;
  ReplaceSelection(Pasted, TKind::Other);
}

void TLongTextEditor::Type(const QString& Typed) {
  if (Field_.isReadOnly() || Typed.isEmpty()) return;
  ReplaceSelection(Typed, TKind::Typing);
}

void TLongTextEditor::ReplaceSelection(const QString& Text, TKind Kind) {
  const qsizetype From =
      Field_.hasSelectedText() ? Field_.selectionStart() : Field_.cursorPosition();
  const qsizetype To = Field_.hasSelectedText() ? Field_.selectionEnd() : From;
  Replace(From, To, Text, Kind);
}

void TLongTextEditor::PutAt(int Position, const QString& Text) {
  if (Field_.isReadOnly()) return;
  Field_.setCursorPosition(Position);
  Separate_ = true;
  Replace(Position, Position, Text, TKind::Other);
}

bool TLongTextEditor::KeyPress(QKeyEvent* Event) {
  if (IsEnterKey(Event->key()) || Event->key() == Qt::Key_Direction_L ||
      Event->key() == Qt::Key_Direction_R)
    return false;
  const bool Writable = !Field_.isReadOnly();
  // The text as it is now, read each time, so that no copy of it is held
  // while it changes.
  const auto Text = [this] { return Field_.text(); };
  const qsizetype Cursor = Field_.cursorPosition();
  const auto Delete = [this] {
    if (Field_.hasSelectedText()) {
      RemoveSelection();
      return;
    }
    const qsizetype At = Field_.cursorPosition();
    Replace(At, NextCharacter(Field_.text(), At), {}, TKind::Deleting);
  };
  // The character after the caret on the screen, and before it.
  const auto Right = [&] {
    return Forward() ? NextCharacter(Text(), Cursor) : PreviousCharacter(Text(), Cursor);
  };
  const auto Left = [&] {
    return Forward() ? PreviousCharacter(Text(), Cursor) : NextCharacter(Text(), Cursor);
  };
  const auto WordForward = [&](bool Mark) { MoveTo(NextWord(Text(), Cursor), Mark); };
  const auto WordBackward = [&](bool Mark) { MoveTo(PreviousWord(Text(), Cursor), Mark); };
  bool Unknown = false;
  if (Event->matches(QKeySequence::Undo)) {
    if (Writable) Undo();
  } else if (Event->matches(QKeySequence::Redo)) {
    if (Writable) Redo();
  } else if (Event->matches(QKeySequence::SelectAll)) {
    Field_.selectAll();
  } else if (Event->matches(QKeySequence::Copy)) {
    Copy();
  } else if (Event->matches(QKeySequence::Paste)) {
    if (Writable) Paste(PastedFrom(Event));
  } else if (Event->matches(QKeySequence::Cut)) {
    Cut();
  } else if (Event->matches(QKeySequence::DeleteEndOfLine)) {
    if (Writable) {
      Field_.setSelection(int(Cursor), int(Text().size()));
      Copy();
      Delete();
    }
  } else if (Event->matches(QKeySequence::MoveToStartOfLine) ||
             Event->matches(QKeySequence::MoveToStartOfBlock)) {
    MoveTo(0, false);
  } else if (Event->matches(QKeySequence::MoveToEndOfLine) ||
             Event->matches(QKeySequence::MoveToEndOfBlock)) {
    MoveTo(Text().size(), false);
  } else if (Event->matches(QKeySequence::SelectStartOfLine) ||
             Event->matches(QKeySequence::SelectStartOfBlock)) {
    MoveTo(0, true);
  } else if (Event->matches(QKeySequence::SelectEndOfLine) ||
             Event->matches(QKeySequence::SelectEndOfBlock)) {
    MoveTo(Text().size(), true);
  } else if (Event->matches(QKeySequence::MoveToNextChar)) {
    if (Field_.hasSelectedText())
      MoveTo(Field_.selectionEnd(), false);
    else
      MoveTo(Right(), false);
  } else if (Event->matches(QKeySequence::SelectNextChar)) {
    MoveTo(Right(), true);
  } else if (Event->matches(QKeySequence::MoveToPreviousChar)) {
    if (Field_.hasSelectedText())
      MoveTo(Field_.selectionStart(), false);
    else
      MoveTo(Left(), false);
  } else if (Event->matches(QKeySequence::SelectPreviousChar)) {
    MoveTo(Left(), true);
  } else if (Event->matches(QKeySequence::MoveToNextWord)) {
    Forward() ? WordForward(false) : WordBackward(false);
  } else if (Event->matches(QKeySequence::MoveToPreviousWord)) {
    Forward() ? WordBackward(false) : WordForward(false);
  } else if (Event->matches(QKeySequence::SelectNextWord)) {
    Forward() ? WordForward(true) : WordBackward(true);
  } else if (Event->matches(QKeySequence::SelectPreviousWord)) {
    Forward() ? WordBackward(true) : WordForward(true);
  } else if (Event->matches(QKeySequence::Delete)) {
    if (Writable) Delete();
  } else if (Event->matches(QKeySequence::DeleteEndOfWord)) {
    if (Writable) {
      WordForward(true);
      Delete();
    }
  } else if (Event->matches(QKeySequence::DeleteStartOfWord)) {
    if (Writable) {
      WordBackward(true);
      if (Field_.hasSelectedText()) Delete();
    }
  } else if (Event->matches(QKeySequence::DeleteCompleteLine)) {
    if (Writable) {
      Field_.setSelection(0, int(Text().size()));
      Copy();
      Delete();
    }
  } else if (Event->modifiers() & Qt::ControlModifier) {
    switch (Event->key()) {
      case Qt::Key_Backspace:
        if (Writable) {
          WordBackward(true);
          Delete();
        }
        break;
      case Qt::Key_Up:
      case Qt::Key_Down:
        break;  // a completion, which a field here has none of
      default:
        Unknown = true;
    }
  } else if (Event->key() == Qt::Key_Backspace) {
    if (Writable) {
      if (Field_.hasSelectedText()) {
        RemoveSelection();
      } else if (Cursor > 0) {
        // One code point back, as QLineEdit deletes it: a mark at a time.
        qsizetype From = Cursor - 1;
        if (From > 0 && Text().at(From).isLowSurrogate() && Text().at(From - 1).isHighSurrogate())
          --From;
        Replace(From, Cursor, {}, TKind::Backspacing);
      }
    }
  } else {
    Unknown = true;
  }
  if (Unknown) {
    if (Writable && PutsItsTextIn(Event)) {
      Type(Event->text());
      Event->accept();
    } else {
      Event->ignore();
    }
    return true;
  }
  CopyToSelection();
  Event->accept();
  return true;
}

void TLongTextEditor::InputMethod(QInputMethodEvent* Event) {
  // What the input method puts in; a long text shows no text still being
  // composed, as QLineEdit's NoEcho field does not either.
  const QString Commit = Event->commitString();
  if (!Commit.isEmpty() || Event->replacementLength() > 0) {
    if (!Field_.isReadOnly()) {
      RemoveSelection();
      const qsizetype Cursor = Field_.cursorPosition();
      const qsizetype From =
          std::clamp<qsizetype>(Cursor + Event->replacementStart(), 0, Field_.text().size());
      const qsizetype To = std::min(Field_.text().size(), From + Event->replacementLength());
      Replace(From, To, Commit, To > From ? TKind::Other : TKind::Typing);
    }
  }
  const int Length = int(Field_.text().size());
  for (const QInputMethodEvent::Attribute& A : Event->attributes())
    if (A.type == QInputMethodEvent::Selection)
      SetState(
          {std::clamp(A.start + A.length, 0, Length),
           A.length ? std::clamp(A.start, 0, Length) : std::clamp(A.start + A.length, 0, Length)});
}

void TLongTextEditor::ContextMenu(QContextMenuEvent* Event) {
  // QLineEdit's own menu, with its words, keys and icons, acting on the
  // long text.
  auto* Menu = new QMenu(&Field_);
  Menu->setObjectName(QStringLiteral("qt_edit_menu"));
  Menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool Writable = !Field_.isReadOnly();
  const auto Add = [&](const QString& Words, QKeySequence::StandardKey Key, const char* Icon,
                       bool Enabled, auto Act) {
    QString Label = Words;
    if (Key != QKeySequence::UnknownKey &&
        !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus))
      Label += u'\t' + QKeySequence(Key).toString(QKeySequence::NativeText);
    QAction* Action = Menu->addAction(Label);
    if (const QIcon Image = QIcon::fromTheme(QString::fromLatin1(Icon)); !Image.isNull())
      Action->setIcon(Image);
    Action->setEnabled(Enabled);
    QObject::connect(Action, &QAction::triggered, &Field_, Act);
  };
  const bool Selected = Field_.hasSelectedText();
  if (Writable) {
    Add(QLineEdit::tr("&Undo"), QKeySequence::Undo, "edit-undo", CanUndo(), [this] { Undo(); });
    Add(QLineEdit::tr("&Redo"), QKeySequence::Redo, "edit-redo", CanRedo(), [this] { Redo(); });
    Menu->addSeparator();
    Add(QLineEdit::tr("Cu&t"), QKeySequence::Cut, "edit-cut", Selected, [this] { Cut(); });
  }
  Add(QLineEdit::tr("&Copy"), QKeySequence::Copy, "edit-copy", Selected, [this] { Copy(); });
  if (Writable) {
    Add(QLineEdit::tr("&Paste"), QKeySequence::Paste, "edit-paste",
        !QGuiApplication::clipboard()->text().isEmpty(), [this] { Paste(); });
    Add(QLineEdit::tr("Delete"), QKeySequence::UnknownKey, "edit-delete", Selected,
        [this] { RemoveSelection(); });
  }
  Menu->addSeparator();
  const bool AllSelected = Field_.selectedText().size() == Field_.text().size();
  Add(QLineEdit::tr("Select All"), QKeySequence::SelectAll, "edit-select-all",
      !Field_.text().isEmpty() && !AllSelected, [this] { Field_.selectAll(); });
  Menu->popup(Event->globalPos());
}

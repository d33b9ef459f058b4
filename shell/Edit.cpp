// SPDX-License-Identifier: MIT
#include "Edit.h"

#include <QAccessible>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <limits>
#include <utility>

#include "EditAccessible.h"

TEdit::TEdit(QWidget* Parent) : QLineEdit(Parent) {
  static const bool Installed = (QAccessible::installFactory(TEditAccessible::Make), true);
  (void)Installed;
  setMaxLength(std::numeric_limits<int>::max());  // no length limit
  new TQuietCaret(*this);
  // QLineEdit repaints only where it thinks the caret is; a long text's
  // caret is where its view puts it.
  const auto Repaint = [this] {
    if (IsLong()) update();
  };
  // And what changes a long text other than its editor does makes its undo
  // history void.
  const auto Moved = [this, Repaint] {
    if (IsLong() && !Editor_.Applying()) Editor_.Moved();
    Repaint();
  };
  connect(this, &QLineEdit::cursorPositionChanged, this, Moved);
  connect(this, &QLineEdit::selectionChanged, this, Moved);
  connect(this, &QLineEdit::textChanged, this, [this, Repaint](const QString& Now) {
    Long_.TextChanged(Now);
    if (IsLong() && !Editor_.Applying()) Editor_.Changed();
    Repaint();
  });
  Remember();
}

void TEdit::setText(const QString& Text) {
  PutInTyped();
  if (Text.size() > LongText) BecomeLong();
  QLineEdit::setText(Text);
  if (Text.size() <= LongText) BecomeShort();
  if (!IsLong()) Remember();
}

void TEdit::BecomeLong() {
  if (IsLong()) return;
  LongMode_ = true;
  // The echo mode's hints are for hidden texts, and this one is shown.
  Hints_ = inputMethodHints();
  setEchoMode(NoEcho);
  setInputMethodHints(Hints_);
  Editor_.Forget();
  update();
}

void TEdit::BecomeLong(const QString& Before, int Cursor, int Anchor) {
  BecomeLong();
  Editor_.Begin(Before, Cursor, Anchor);
}

void TEdit::BecomeShort() {
  if (!IsLong()) return;
  LongMode_ = false;
  setEchoMode(Normal);
  setInputMethodHints(Hints_);
  Editor_.Forget();
  update();
}

void TEdit::Remember() {
  Before_ = text();
  BeforeCursor_ = cursorPosition();
  BeforeAnchor_ = !hasSelectedText()                  ? BeforeCursor_
                  : BeforeCursor_ == selectionStart() ? selectionEnd()
                                                      : selectionStart();
}

bool TEdit::isUndoAvailable() const {
  return IsLong() ? Editor_.CanUndo() : QLineEdit::isUndoAvailable();
}

bool TEdit::isRedoAvailable() const {
  return IsLong() ? Editor_.CanRedo() : QLineEdit::isRedoAvailable();
}

void TEdit::undo() {
  PutInTyped();
  IsLong() ? Editor_.Undo() : QLineEdit::undo();
}

void TEdit::redo() {
  PutInTyped();
  IsLong() ? Editor_.Redo() : QLineEdit::redo();
}

void TEdit::cut() {
  PutInTyped();
  IsLong() ? Editor_.Cut() : QLineEdit::cut();
}

void TEdit::copy() const { IsLong() ? Editor_.Copy() : QLineEdit::copy(); }

void TEdit::paste() {
  PutInTyped();
  BeforeAdding(QGuiApplication::clipboard()->text().size());
  IsLong() ? Editor_.Paste() : QLineEdit::paste();
}

void TEdit::insert(const QString& Text) {
  PutInTyped();
  BeforeAdding(Text.size());
  IsLong() ? Editor_.Type(Text) : QLineEdit::insert(Text);
}

void TEdit::BeforeAdding(qsizetype Adding) {
  if (!IsLong() && text().size() - selectedText().size() + Adding > LongText) BecomeLong();
}

std::string TEdit::Text() const {
  const_cast<TEdit*>(this)->PutInTyped();
  return text().toStdString();
}

bool TEdit::Gathers(const QKeyEvent* Event) const {
  // A character typed as it is, onto a long text: no command key, no
  // control character (Enter, Tab, Backspace, Escape).
  if (isReadOnly() || !IsLong() || Event->text().isEmpty() ||
      (HeldModifiers(Event) & ~Qt::ShiftModifier))
    return false;
  for (const QChar C : Event->text())
    if (!C.isPrint() && !C.isSurrogate()) return false;
  return true;
}

void TEdit::PutInTyped() {
  if (Typed_.isEmpty()) return;
  const QString Typed = std::exchange(Typed_, QString());
  if (IsLong())
    Editor_.Type(Typed);
  else
    QLineEdit::insert(Typed);
}

bool TEdit::event(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress:
      if (Gathers(static_cast<QKeyEvent*>(Event))) {
        if (Typed_.isEmpty())
          QMetaObject::invokeMethod(this, &TEdit::PutInTyped, Qt::QueuedConnection);
        Typed_ += static_cast<QKeyEvent*>(Event)->text();
        Event->accept();
        return true;
      }
      break;
    case QEvent::ShortcutOverride:
      // Comes before every typed key, and changes nothing in the text.
      if (Gathers(static_cast<QKeyEvent*>(Event))) return QLineEdit::event(Event);
      break;
    case QEvent::KeyRelease:
      // Comes after every typed key. QLineEdit would restart the caret's
      // blinking for it and so find the caret's place in the whole text,
      // and the caret of a long text does not blink.
      if (Gathers(static_cast<QKeyEvent*>(Event))) {
        Event->accept();
        return true;
      }
      break;
    default:
      break;
  }
  PutInTyped();
  const bool Taken = QLineEdit::event(Event);
  // A change QLineEdit made itself may have made the text long.
  if (!IsLong()) {
    if (text().size() > LongText)
      BecomeLong(Before_, BeforeCursor_, BeforeAnchor_);
    else
      Remember();
  }
  return Taken;
}

void TEdit::SetText(const std::string& Value) { setText(QString::fromStdString(Value)); }

QStyleOptionFrame TEdit::PanelOption() const {
  QStyleOptionFrame Panel;
  initStyleOption(&Panel);
  return Panel;
}

void TEdit::focusInEvent(QFocusEvent* Event) {
  switch (Event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::MouseFocusReason:
      // Entering a field starts its undo history afresh. The history keeps
      // every typed and every deleted character, so over a long session of
      // commands it would only grow; a field keeps its own edits for as long
      // as it is being edited. Coming back with the window keeps it all.
      if (isUndoAvailable() || isRedoAvailable()) setText(text());
      break;
    default:
      break;
  }
  QLineEdit::focusInEvent(Event);
  switch (Event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      // Entered from the keyboard: the whole text, whatever was selected
      // before. QLineEdit has selected it unless something was; selecting
      // it again would lay all of it out once more.
      if (!hasSelectedText() || selectionStart() != 0 || selectionLength() != text().size() ||
          cursorPosition() != text().size())
        selectAll();
      break;
    default:
      break;
  }
  SelectOnMouseRelease_ = Event->reason() == Qt::MouseFocusReason;
}

void TEdit::focusOutEvent(QFocusEvent* Event) {
  SelectOnMouseRelease_ = false;
  Enter_.Forget();
  QLineEdit::focusOutEvent(Event);
}

void TEdit::mousePressEvent(QMouseEvent* Event) {
  if (IsLong() && Event->button() == Qt::MiddleButton) {
    // Where the middle button's release puts the selection in.
    setCursorPosition(Long_.PositionAt(Event->position().x()));
    return;
  }
  if (!IsLong() || Event->button() != Qt::LeftButton) {
    QLineEdit::mousePressEvent(Event);
    return;
  }
  // QLineEdit would find the position in its own scrolling of the text,
  // which a long text's paint does not keep.
  const int At = Long_.PositionAt(Event->position().x());
  if (Event->modifiers() & Qt::ShiftModifier) {
    if (SelectionAnchor_ < 0 || !hasSelectedText())
      SelectionAnchor_ = hasSelectedText() && cursorPosition() == selectionStart()
                             ? selectionEnd()
                             : (hasSelectedText() ? selectionStart() : cursorPosition());
    setSelection(SelectionAnchor_, At - SelectionAnchor_);
  } else {
    SelectionAnchor_ = At;
    setCursorPosition(At);
  }
}

void TEdit::mouseMoveEvent(QMouseEvent* Event) {
  if (!IsLong()) {
    QLineEdit::mouseMoveEvent(Event);
    return;
  }
  if (!(Event->buttons() & Qt::LeftButton) || SelectionAnchor_ < 0) return;
  const int At = Long_.PositionAt(Event->position().x());
  if (At == SelectionAnchor_)
    setCursorPosition(At);
  else
    setSelection(SelectionAnchor_, At - SelectionAnchor_);
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (!IsLong() || Event->button() != Qt::LeftButton) {
    QLineEdit::mouseDoubleClickEvent(Event);
    return;
  }
  const auto [From, Length] = Long_.WordAt(Event->position().x());
  SelectionAnchor_ = From;
  setSelection(From, Length);
}

void TEdit::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) SelectionAnchor_ = -1;
  const bool Selects = QGuiApplication::clipboard()->supportsSelection();
  if (Selects && Event->button() == Qt::MiddleButton && !isReadOnly() && !IsLong() &&
      text().size() + QGuiApplication::clipboard()->text(QClipboard::Selection).size() > LongText) {
    // The selection's text goes in where the press put the caret.
    BecomeLong();
  }
  if (IsLong() && Event->button() == Qt::MiddleButton) {
    if (Selects && !isReadOnly()) {
      deselect();
      Editor_.Paste(QClipboard::Selection);
    }
    return;
  }
  QLineEdit::mouseReleaseEvent(Event);
  if (IsLong() && Selects && Event->button() == Qt::LeftButton) Editor_.Copy(QClipboard::Selection);
  if (SelectOnMouseRelease_ && Event->button() == Qt::LeftButton) {
    SelectOnMouseRelease_ = false;
    selectAll();
  }
}

void TEdit::keyPressEvent(QKeyEvent* Event) {
  Enter_.Press(Event);
  // A paste that makes the text long is the long text's first change.
  if (!IsLong() && !isReadOnly() && Event->matches(QKeySequence::Paste))
    BeforeAdding(QGuiApplication::clipboard()->text(PastedFrom(Event)).size());
  if (IsLong() && Editor_.KeyPress(Event)) return;
  QLineEdit::keyPressEvent(Event);
}

void TEdit::keyReleaseEvent(QKeyEvent* Event) {
  // Releasing Enter selects the whole text.
  if (Enter_.Release(Event)) selectAll();
  QLineEdit::keyReleaseEvent(Event);
}

void TEdit::inputMethodEvent(QInputMethodEvent* Event) {
  BeforeAdding(Event->commitString().size());
  if (IsLong())
    Editor_.InputMethod(Event);
  else
    QLineEdit::inputMethodEvent(Event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* Event) {
  if (IsLong())
    Editor_.ContextMenu(Event);
  else
    QLineEdit::contextMenuEvent(Event);
}

void TEdit::dragEnterEvent(QDragEnterEvent* Event) {
  if (IsLong())
    dragMoveEvent(Event);
  else
    QLineEdit::dragEnterEvent(Event);
}

void TEdit::dragMoveEvent(QDragMoveEvent* Event) {
  if (!IsLong()) {
    QLineEdit::dragMoveEvent(Event);
    return;
  }
  if (!isReadOnly() && Event->mimeData()->hasFormat(QStringLiteral("text/plain"))) {
    Event->acceptProposedAction();
    setCursorPosition(Long_.PositionAt(Event->position().x()));
  }
}

void TEdit::dropEvent(QDropEvent* Event) {
  const QString Dropped = Event->mimeData()->text();
  if (!IsLong() &&
      (Dropped.isNull() || isReadOnly() || text().size() + Dropped.size() <= LongText)) {
    QLineEdit::dropEvent(Event);
    return;
  }
  if (Dropped.isNull() || isReadOnly()) {
    Event->ignore();
    return;
  }
  // Where it is dropped, as the field shows its text now.
  const int At = IsLong() ? Long_.PositionAt(Event->position().x())
                          : QLineEdit::cursorPositionAt(Event->position().toPoint());
  BecomeLong();
  Event->acceptProposedAction();
  Editor_.PutAt(At, Dropped);
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery Query) const {
  if (IsLong() && (Query == Qt::ImCursorRectangle || Query == Qt::ImAnchorRectangle))
    return Long_.CaretRect();
  return QLineEdit::inputMethodQuery(Query);
}

QRect TEdit::CharacterRect(int Offset) {
  if (IsLong()) return Long_.CharacterRect(Offset);
  QString Shown = text();
  if (Offset < 0 || Offset >= Shown.size()) return {};
  // The characters QLineEdit shows as spaces.
  for (QChar& C : Shown)
    if ((C.unicode() < 0x20 && C != u'\t') || C == QChar::LineSeparator ||
        C == QChar::ParagraphSeparator || C == QChar::ObjectReplacementCharacter)
      C = u' ';
  if (ShortLine_.text() != Shown || ShortLine_.font() != font() || ShortLine_.lineCount() == 0) {
    ShortLine_.setText(Shown);
    ShortLine_.setFont(font());
    QTextOption Option;
    Option.setFlags(QTextOption::IncludeTrailingSpaces);
    ShortLine_.setTextOption(Option);
    ShortLine_.beginLayout();
    ShortLine_.createLine();
    ShortLine_.endLayout();
  }
  // Placed by where QLineEdit paints the caret, 5 pixels into its caret
  // rectangle.
  const QTextLine Line = ShortLine_.lineAt(0);
  const int Caret = QLineEdit::inputMethodQuery(Qt::ImCursorRectangle).toRect().x() + 5;
  const int X = Caret + qRound(Line.cursorToX(Offset)) - qRound(Line.cursorToX(cursorPosition()));
  return TLongTextView::Cell(*this, X, Offset, Shown.isRightToLeft());
}

int TEdit::cursorPositionAt(const QPoint& At) {
  if (!IsLong()) return QLineEdit::cursorPositionAt(At);
  Long_.Follow();
  return Long_.PositionAt(At.x());
}

void TEdit::paintEvent(QPaintEvent* Event) {
  if (!IsLong()) {
    QLineEdit::paintEvent(Event);
    return;
  }
  QPainter Painter(this);
  Long_.Paint(Painter);
}

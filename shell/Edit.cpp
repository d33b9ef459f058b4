// SPDX-License-Identifier: MIT
#include "Edit.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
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
  connect(this, &QLineEdit::cursorPositionChanged, this, Repaint);
  connect(this, &QLineEdit::selectionChanged, this, Repaint);
  connect(this, &QLineEdit::textChanged, this, [this, Repaint](const QString& Now) {
    Long_.TextChanged(Now);
    Repaint();
  });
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
  insert(Typed);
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
  return QLineEdit::event(Event);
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
  QLineEdit::mouseReleaseEvent(Event);
  if (SelectOnMouseRelease_ && Event->button() == Qt::LeftButton) {
    SelectOnMouseRelease_ = false;
    selectAll();
  }
}

void TEdit::keyPressEvent(QKeyEvent* Event) {
  Enter_.Press(Event);
  QLineEdit::keyPressEvent(Event);
}

void TEdit::keyReleaseEvent(QKeyEvent* Event) {
  // Releasing Enter selects the whole text.
  if (Enter_.Release(Event)) selectAll();
  QLineEdit::keyReleaseEvent(Event);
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

// SPDX-License-Identifier: MIT
#include "Controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <limits>

#include "Exceptions.h"

namespace {

bool IsEnterKey(int Key) { return Key == Qt::Key_Return || Key == Qt::Key_Enter; }

// The modifier keys held; the keypad flag only says where the key sits.
Qt::KeyboardModifiers HeldModifiers(const QKeyEvent* Event) {
  return Event->modifiers() & ~Qt::KeypadModifier;
}

// A screen reader meets a paint box as a picture, with the name and the
// description its form gives it; as a plain widget it would be a filler.
QAccessibleInterface* PaintBoxAccessible(const QString& /*ClassName*/, QObject* Object) {
  auto* Box = qobject_cast<TPaintBox*>(Object);
  return Box ? new QAccessibleWidget(Box, QAccessible::Graphic) : nullptr;
}

}  // namespace

// --- TButton ---------------------------------------------------------------

TButton::TButton(QWidget* Parent) : QPushButton(Parent) {
  // Not the window's default button, but drawn as the default one while it
  // has the focus (QPushButton does that for auto-default buttons).
  setAutoDefault(true);
}

void TButton::keyPressEvent(QKeyEvent* Event) {
  const int Key = Event->key();
  const bool Plain = HeldModifiers(Event) == Qt::NoModifier;
  if (Plain && (Key == Qt::Key_Right || Key == Qt::Key_Down)) {
    focusNextPrevChild(true);
    return;
  }
  if (Plain && (Key == Qt::Key_Left || Key == Qt::Key_Up)) {
    focusNextPrevChild(false);
    return;
  }
  if (Key == Qt::Key_Right || Key == Qt::Key_Down || Key == Qt::Key_Left || Key == Qt::Key_Up) {
    // With modifier keys the arrows mean nothing here (QAbstractButton would
    // move among buttons).
    Event->ignore();
    return;
  }
  if (IsEnterKey(Key)) {
    // Enter clicks on its release, and only without modifier keys.
    if (!Plain) {
      Event->ignore();
      return;
    }
    if (!Event->isAutoRepeat()) {
      PressedKey_ = Key;
      PressedModifiers_ = HeldModifiers(Event);
    }
    return;
  }
  QPushButton::keyPressEvent(Event);
}

void TButton::keyReleaseEvent(QKeyEvent* Event) {
  if (IsEnterKey(Event->key())) {
    if (Event->isAutoRepeat()) return;
    const bool Matches = PressedKey_ == Event->key() && PressedModifiers_ == HeldModifiers(Event);
    PressedKey_ = 0;
    if (Matches) click();
    return;
  }
  QPushButton::keyReleaseEvent(Event);
}

void TButton::focusOutEvent(QFocusEvent* Event) {
  PressedKey_ = 0;
  QPushButton::focusOutEvent(Event);
}

// --- TEdit -----------------------------------------------------------------

TEdit::TEdit(QWidget* Parent) : QLineEdit(Parent) {
  setMaxLength(std::numeric_limits<int>::max());  // no length limit
}

std::string TEdit::Text() const { return text().toStdString(); }

void TEdit::SetText(const std::string& Value) { setText(QString::fromStdString(Value)); }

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
      // Entered from the keyboard: the whole text, whatever was selected before.
      selectAll();
      break;
    default:
      break;
  }
  SelectOnMouseRelease_ = Event->reason() == Qt::MouseFocusReason;
}

void TEdit::focusOutEvent(QFocusEvent* Event) {
  SelectOnMouseRelease_ = false;
  PressedKey_ = 0;
  QLineEdit::focusOutEvent(Event);
}

void TEdit::mouseReleaseEvent(QMouseEvent* Event) {
  QLineEdit::mouseReleaseEvent(Event);
  if (SelectOnMouseRelease_ && Event->button() == Qt::LeftButton) {
    SelectOnMouseRelease_ = false;
    selectAll();
  }
}

void TEdit::keyPressEvent(QKeyEvent* Event) {
  if (IsEnterKey(Event->key()) && !Event->isAutoRepeat()) {
    PressedKey_ = Event->key();
    PressedModifiers_ = HeldModifiers(Event);
  }
  QLineEdit::keyPressEvent(Event);
}

void TEdit::keyReleaseEvent(QKeyEvent* Event) {
  if (IsEnterKey(Event->key()) && !Event->isAutoRepeat()) {
    const bool Matches = PressedKey_ == Event->key() && PressedModifiers_ == HeldModifiers(Event);
    PressedKey_ = 0;
    if (Matches) selectAll();
  }
  QLineEdit::keyReleaseEvent(Event);
}

// --- TLabel ----------------------------------------------------------------

TLabel::TLabel(QWidget* Parent) : QLabel(Parent) {
  // A caption is text, never markup.
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWordWrap(false);
}

std::string TLabel::Caption() const { return text().toStdString(); }

void TLabel::SetCaption(const std::string& Value) { setText(QString::fromStdString(Value)); }

void TLabel::setText(const QString& Value) {
  if (Value == text()) return;
  QLabel::setText(Value);
  AdjustSize();
}

void TLabel::AdjustSize() {
  const QSize Text = fontMetrics().size(Qt::TextSingleLine, text());
  resize(Text.width() + 1, Text.height() + 1);
}

// --- TPaintBox -------------------------------------------------------------

void TCanvas::Line(int X1, int Y1, int X2, int Y2) {
  QImage& Surface = Owner_.Surface();
  const QRect Changed = DrawLine(Surface, X1, Y1, X2, Y2, ColorToRgb(Pen.Color));
  if (!Changed.isEmpty()) Owner_.update(Changed);
}

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {
  static const bool Installed = (QAccessible::installFactory(PaintBoxAccessible), true);
  (void)Installed;
}

QImage& TPaintBox::Surface() {
  // A box without area has nothing to draw on, and every line is clipped away.
  if (Drawing_.isNull() && !size().isEmpty()) {
    QImage Made(size(), QImage::Format_ARGB32_Premultiplied);
    if (Made.isNull()) {
      const QWidget* Form = window();
      throw EOutOfResources("Error creating device context for " +
                            Form->objectName().toStdString() + "." +
                            Form->metaObject()->className());
    }
    // Untouched pixels stay transparent: the window's background shows.
    Made.fill(Qt::transparent);
    Drawing_ = std::move(Made);
  }
  return Drawing_;
}

void TPaintBox::paintEvent(QPaintEvent* Event) {
  // The paint box has no background of its own; what the commands drew is
  // painted back over the window's.
  if (Drawing_.isNull()) return;
  QPainter Painter(this);
  Painter.drawImage(Event->rect(), Drawing_, Event->rect());
}

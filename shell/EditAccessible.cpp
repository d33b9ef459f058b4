// SPDX-License-Identifier: MIT
#include "EditAccessible.h"

#include <QValidator>

#include "Edit.h"

// Presents a TEdit to assistive technology through Qt's accessibility interfaces. TEdit's
// constructor installs Make as the factory; after that, queries and changes go straight to the
// field, with offsets in UTF-16 code units and ends exclusive. An echo mode other than Normal
// withholds the content, though its length still shows. Places on the screen come from TEdit's own
// geometry methods, so they match what is painted for a long text too.
TEditAccessible::TEditAccessible(TEdit* Field)
    : QAccessibleWidget(Field, QAccessible::EditableText) {
  addControllingSignal(QStringLiteral("textChanged(const QString&)"));
  addControllingSignal(QStringLiteral("returnPressed()"));
}

QAccessibleInterface* TEditAccessible::Make(const QString& /*ClassName*/, QObject* Object) {
  // Qt offers the factory objects of other classes as well; null leaves those to other factories.
  auto* Field = qobject_cast<TEdit*>(Object);
  return Field ? new TEditAccessible(Field) : nullptr;
}

TEdit* TEditAccessible::Field() const { return static_cast<TEdit*>(object()); }

QString TEditAccessible::text(QAccessible::Text What) const {
  QString Text;
  // "abc" reads as "***" in a password mode; under NoEcho even the length stays out of the value.
  if (What == QAccessible::Value && Field()->echoMode() == QLineEdit::Normal)
    Text = Field()->text();
  else if (What == QAccessible::Value && Field()->echoMode() != QLineEdit::NoEcho)
    Text = QString(Field()->text().size(), u'*');
  if (Text.isEmpty()) Text = QAccessibleWidget::text(What);
  if (Text.isEmpty() && What == QAccessible::Description) Text = Field()->placeholderText();
  return Text;
}

void TEditAccessible::setText(QAccessible::Text What, const QString& Text) {
  if (What != QAccessible::Value) {
    QAccessibleWidget::setText(What, Text);
    return;
  }
  // A validator may rewrite its argument, so it gets a copy, and the copy is what is set. An
  // Intermediate result is refused like an Invalid one.
  QString New = Text;
  int At = 0;
  if (const QValidator* Validator = Field()->validator();
      Validator && Validator->validate(New, At) != QValidator::Acceptable)
    return;
  Field()->setText(New);
}

QAccessible::State TEditAccessible::state() const {
  QAccessible::State State = QAccessibleWidget::state();
  State.editable = true;
  State.readOnly = Field()->isReadOnly();
  State.passwordEdit = Field()->echoMode() != QLineEdit::Normal;
  State.selectableText = true;
  return State;
}

void* TEditAccessible::interface_cast(QAccessible::InterfaceType Type) {
  // The caller gets a void pointer and casts it back to the interface asked for. The cast here
  // must name that same base, as each base may lie at a different address.
  if (Type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (Type == QAccessible::EditableTextInterface)
    return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(Type);
}

void TEditAccessible::selection(int Index, int* Start, int* End) const {
  *Start = *End = 0;
  if (Index != 0) return;
  *Start = Field()->selectionStart();
  *End = *Start + int(Field()->selectedText().size());
}

int TEditAccessible::selectionCount() const { return Field()->hasSelectedText() ? 1 : 0; }

void TEditAccessible::addSelection(int Start, int End) { setSelection(0, Start, End); }

void TEditAccessible::removeSelection(int Index) {
  if (Index == 0) Field()->deselect();
}

void TEditAccessible::setSelection(int Index, int Start, int End) {
  // QLineEdit takes a length: 1 to 4 becomes 3 characters from 1. An End before Start gives a
  // negative length, which leaves the caret at the lower end.
  if (Index == 0) Field()->setSelection(Start, End - Start);
}

int TEditAccessible::cursorPosition() const { return Field()->cursorPosition(); }

void TEditAccessible::setCursorPosition(int Position) { Field()->setCursorPosition(Position); }

QString TEditAccessible::text(int Start, int End) const {
  if (Start > End || Field()->echoMode() != QLineEdit::Normal) return {};
  return Field()->text().mid(Start, End - Start);
}

// When it returns true it has set both offsets to -1, and the caller must return no text;
// otherwise it leaves them untouched.
bool TEditAccessible::Hidden(int* Start, int* End) const {
  if (Field()->echoMode() == QLineEdit::Normal) return false;
  *Start = *End = -1;
  return true;
}

QString TEditAccessible::textBeforeOffset(int Offset, QAccessible::TextBoundaryType Boundary,
                                          int* Start, int* End) const {
  if (Hidden(Start, End)) return {};
  // An offset of -2 means the caret. The base class then finds the boundaries by way of
  // characterCount and text(Start, End).
  return QAccessibleTextInterface::textBeforeOffset(Offset == -2 ? cursorPosition() : Offset,
                                                    Boundary, Start, End);
}

QString TEditAccessible::textAfterOffset(int Offset, QAccessible::TextBoundaryType Boundary,
                                         int* Start, int* End) const {
  if (Hidden(Start, End)) return {};
  return QAccessibleTextInterface::textAfterOffset(Offset == -2 ? cursorPosition() : Offset,
                                                   Boundary, Start, End);
}

QString TEditAccessible::textAtOffset(int Offset, QAccessible::TextBoundaryType Boundary,
                                      int* Start, int* End) const {
  if (Hidden(Start, End)) return {};
  return QAccessibleTextInterface::textAtOffset(Offset == -2 ? cursorPosition() : Offset, Boundary,
                                                Start, End);
}

int TEditAccessible::characterCount() const { return int(Field()->text().size()); }

QRect TEditAccessible::characterRect(int Offset) const {
  if (Field()->echoMode() != QLineEdit::Normal) return {};
  const QRect Cell = Field()->CharacterRect(Offset);
  // An empty cell is returned before translation, so that a character not shown gets no screen
  // position.
  return Cell.isEmpty() ? QRect() : Cell.translated(Field()->mapToGlobal(QPoint(0, 0)));
}

int TEditAccessible::offsetAtPoint(const QPoint& Point) const {
  return Field()->cursorPositionAt(Field()->mapFromGlobal(Point));
}

void TEditAccessible::scrollToSubstring(int Start, int End) {
  // The end is visited first and the start last, so the start wins when both don't fit. The caret
  // stays at Start, and any selection is lost.
  Field()->setCursorPosition(End);
  Field()->setCursorPosition(Start);
}

QString TEditAccessible::attributes(int Offset, int* Start, int* End) const {
  *Start = *End = Offset;  // a field has no text attributes
  return {};
}

void TEditAccessible::deleteText(int Start, int End) {
  // Edits a copy and sets it whole, which also clears the undo history and moves the caret to the
  // end. Removing 1 to 3 from "hello" leaves "hlo".
  Field()->setText(Field()->text().remove(Start, End - Start));
}

void TEditAccessible::insertText(int Offset, const QString& Text) {
  Field()->setText(Field()->text().insert(Offset, Text));
}

void TEditAccessible::replaceText(int Start, int End, const QString& Text) {
  // With Start equal to End nothing is removed, and Text is inserted there.
  Field()->setText(Field()->text().replace(Start, End - Start, Text));
}

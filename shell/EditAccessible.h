// SPDX-License-Identifier: MIT
#pragma once
// What a screen reader learns of a text field: QLineEdit's own accessible
// text, with the places of the characters where the field paints them.

#include <QAccessibleWidget>

class TEdit;

// As Qt's own accessible line edit in everything but the geometry: Qt's
// takes a character's place from QLineEdit's own layout of the whole text,
// without its scrolling, which a long text's view does not use either.
class TEditAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit TEditAccessible(TEdit* Field);

  // The interface for a TEdit, to install with QAccessible::installFactory.
  static QAccessibleInterface* Make(const QString& ClassName, QObject* Object);

  QString text(QAccessible::Text What) const override;
  void setText(QAccessible::Text What, const QString& Text) override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType Type) override;

  void selection(int Index, int* Start, int* End) const override;
  int selectionCount() const override;
  void addSelection(int Start, int End) override;
  void removeSelection(int Index) override;
  void setSelection(int Index, int Start, int End) override;
  int cursorPosition() const override;
  void setCursorPosition(int Position) override;
  QString text(int Start, int End) const override;
  QString textBeforeOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* Start,
                           int* End) const override;
  QString textAfterOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* Start,
                          int* End) const override;
  QString textAtOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* Start,
                       int* End) const override;
  int characterCount() const override;
  QRect characterRect(int Offset) const override;
  int offsetAtPoint(const QPoint& Point) const override;
  void scrollToSubstring(int Start, int End) override;
  QString attributes(int Offset, int* Start, int* End) const override;

  void deleteText(int Start, int End) override;
  void insertText(int Offset, const QString& Text) override;
  void replaceText(int Start, int End, const QString& Text) override;

 private:
  TEdit* Field() const;
  // Whether the text is not shown as it is (a password); then there is no
  // text around an offset (-1, -1). Offset -2 there stands for the caret.
  bool Hidden(int* Start, int* End) const;
};

// SPDX-License-Identifier: MIT
// The text field with a long text: its long-text view shows it from the
// part around the caret only, and it looks and answers the mouse as it
// would with a short text. A screen reader is told where its characters
// are painted, for a short text and a long one. (How fast it answers, and
// the processor time it takes while it has the focus, are measured in
// bench/hostile/, not here.)
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <set>
#include <vector>

#include "Edit.h"
#include "QtTestMain.h"

namespace {

int Argc = 1;
char Name[] = "test_Edit";
char* Argv[] = {Name, nullptr};

// Two fields of the main window's size: one for a text as long as hostile
// input makes it, one for its end alone, short enough for QLineEdit to
// show it itself.
class LongText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App = new QApplication(Argc, Argv); }
  static void TearDownTestSuite() {
    delete App;
    App = nullptr;
  }
  void SetUp() override {
    Window = std::make_unique<QWidget>();
    Layout = new QVBoxLayout(Window.get());
    Elsewhere = new QPushButton("Elsewhere", Window.get());  // the focus, away from the fields
    Layout->addWidget(Elsewhere);
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Elsewhere->setFocus();
  }
  // New fields, the long one with Text and the short one with its last Tail
  // code units: by default, the part of a long text that its field lays out
  // with the caret at the end.
  void Fill(const QString& Text, int Tail = TEdit::ShownPart) {
    ASSERT_GT(Text.size(), TEdit::LongText);
    ASSERT_LT(Tail, TEdit::LongText);
    delete Long;
    delete Short;
    Long = new TEdit(Window.get());
    Short = new TEdit(Window.get());
    for (TEdit* Field : {Long, Short}) {
      Field->setFixedWidth(80);
      Layout->addWidget(Field);
      Field->show();
    }
    Long->setText(Text);
    Short->setText(Text.right(Tail));
  }
  static QImage Look(TEdit* Field) { return Field->grab().toImage(); }
  // A click as the user makes it, on the field as it was last shown.
  static void Click(TEdit* Field, QPoint At) {
    Field->repaint();
    QTest::mouseClick(Field, Qt::LeftButton, {}, At);
  }

  static QApplication* App;
  std::unique_ptr<QWidget> Window;
  QVBoxLayout* Layout = nullptr;
  QPushButton* Elsewhere = nullptr;
  TEdit* Long = nullptr;
  TEdit* Short = nullptr;
};
QApplication* LongText::App = nullptr;

const QString Mega = QString(1 << 20, u'7');

TEST_F(LongText, LooksAsItsEndAloneWouldAtTheEndAndWithASelection) {
  const QString Hebrew = QString::fromUtf8("שלום ");
  struct {
    const char* Name;
    QString Text;
  } Cases[] = {
      {"a megabyte of digits", Mega + "XYZ"},
      {"words", QString("ab cd ").repeated(400)},
      {"right-to-left words", Hebrew.repeated(400)},
      {"letters with accents", QString::fromUtf8("e\u0301\u0323").repeated(600)},
  };
  for (const auto& C : Cases) {
    Fill(C.Text);
    EXPECT_TRUE(Look(Long) == Look(Short)) << C.Name << ", the caret at the end";
    Long->setSelection(int(C.Text.size()) - 4, 3);
    Short->setSelection(TEdit::ShownPart - 4, 3);
    ASSERT_EQ(Long->selectedText(), Short->selectedText()) << C.Name;
    EXPECT_TRUE(Look(Long) == Look(Short)) << C.Name << ", three characters selected";
  }
}

TEST_F(LongText, ShowsNoMoreOfTheTextThanThePartAroundTheCaret) {
  // QLineEdit lays out all of its text for every paint, and a cluster of
  // combining marks takes it seconds; it also moves its line for the
  // tallest glyph anywhere in the text, shown or not.
  const QString Marks = u'e' + QString(65535, QChar(0x0301));
  struct {
    const char* Name;
    QString Text;
  } Cases[] = {
      {"a megabyte of digits", Mega},
      {"65,535 marks on one letter", Marks},
      {"a tall cluster far from the end", u'e' + QString(3000, QChar(0x0301)) + Mega},
  };
  for (const auto& C : Cases) {
    Fill(C.Text);
    Long->setFocus(Qt::TabFocusReason);
    Long->repaint();
    EXPECT_LE(Long->ShownLength(), TEdit::ShownPart + 1) << C.Name;
    EXPECT_EQ(Long->text().size(), C.Text.size()) << C.Name;          // no length limit
    EXPECT_EQ(Long->selectedText().size(), C.Text.size()) << C.Name;  // selected on entry
    Elsewhere->setFocus();
  }
  Fill(u'e' + QString(3000, QChar(0x0301)) + Mega);
  Short->setText(Mega.right(TEdit::ShownPart));
  EXPECT_TRUE(Look(Long) == Look(Short)) << "a tall cluster far from the end";
}

// The caret of a long text does not blink, and its blinking does not go on
// unseen either: at each blink QLineEdit's line control finds the caret's
// place in the whole text, for the repaint it asks for. A short text's caret
// blinks on, which the count sees.
TEST_F(LongText, HasNoBlinkingCaretToPlace) {
  Fill(Mega);
  for (TEdit* Field : {Long, Short}) {
    QObject* Control = nullptr;
    for (QObject* Child : Field->children())
      if (qstrcmp(Child->metaObject()->className(), "QWidgetLineControl") == 0) Control = Child;
    ASSERT_TRUE(Control);
    Field->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QSignalSpy Blinks(Control, SIGNAL(updateNeeded(QRect)));
    // Two of the caret's blinks, as long as the desktop makes them.
    QTest::qWait(QApplication::cursorFlashTime() + 100);
    EXPECT_EQ(Blinks.count() > 0, Field == Short) << (Field == Long ? "long" : "short");
  }
}

// QLineEdit lays a long text out whole at each change, so keys typed
// faster than that into a long text are put in together, in their order
// among the other keys, and the text read is always all that was typed.
TEST_F(LongText, TakesTheCharactersTypedFastTogetherAndAllInTheirOrder) {
  Fill(Mega);
  Long->setFocus(Qt::MouseFocusReason);
  Long->setCursorPosition(int(Mega.size()));
  QSignalSpy Changes(Long, &QLineEdit::textChanged);
  const auto Post = [&](Qt::Key Key, const QString& Text) {
    QCoreApplication::postEvent(Long, new QKeyEvent(QEvent::KeyPress, Key, {}, Text));
    QCoreApplication::postEvent(Long, new QKeyEvent(QEvent::KeyRelease, Key, {}, Text));
  };
  for (const char* Typed : {"a", "b", "c"}) Post(Qt::Key(*Typed), Typed);
  Post(Qt::Key_Left, {});
  Post(Qt::Key_X, "x");
  Post(Qt::Key_Backspace, "\b");
  for (const char* Typed : {"y", "z"}) Post(Qt::Key(*Typed), Typed);
  QApplication::processEvents();
  EXPECT_TRUE(Long->text() == Mega + "abyzc") << Long->text().right(8).toStdString();
  // "abc", "x", the Backspace and "yz": four changes for seven keys.
  EXPECT_EQ(Changes.count(), 4);

  // Read at once after a key: the key is in, at the caret.
  QKeyEvent Q(QEvent::KeyPress, Qt::Key_Q, {}, "q");
  QApplication::sendEvent(Long, &Q);
  const std::string Read = Long->Text();
  EXPECT_TRUE(Read == (Mega + "abyzqc").toStdString()) << Read.substr(Read.size() - 8);
}

TEST_F(LongText, PutsTheCaretAndTheSelectionUnderTheMouse) {
  Fill(Mega + "ab cd XYZ ef");
  struct TSeen {
    int Clicked;      // the caret after a click, from the end of the text
    QString Dragged;  // the text selected by a drag
    QString Word;     // and by a double click
  };
  const auto Try = [](TEdit* Field) {
    const int Y = Field->height() / 2, Right = Field->width() - 8;
    Click(Field, QPoint(Right, Y));  // focuses, selects all
    Click(Field, QPoint(Right - 20, Y));
    TSeen Seen;
    Seen.Clicked = int(Field->text().size()) - Field->cursorPosition();
    Field->repaint();
    QTest::mousePress(Field, Qt::LeftButton, {}, QPoint(Right - 40, Y));
    QTest::mouseMove(Field, QPoint(Right - 4, Y));
    QTest::mouseRelease(Field, Qt::LeftButton, {}, QPoint(Right - 4, Y));
    Seen.Dragged = Field->selectedText();
    Field->repaint();
    QTest::mouseDClick(Field, Qt::LeftButton, {}, QPoint(Right - 25, Y));
    Seen.Word = Field->selectedText();
    return Seen;
  };
  const TSeen FromLong = Try(Long), FromShort = Try(Short);
  EXPECT_EQ(FromLong.Clicked, FromShort.Clicked);
  EXPECT_GT(FromLong.Clicked, 0);
  EXPECT_EQ(FromLong.Dragged, FromShort.Dragged);
  EXPECT_FALSE(FromLong.Dragged.isEmpty());
  EXPECT_EQ(FromLong.Word, FromShort.Word);
  EXPECT_FALSE(FromLong.Word.isEmpty());
}

// The column where Field paints its caret: the one of its line that changes
// when the field takes the focus.
int PaintedCaret(TEdit* Field, QWidget* Elsewhere) {
  Elsewhere->setFocus();
  const QImage Without = Field->grab().toImage();
  Field->setFocus(Qt::OtherFocusReason);
  const QImage With = Field->grab().toImage();
  std::set<int> Changed;
  const QRect Within = TLongTextView::LineRect(*Field);
  for (int Y = Within.top(); Y <= Within.bottom(); ++Y)
    for (int X = Within.left(); X <= Within.right(); ++X)
      if (With.pixel(X, Y) != Without.pixel(X, Y)) Changed.insert(X);
  if (Changed.empty() || *Changed.rbegin() - *Changed.begin() > 2) return -1;
  return *Changed.begin();
}

TEST_F(LongText, TellsAScreenReaderWhereItsCharactersArePainted) {
  // A text QLineEdit shows itself, scrolled; and one the view shows.
  struct {
    const char* Name;
    int Length;
  } Cases[] = {{"a short text", 600}, {"a long text", 3000}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* Field = new TEdit(Window.get());
    Field->setFixedWidth(200);
    Layout->addWidget(Field);
    Field->show();
    Field->setText(QString(C.Length, u'7'));
    const int Caret = C.Length / 2;
    Field->setCursorPosition(Caret);
    const int X = PaintedCaret(Field, Elsewhere);
    ASSERT_GE(X, 0);
    const QPoint At(X, Field->height() / 2);
    QAccessibleTextInterface* Text = QAccessible::queryAccessibleInterface(Field)->textInterface();
    ASSERT_NE(Text, nullptr);
    EXPECT_TRUE(Text->characterRect(Caret).contains(Field->mapToGlobal(At)))
        << "the character's cell " << Text->characterRect(Caret).x() << ", the caret "
        << Field->mapToGlobal(At).x();
    EXPECT_EQ(Text->offsetAtPoint(Field->mapToGlobal(At)), Caret);
    EXPECT_EQ(Field->cursorPositionAt(At), Caret);
    // And a character away from the caret is found where its cell says.
    const QRect Earlier = Text->characterRect(Caret - 10);
    EXPECT_EQ(Text->offsetAtPoint(Earlier.topLeft() + QPoint(1, 1)), Caret - 10);
    delete Field;
  }
}

// A key pressed with its modifiers, or a text typed.
struct TKey {
  Qt::Key Key = Qt::Key_unknown;
  Qt::KeyboardModifiers Modifiers;
  QString Typed;
};
TKey Press(Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) { return {Key, Modifiers, {}}; }
TKey Type(const QString& Typed) { return {Qt::Key_unknown, {}, Typed}; }

void Send(TEdit* Field, const TKey& Key) {
  if (Key.Typed.isEmpty())
    QTest::keyClick(Field, Key.Key, Key.Modifiers);
  else
    for (const QChar C : Key.Typed)
      for (const QEvent::Type Type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent Typed(Type, Qt::Key_unknown, {}, QString(C));
        QApplication::sendEvent(Field, &Typed);
      }
  QApplication::processEvents();
}

// A field's text, caret and anchor, counted from Offset in its text.
struct TEditing {
  QString Text;
  int Cursor;
  int Anchor;
  bool operator==(const TEditing&) const = default;
};
TEditing Editing(TEdit* Field, int Offset) {
  const int Cursor = Field->cursorPosition();
  const int Anchor = !Field->hasSelectedText()           ? Cursor
                     : Cursor == Field->selectionStart() ? Field->selectionEnd()
                                                         : Field->selectionStart();
  return {Field->text().mid(Offset), Cursor - Offset, Anchor - Offset};
}
std::ostream& operator<<(std::ostream& Out, const TEditing& E) {
  return Out << '"' << E.Text.toStdString() << "\" caret " << E.Cursor << " anchor " << E.Anchor;
}

// The keys edit a long text as QLineEdit edits the same text alone: the
// caret moves over whole clusters and words, deletes what it deletes, and
// the undo history takes the same steps back and forth. The long text is a
// megabyte of digits and then the short one, whose keys stay within it.
TEST_F(LongText, EditsAsQLineEditEditsTheTextAlone) {
  const auto Shift = Qt::ShiftModifier;
  const auto Control = Qt::ControlModifier;
  struct {
    const char* Name;
    QString Text;
    int Caret;  // in Text
    std::vector<TKey> Keys;
  } Cases[] = {
      {"words and separators",
       "12 ab.cd--ef  gh ij",
       19,
       {Press(Qt::Key_Left, Control), Press(Qt::Key_Left, Control), Press(Qt::Key_Left, Control),
        Press(Qt::Key_Right, Control | Shift), Press(Qt::Key_Right, Control | Shift), Type("X"),
        Press(Qt::Key_Left, Control), Press(Qt::Key_Backspace, Control),
        Press(Qt::Key_Delete, Control), Press(Qt::Key_Right), Press(Qt::Key_Delete)}},
      {"typing, moving and deleting back and forth",
       "0123456789",
       5,
       {Type("abc"), Press(Qt::Key_Backspace), Press(Qt::Key_Backspace), Type("de"),
        Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Delete), Press(Qt::Key_Delete),
        Press(Qt::Key_Right), Press(Qt::Key_Left, Shift), Press(Qt::Key_Left, Shift), Type("xy"),
        Type("z"), Press(Qt::Key_Right), Press(Qt::Key_Backspace)}},
      {"combining marks",
       QString::fromUtf8("e\u0301\u0323a\u0308 o\u0302u"),
       8,
       {Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Delete),
        Press(Qt::Key_Backspace), Press(Qt::Key_Left, Shift), Type("z"), Press(Qt::Key_Right),
        Press(Qt::Key_Right), Press(Qt::Key_Backspace)}},
      {"a long run of marks",
       u'x' + QString(300, QChar(0x0301)) + "yz" + QString(300, QChar(0x0302)),
       603,
       {Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Right),
        Press(Qt::Key_Right), Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Delete),
        Press(Qt::Key_Right), Press(Qt::Key_Backspace), Press(Qt::Key_Right, Qt::ShiftModifier)}},
      {"emoji, flags and surrogates",
       QString::fromUtf8("a\U0001F600b\U0001F469\U0001F3FD\u200D\U0001F4BBc\U0001F1E9\U0001F1EA"
                         "\U0001F1EB\U0001F1F7d"),
       20,
       {Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Delete),
        Press(Qt::Key_Left), Press(Qt::Key_Left, Shift), Press(Qt::Key_Left, Shift),
        Press(Qt::Key_X, Control), Press(Qt::Key_Right), Press(Qt::Key_V, Control),
        Press(Qt::Key_Backspace)}},
      {"right to left",
       QString::fromUtf8("שלום עולם 12 אב"),
       15,
       {Press(Qt::Key_Right), Press(Qt::Key_Right), Press(Qt::Key_Right, Shift),
        Press(Qt::Key_Left, Control), Press(Qt::Key_Right, Control), Press(Qt::Key_Backspace),
        Type(QString::fromUtf8("ג"))}},
      {"clusters of several letters",
       QString::fromUtf8("क्षत्रिय नमस्ते"),
       15,
       {Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Delete), Press(Qt::Key_Left),
        Press(Qt::Key_Backspace), Press(Qt::Key_Right, Control)}},
      {"control characters",
       "a\r\nb\tc\x01 d",
       0,
       {Press(Qt::Key_Right), Press(Qt::Key_Delete), Press(Qt::Key_Right, Control),
        Press(Qt::Key_Right, Control), Press(Qt::Key_Right, Control | Shift),
        Press(Qt::Key_Backspace)}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Fill(Mega + C.Text, int(C.Text.size()));
    Long->setFocus(Qt::OtherFocusReason);
    Long->setCursorPosition(int(Mega.size()) + C.Caret);
    Short->setCursorPosition(C.Caret);
    // Each field as its key leaves it: the other one's focus deselects it,
    // before its own next key, as it does the other.
    const auto Same = [&](const TKey& Key, const char* After) {
      Long->setFocus(Qt::OtherFocusReason);
      Send(Long, Key);
      const TEditing FromLong = Editing(Long, int(Mega.size()));
      Short->setFocus(Qt::OtherFocusReason);
      Send(Short, Key);
      EXPECT_EQ(FromLong, Editing(Short, 0)) << After;
    };
    for (std::size_t I = 0; I < C.Keys.size(); ++I)
      Same(C.Keys[I], ("key " + std::to_string(I + 1)).c_str());
    for (TEdit* Field : {Long, Short}) EXPECT_TRUE(Field->isUndoAvailable());
    // Undone step by step to the start, and done again.
    for (int Step = 0; Step < 8; ++Step) Same(Press(Qt::Key_Z, Control), "an undo");
    for (int Step = 0; Step < 8; ++Step) Same(Press(Qt::Key_Z, Control | Shift), "a redo");
    EXPECT_TRUE(Long->text().startsWith(Mega));
    EXPECT_EQ(Long->ShownLength(), TEdit::ShownPart) << "the part shown";
    // QLineEdit's own line has nothing to lay out.
    EXPECT_TRUE(Long->displayText().isEmpty());
    EXPECT_FALSE(Short->displayText().isEmpty());
  }
}

// A text that grows long and short again stays in one field with one undo
// history, and is shown, read out and told to the input method as the text
// it is, never as a hidden one.
TEST_F(LongText, KeepsOneHistoryAsTheTextGrowsLongAndShort) {
  Fill(Mega, 2);
  Short->setText("12");
  Short->setFocus(Qt::OtherFocusReason);
  const auto Key = [this](Qt::Key Pressed, Qt::KeyboardModifiers Modifiers = Qt::ControlModifier) {
    Send(Short, Press(Pressed, Modifiers));
  };
  QApplication::clipboard()->setText(Mega);
  Key(Qt::Key_A);
  Key(Qt::Key_V);
  ASSERT_EQ(Short->text(), Mega);
  EXPECT_TRUE(Short->IsLong());
  EXPECT_TRUE(Short->displayText().isEmpty()) << "the paste laid out in QLineEdit's own line";
  QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(Short);
  EXPECT_FALSE(Accessible->state().passwordEdit);
  EXPECT_EQ(Accessible->text(QAccessible::Value).size(), Mega.size());
  EXPECT_FALSE(Short->inputMethodHints() & (Qt::ImhHiddenText | Qt::ImhSensitiveData));
  Key(Qt::Key_Z);
  EXPECT_EQ(Short->text(), "12");
  EXPECT_EQ(Short->selectedText(), "12") << "the paste undone over the selection it replaced";
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Short->text(), Mega);

  // The whole text replaced by a digit, and back.
  Key(Qt::Key_A);
  Send(Short, Type("7"));
  EXPECT_EQ(Short->text(), "7");
  Key(Qt::Key_Z);
  EXPECT_EQ(Short->text(), Mega);
  EXPECT_EQ(Short->selectedText(), Mega);
  // The last digit cut and pasted back at the start.
  Key(Qt::Key_End, {});
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Key(Qt::Key_X);
  EXPECT_EQ(Short->text().size(), Mega.size() - 1);
  Key(Qt::Key_Home, {});
  Key(Qt::Key_V);
  EXPECT_EQ(Short->text(), Mega);
  EXPECT_EQ(Short->cursorPosition(), 1);
  Key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(Short->selectedText().size(), Mega.size() - 1);
  Key(Qt::Key_Z);
  EXPECT_EQ(Short->text().size(), Mega.size() - 1);
  Key(Qt::Key_Z);
  Key(Qt::Key_Z);
  EXPECT_EQ(Short->text(), "12") << "the first paste undone";
  EXPECT_TRUE(Short->IsLong()) << "a short text in the middle of the long one's history";

  // Entering the field again starts its history afresh, as a short text.
  Elsewhere->setFocus(Qt::TabFocusReason);
  Short->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(Short->IsLong());
  EXPECT_EQ(Short->displayText(), "12");
  EXPECT_FALSE(Short->isUndoAvailable());
}

// A short text in a long one's history looks as in a field of its own.
TEST_F(LongText, ShowsAShortTextInItsHistoryAsItsOwnFieldWould) {
  for (const QString& Text : {QString("12"), QString::fromUtf8("אב")}) {
    Fill(Mega);
    Long->setFocus(Qt::OtherFocusReason);
    Send(Long, Press(Qt::Key_A, Qt::ControlModifier));
    Send(Long, Type(Text));
    ASSERT_TRUE(Long->IsLong());
    Short->setText(Text);
    Elsewhere->setFocus();
    EXPECT_TRUE(Look(Long) == Look(Short)) << Text.toStdString();
  }
}

// The context menu of a long text offers what QLineEdit's offers for the
// same text alone, and acts on the long text; a drop puts its text in where
// it is dropped, as on a short text.
TEST_F(LongText, HasQLineEditsMenuAndTakesADrop) {
  Fill(Mega + "ab cd", 5);
  const auto Menu = [](TEdit* Field) {
    QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(4, 4),
                            Field->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(Field, &Event);
    QMenu* Shown = nullptr;
    for (QMenu* Each : Field->findChildren<QMenu*>())
      if (Each->isVisible()) Shown = Each;
    return Shown;
  };
  const auto Offers = [](QMenu* Shown) {
    QStringList Items;
    for (const QAction* Action : Shown->actions())
      Items << (Action->isSeparator() ? QString("--") : Action->text()) +
                   (Action->isEnabled() ? "" : " (off)");
    return Items;
  };
  std::vector<QStringList> Offered;
  for (TEdit* Field : {Short, Long}) {
    Field->setFocus(Qt::OtherFocusReason);
    Send(Field, Type("x"));
    Send(Field, Press(Qt::Key_Left, Qt::ShiftModifier));
    QMenu* const Shown = Menu(Field);
    ASSERT_TRUE(Shown);
    Offered.push_back(Offers(Shown));
    if (Field == Short) {
      Shown->close();
      continue;
    }
    // Undo, from the long one's menu.
    for (QAction* Action : Shown->actions())
      if (Action->text().startsWith("&Undo")) Action->trigger();
    Shown->close();
  }
  // The short one's has the Unicode control characters' submenu as well,
  // where the desktop asks for it.
  while (Offered[0].size() > Offered[1].size()) Offered[0].removeLast();
  EXPECT_EQ(Offered[1].join(" | ").toStdString(), Offered[0].join(" | ").toStdString());
  EXPECT_EQ(Long->text(), Mega + "ab cd");

  // Its Paste, as QLineEdit's own menu offers it on a short text, makes
  // the text long without QLineEdit's line ever holding it.
  QObject* Control = nullptr;
  for (QObject* Child : Short->children())
    if (qstrcmp(Child->metaObject()->className(), "QWidgetLineControl") == 0) Control = Child;
  ASSERT_TRUE(Control);
  QSignalSpy Shown(Control, SIGNAL(displayTextChanged(QString)));
  QApplication::clipboard()->setText(Mega);
  Short->setFocus(Qt::OtherFocusReason);
  QMenu* const FromShort = Menu(Short);
  ASSERT_TRUE(FromShort);
  for (QAction* Action : FromShort->actions())
    if (Action->text().startsWith("&Paste")) Action->trigger();
  FromShort->close();
  EXPECT_TRUE(Short->IsLong());
  EXPECT_TRUE(Short->text().contains(Mega));
  for (const QList<QVariant>& Each : Shown) EXPECT_LE(Each[0].toString().size(), TEdit::LongText);

  const QRect Line = TLongTextView::LineRect(*Long);
  const QPoint At(Line.right() - 1, Line.center().y());
  const int Position = Long->cursorPositionAt(At);
  QMimeData Dropped;
  Dropped.setText("XY");
  QDragEnterEvent Enter(At, Qt::CopyAction, &Dropped, Qt::LeftButton, {});
  QApplication::sendEvent(Long, &Enter);
  EXPECT_TRUE(Enter.isAccepted());
  QDropEvent Drop(At, Qt::CopyAction, &Dropped, Qt::LeftButton, {});
  QApplication::sendEvent(Long, &Drop);
  QString WithDrop = Mega + "ab cd";
  EXPECT_EQ(Long->text(), WithDrop.insert(Position, "XY"));
  Send(Long, Press(Qt::Key_Z, Qt::ControlModifier));
  EXPECT_EQ(Long->text(), Mega + "ab cd") << "the drop undone";
}

}  // namespace

int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  return RUN_ALL_TESTS();
}

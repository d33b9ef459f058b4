// SPDX-License-Identifier: MIT
// The error box: its text, look and answers.
//
// A test answers the box the way a user would, from a timer that waits for
// the modal box to come up.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <functional>
#include <memory>

#include "Application.h"
#include "ErrorBox.h"
#include "FailureTestSupport.h"
#include "QtTestMain.h"

namespace {

// Checks the text built for an error message on its own, then brings up the real modal box and
// checks how it looks and what it returns. MessageBox does not come back until the box is
// answered, so a box test first sets up a TBoxWatcher with what to do to the open dialog. That
// callback usually copies what it sees into local variables and closes the box, and the
// expectations run on the copies once MessageBox has returned. The fixture makes a new application
// for each box test.
int Argc = 1;
char Argv0[] = "test_ErrorBox";
// Static storage keeps the count and strings alive for every TApplication built from them. The
// array ends in null, as the one passed to main does.
char* Argv[] = {Argv0, nullptr};

// Only the last character decides. In "\"1.\" is an invalid float" the inner period doesn't count,
// so one is added. A trailing space isn't trimmed, which gives " ." at the end, and an empty
// message leaves the instructions alone.
TEST(ErrorBoxText, AddsAPeriodUnlessEmptyOrAlreadyThere) {
  struct {
    const char* Message;
    const char* FirstLine;
  } Cases[] = {
      {"Division by zero", "Division by zero."},
      {"\"abc\" is an invalid float", "\"abc\" is an invalid float."},
      {"\"\" is an invalid float", "\"\" is an invalid float."},
      {"Already ends.", "Already ends."},
      {"\"1.\" is an invalid float", "\"1.\" is an invalid float."},
      {"\"x\" is an invalid float...", "\"x\" is an invalid float..."},
      {"", ""},
      {"Ends in a space ", "Ends in a space ."},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ErrorBoxText(C.Message), C.FirstLine + Instructions) << C.Message;
}

class ErrorBox : public ::testing::Test {
 protected:
  void SetUp() override {
    App = std::make_unique<TApplication>(Argc, Argv);
    App->Initialize();
  }
  // Owned by the fixture object, which is new for each test, so no application outlives its test.
  std::unique_ptr<TApplication> App;
};

TEST_F(ErrorBox, ShowsTheTextAsPlainLinesUnderTheCaptionWithTheErrorIconAndTwoButtons) {
  QString Title, Shown;
  bool ReadOnly = false, Modal = false, OkIsDefault = false, OkHasFocus = false,
       IconIsError = false;
  QStringList Buttons;
  TBoxWatcher Watcher([&](QDialog* Box) {
    Title = Box->windowTitle();
    Shown = ShownText(Box);
    ReadOnly = TextOf(Box)->isReadOnly();
    Modal = Box->isModal() && Box->windowModality() == Qt::ApplicationModal;
    QList<QPushButton*> All = Box->findChildren<QPushButton*>();
    // findChildren gives no promise of screen order, so the buttons are sorted by position to make
    // the list read from left to right.
    std::sort(All.begin(), All.end(),
              [](QPushButton* A, QPushButton* B) { return A->x() < B->x(); });
    for (QPushButton* B : All) Buttons << B->text();
    OkIsDefault = Button(Box, "OK")->isDefault();
    // Asks the dialog for its focus child instead of asking the button whether it has the focus,
    // so the answer doesn't depend on the window being active.
    OkHasFocus = Box->focusWidget() == Button(Box, "OK");
    const QLabel* Icon = Box->findChild<QLabel*>(QStringLiteral("Icon"));
    const int Size = Box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, Box);
    // Compared as images, pixel by pixel, at the size the box's own style gives for message box
    // icons. A missing label leaves the flag false.
    IconIsError =
        Icon &&
        Icon->pixmap().toImage() ==
            Box->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(Size, Size).toImage();
    Button(Box, "OK")->click();
  });
  EXPECT_EQ(
      App->MessageBox("Division by zero." + Instructions, "plot.old", MB_OKCANCEL + MB_ICONERROR),
      IDOK);
  // Exactly one box came up. Had the callback not run, the flags above would still be false.
  EXPECT_EQ(Watcher.Shown(), 1);
  EXPECT_EQ(Title, "plot.old");
  EXPECT_EQ(Shown,
            "Division by zero.\n\nPress OK to ignore and risk data corruption.\n"
            "Press Cancel to kill the program.");
  EXPECT_TRUE(ReadOnly);
  EXPECT_TRUE(Modal);
  EXPECT_EQ(Buttons, QStringList({"&OK", "Cancel"}));
  EXPECT_TRUE(OkIsDefault);
  EXPECT_TRUE(OkHasFocus);
  EXPECT_TRUE(IconIsError);
}

TEST_F(ErrorBox, ShowsMarkupAsTheCharactersTyped) {
  for (const char* Markup : {"<b>x</b>", "<img src=x>", "&amp; <br> &lt;"}) {
    const QString FirstLine = QString("\"%1\" is an invalid float.").arg(Markup);
    QString Displayed;
    TBoxWatcher Watcher([&](QDialog* Box) {
      // What the box really shows, as the user selects it with the mouse
      // along the first line: rendered markup would give a bold x, an image
      // or "&" instead.
      QPlainTextEdit* Text = TextOf(Box);
      QWidget* Area = Text->viewport();
      // Half a line's height down keeps the drag within the first line, so the selection holds no
      // line break.
      const int Y = Text->fontMetrics().height() / 2;
      QTest::mousePress(Area, Qt::LeftButton, {}, QPoint(0, Y));
      QTest::mouseMove(Area, QPoint(Area->width() - 1, Y));
      QTest::mouseRelease(Area, Qt::LeftButton, {}, QPoint(Area->width() - 1, Y));
      Displayed = Text->textCursor().selectedText();
      Box->reject();
    });
    // The first line already ends in a period, so ErrorBoxText adds none and the selection can be
    // compared with it directly.
    App->MessageBox(ErrorBoxText(FirstLine.toStdString()), "lines", MB_OKCANCEL + MB_ICONERROR);
    EXPECT_EQ(Displayed, FirstLine) << Markup;
  }
}

TEST_F(ErrorBox, StaysOnTheScreenWithItsButtonsWhateverTheFieldHeld) {
  struct {
    const char* Name;
    QString Field;
  } Cases[] = {
      {"one long word", QString(3000, u'x')},
      {"many words", QString("ab ").repeated(5000)},
      {"long words among short ones",
       QString("ab ") + QString(500, u'y') + " cd " + QString(900, u'z')},
  };
  for (const auto& C : Cases) {
    const QString FirstLine = "\"" + C.Field + "\" is an invalid float.";
    QSize Size, Screen;
    bool ButtonsShown = false;
    QString Displayed;
    TBoxWatcher Watcher([&](QDialog* Box) {
      // The frame counts too: a title bar or border off the screen would be as bad as lost
      // contents.
      Size = Box->frameGeometry().size();
      Screen = Box->screen()->availableGeometry().size();
      // Set to true only here, so it stays false if the box never comes up; one button failing the
      // check then clears it for good.
      ButtonsShown = true;
      for (const char* Name : {"OK", "Cancel"}) {
        QPushButton* B = Button(Box, Name);
        ButtonsShown &= B->isVisible() && Box->rect().contains(B->geometry());
      }
      Displayed = ShownText(Box);
      Box->reject();
    });
    App->MessageBox(ErrorBoxText(FirstLine.toStdString()), "lines", MB_OKCANCEL + MB_ICONERROR);
    EXPECT_LE(Size.width(), Screen.width()) << C.Name;
    EXPECT_LE(Size.height(), Screen.height()) << C.Name;
    EXPECT_TRUE(ButtonsShown) << C.Name;
    // All of the text is there, only broken into more lines.
    EXPECT_EQ(QString(Displayed).remove(u'\n'),
              QString::fromStdString(ErrorBoxText(FirstLine.toStdString())).remove(u'\r'))
        << C.Name;
    // The instructions must come through with no breaks but their own, each carriage return shown
    // as a line feed.
    EXPECT_TRUE(Displayed.endsWith(QString::fromStdString(Instructions).replace(u'\r', u'\n')))
        << C.Name;
  }
}

TEST_F(ErrorBox, BreaksARunTooWideForItsRoomBetweenCharactersAndKeepsThemWhole) {
  // One letter with its accents is three code units and one surrogate pair is two, so a break
  // placed by counting code units could fall inside a character.
  struct {
    const char* Name;
    QString Run;
  } Cases[] = {
      {"digits", QString(3000, u'7')},
      {"letters with accents", QString::fromUtf8("e\u0301\u0323").repeated(1500)},
      {"surrogate pairs", QString::fromUtf8("\U0001D400\U0001F600").repeated(1000)},
      {"words and a run", "ab cd " + QString(2000, u'x') + " ef"},
  };
  for (const auto& C : Cases) {
    const QString Message = QString::fromStdString(ErrorBoxText(C.Run.toStdString()));
    QString Displayed;
    int Room = 0, Shown = 0;
    qreal Widest = 0;
    TBoxWatcher Watcher([&](QDialog* Box) {
      Room = Box->screen()->availableGeometry().width() / 2;
      QPlainTextEdit* Text = TextOf(Box);
      Shown = Text->viewport()->width();
      QAbstractTextDocumentLayout* Layout = Text->document()->documentLayout();
      for (QTextBlock B = Text->document()->firstBlock(); B.isValid(); B = B.next()) {
        Layout->blockBoundingRect(B);  // lays the line out
        // Only the first layout line of each block is measured, as each shown line is a block of
        // its own.
        Widest = std::max(Widest, B.layout()->lineAt(0).naturalTextWidth());
      }
      Displayed = ShownText(Box);
      Box->reject();
    });
    App->MessageBox(Message.toStdString(), "lines", MB_OKCANCEL + MB_ICONERROR);
    EXPECT_LE(Shown, Room) << C.Name;
    EXPECT_LE(Widest, Shown) << C.Name;  // no line is cut
    // The lines joined give back the text; each break added falls between
    // two characters as the user sees them.
    const QString Own = QString(Message).replace(u'\r', u'\n');
    QTextBoundaryFinder Characters(QTextBoundaryFinder::Grapheme, Own);
    qsizetype I = 0, Breaks = 0;
    for (const QChar Ch : Displayed) {
      if (I < Own.size() && Ch == Own[I]) {
        ++I;
      } else {
        // Stops the test here, since after any other difference the two texts no longer line up.
        ASSERT_EQ(Ch, u'\n') << C.Name << " at " << I;
        ++Breaks;
        Characters.setPosition(I);
        EXPECT_TRUE(Characters.isAtBoundary()) << C.Name << " at " << I;
      }
    }
    // Reaching the end proves that nothing was dropped.
    EXPECT_EQ(I, Own.size()) << C.Name;
    // A case that needed no break would prove nothing about where breaks fall.
    EXPECT_GT(Breaks, 0) << C.Name;
  }
}

// A huge message comes up at once: the box lays out only the lines it shows,
// and none of them is long, whatever the field held, while the text stays
// all there, as typed.
TEST_F(ErrorBox, LaysOutOnlyTheShortLinesItShowsOfAHugeMessage) {
  struct {
    const char* Name;
    QString Field;
  } Cases[] = {
      {"a digit with a million accents", u'1' + QString(1000000, QChar(0x0301))},
      {"a million zero-width spaces", QString(1000000, QChar(0x200B))},
      {"a word, a million spaces, a word", "ab" + QString(1000000, u' ') + "cd"},
      {"a megabyte of digits", QString(1 << 20, u'7')},
  };
  for (const auto& C : Cases) {
    const std::string Message =
        ErrorBoxText(("\"" + C.Field + "\" is an invalid float").toStdString());
    int LaidOut = 0, Longest = 0, Visible = 0;
    QString Displayed;
    TBoxWatcher Watcher([&](QDialog* Box) {
      QPlainTextEdit* Text = TextOf(Box);
      Text->viewport()->repaint();
      // The lines shown, and as many again that the view lays out ahead.
      Visible = 2 * (Text->viewport()->height() / Text->fontMetrics().lineSpacing() + 1);
      for (QTextBlock B = Text->document()->firstBlock(); B.isValid(); B = B.next()) {
        if (B.layout()->lineCount() == 0) continue;
        ++LaidOut;
        Longest = std::max(Longest, B.length());
      }
      Displayed = ShownText(Box);
      Box->reject();
    });
    App->MessageBox(Message, "lines", MB_OKCANCEL + MB_ICONERROR);
    EXPECT_GT(LaidOut, 0) << C.Name;
    EXPECT_LE(LaidOut, Visible) << C.Name;
    EXPECT_LE(Longest, 1024) << C.Name;
    EXPECT_TRUE(QString(Displayed).remove(u'\n') ==
                QString::fromStdString(Message).remove(u'\r').remove(u'\n'))
        << C.Name;
  }
}

// What the box shows, pixel by pixel, against each of its lines drawn on its
// own in its own direction: no line may lose a column at either edge,
// whatever direction the field's text takes.
TEST_F(ErrorBox, ShowsEveryLineWholeInItsOwnDirectionWhateverTheFieldHeld) {
  struct {
    const char* Name;
    QString Field;
  } Cases[] = {
      {"digits", "12"},
      {"a Hebrew word", QString::fromUtf8("שלום")},
      {"an Arabic word", QString::fromUtf8("مرحبا")},
      {"a right-to-left override", QString::fromUtf8("\u202E12abc")},
      {"an override left open at the start", QString::fromUtf8("\u202E")},
      {"Hebrew among Latin words", QString::fromUtf8("ab שלום cd")},
      {"Hebrew words over several lines", QString::fromUtf8("שלום עולם ").repeated(30)},
  };
  for (const auto& C : Cases) {
    const std::string Message = "\"" + C.Field.toStdString() + "\" is an invalid float";
    QImage Shown, Drawn;
    qreal Widest = 0;
    TBoxWatcher Watcher([&](QDialog* Box) {
      QPlainTextEdit* Text = TextOf(Box);
      // The viewport alone is grabbed, without the frame, and in the same format as the drawing it
      // is compared with.
      Shown = Text->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      Drawn = QImage(Shown.size(), QImage::Format_RGB32);
      Drawn.fill(Text->palette().color(QPalette::Base));
      QPainter Painter(&Drawn);
      Painter.setPen(Text->palette().color(QPalette::Text));
      qreal Top = 0;
      for (QTextBlock B = Text->document()->firstBlock(); B.isValid(); B = B.next()) {
        // A separate layout for each block, with no width set, so nothing wraps and no direction
        // carries over from the line before.
        QTextLayout Line(B.text(), Text->font());
        Line.beginLayout();
        QTextLine Only = Line.createLine();
        // Leading then counts in the height that places the next line; without it, a font with
        // leading would put later lines too high.
        Only.setLeadingIncluded(true);
        Line.endLayout();
        Line.draw(&Painter, QPointF(0, Top));
        Top += Only.height();
        Widest = std::max(Widest, Only.naturalTextWidth());
      }
      Box->reject();
    });
    App->MessageBox(ErrorBoxText(Message), "lines", MB_OKCANCEL + MB_ICONERROR);
    // Two null images compare equal, so without this a box that never came up would pass the
    // comparison below.
    ASSERT_FALSE(Shown.isNull()) << C.Name;
    // If a line were wider than the viewport, both pictures could be cut alike and still match.
    EXPECT_LE(Widest, Shown.width()) << C.Name;
    EXPECT_TRUE(Shown == Drawn) << C.Name;
  }
}

TEST_F(ErrorBox, AnswersOneForOkAndTwoForEverythingElse) {
  for (const TAnswerCase& C : AnswerCases()) {
    // A new watcher for each case, so its count starts afresh and must come to one.
    TBoxWatcher Watcher(C.Act);
    EXPECT_EQ(
        App->MessageBox("Division by zero." + Instructions, "lines", MB_OKCANCEL + MB_ICONERROR),
        C.Answer)
        << C.Name;
    EXPECT_EQ(Watcher.Shown(), 1) << C.Name;
  }
}

// The box's loop handles the keys already queued before it returns, and the
// window system may activate the box once more as it goes down, which
// leaves the focus on Cancel: nothing after the first answer changes it.
TEST_F(ErrorBox, KeepsItsFirstAnswerWhateverKeysFollowIt) {
  struct {
    const char* Name;
    std::function<void(QDialog*)> After;
  } Cases[] = {
      {"Return on Cancel",
       [](QDialog* B) {
         Button(B, "Cancel")->setFocus();
         QTest::keyClick(Button(B, "Cancel"), Qt::Key_Return);
       }},
      {"Space on Cancel", [](QDialog* B) { QTest::keyClick(Button(B, "Cancel"), Qt::Key_Space); }},
      {"Escape", [](QDialog* B) { QTest::keyClick(B, Qt::Key_Escape); }},
  };
  for (const auto& C : Cases) {
    TBoxWatcher Watcher([&](QDialog* Box) {
      QTest::keyClick(Box, Qt::Key_Return);
      C.After(Box);
    });
    EXPECT_EQ(
        App->MessageBox("Division by zero." + Instructions, "lines", MB_OKCANCEL + MB_ICONERROR),
        IDOK)
        << C.Name;
  }
}

// A screen reader meets the box as an alert, named by its caption, that
// says its whole text: the first box, a second one after another failure,
// and a box of an application made after the first one ended, which
// starts with none of the accessibility of the one before. (That it is
// told when the box comes up is seen over the accessibility bus, in the
// end-to-end test.)
TEST_F(ErrorBox, IsAnAlertThatSaysItsText) {
  struct {
    const char* Name;
    bool NewApplication;
  } Cases[] = {
      {"the first box", false},
      {"a second box", false},
      {"a box of a later application", true},
  };
  for (const auto& C : Cases) {
    if (C.NewApplication) {
      App.reset();
      App = std::make_unique<TApplication>(Argc, Argv);
      App->Initialize();
    }
    QAccessible::Role Role = QAccessible::NoRole;
    QString Name, Description;
    TBoxWatcher Watcher([&](QDialog* Box) {
      QAccessibleInterface* A = QAccessible::queryAccessibleInterface(Box);
      if (A) {
        Role = A->role();
        Name = A->text(QAccessible::Name);
        Description = A->text(QAccessible::Description);
      }
      Box->reject();
    });
    App->MessageBox(ErrorBoxText("\"<b>x</b>\" is an invalid float"), "plot.old",
                    MB_OKCANCEL + MB_ICONERROR);
    EXPECT_EQ(Role, QAccessible::AlertMessage) << C.Name;
    EXPECT_EQ(Name, "plot.old") << C.Name;
    EXPECT_EQ(Description,
              "\"<b>x</b>\" is an invalid float.\n\nPress OK to ignore and risk data corruption.\n"
              "Press Cancel to kill the program.")
        << C.Name;
  }
}

}  // namespace

// No application is made here: the fixture makes its own, and the text test needs none.
int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  return RUN_ALL_TESTS();
}

// SPDX-License-Identifier: MIT
// The main window as the user meets it: its stored layout, the keyboard and
// the mouse, and the Enter command with its texts, its lines and its
// failures. Failures are caught where the click is delivered; the tests
// take them there instead of the error box.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Application.h"
#include "Controls.h"
#include "Exceptions.h"
#include "MainWindowTest.h"
#include "NumberText.h"
#include "QtTestMain.h"
#include "Unit1.h"

namespace {

constexpr QRgb Green = 0xFF008000, Red = 0xFFFF0000;

class MainWindow : public TMainWindowTest {
 protected:
  // Where in the paint box the colour C shows.
  static std::vector<QPoint> Where(const QImage& Image, QRgb C) {
    std::vector<QPoint> Found;
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X)
        if (Image.pixel(X, Y) == C) Found.push_back({X, Y});
    return Found;
  }
  static std::vector<QPoint> Row(int Y, int From, int To) {
    std::vector<QPoint> P;
    for (int X = From; X <= To; ++X) P.push_back({X, Y});
    return P;
  }

  // Activates another window, then the main window again, as switching to
  // another program and back does.
  bool SwitchAwayAndBack() {
    QWidget Other;
    Other.show();
    Other.activateWindow();
    if (!QTest::qWaitForWindowActive(&Other)) return false;
    F().activateWindow();
    return QTest::qWaitForWindowActive(Form.get());
  }

  void Key(int K, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(K), Mods);
  }
};

// --- the window as it opens ------------------------------------------------

TEST_F(MainWindow, OpensFromItsStoredLayout) {
  EXPECT_EQ(F().windowTitle(), "Form1");
  EXPECT_EQ(F().objectName(), "Form1");
  EXPECT_EQ(F().geometry(), QRect(309, 186, 662, 451));

  struct {
    QWidget* Control;
    const char* Name;
    QRect Place;  // the labels' sizes follow their captions and are checked below
    const char* Text;
  } Controls[] = {
      {F().Button1, "Button1", {568, 136, 82, 25}, "Enter"},
      {F().PaintBox1, "PaintBox1", {11, 10, 517, 384}, nullptr},
      {F().Edit1, "Edit1", {570, 16, 80, 0}, ""},
      {F().Edit2, "Edit2", {570, 48, 80, 0}, ""},
      {F().Edit3, "Edit3", {570, 76, 80, 0}, ""},
      {F().Edit4, "Edit4", {570, 107, 80, 0}, ""},
      {F().Label1, "Label1", {552, 16, 0, 0}, "m"},
      {F().Label2, "Label2", {552, 48, 0, 0}, "k"},
      {F().Label3, "Label3", {552, 76, 0, 0}, "p"},
      {F().Label4, "Label4", {552, 107, 0, 0}, "q"},
      {F().Label5, "Label5", {11, 400, 0, 0}, "Label5"},
      {F().Label6, "Label6", {11, 424, 0, 0}, "Label5"},
  };
  // Created and stacked in the stored order.
  const QObjectList Children = F().children();
  for (size_t I = 0; I < std::size(Controls); ++I) {
    const auto& C = Controls[I];
    SCOPED_TRACE(C.Name);
    ASSERT_NE(C.Control, nullptr);
    EXPECT_EQ(C.Control->objectName(), C.Name);
    EXPECT_EQ(Children.value(I), C.Control);
    EXPECT_EQ(C.Control->pos(), C.Place.topLeft());
    if (C.Place.width()) {
      EXPECT_EQ(C.Control->width(), C.Place.width());
    }
    if (C.Place.height()) {
      EXPECT_EQ(C.Control->height(), C.Place.height());
    }
  }
  EXPECT_EQ(F().Button1->text(), "Enter");
  for (TEdit* E : {F().Edit1, F().Edit2, F().Edit3, F().Edit4}) {
    EXPECT_EQ(E->Text(), "");
    EXPECT_FALSE(E->isReadOnly());
    EXPECT_EQ(E->height(), E->sizeHint().height());  // follows the font
    E->setText(QString(40000, u'1'));                // no length limit
    EXPECT_EQ(E->text().size(), 40000);
    E->clear();
  }
  const char* Captions[] = {"m", "k", "p", "q", "Label5", "Label5"};
  TLabel* Labels[] = {F().Label1, F().Label2, F().Label3, F().Label4, F().Label5, F().Label6};
  for (int I = 0; I < 6; ++I) {
    EXPECT_EQ(Labels[I]->Caption(), Captions[I]);
    EXPECT_EQ(Labels[I]->textFormat(), Qt::PlainText);
    EXPECT_EQ(Labels[I]->focusPolicy(), Qt::NoFocus);
  }
  EXPECT_EQ(F().PaintBox1->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(Where(PaintBox(), Green).empty());
  EXPECT_TRUE(Where(PaintBox(), Red).empty());
}

TEST_F(MainWindow, FocusStartsOnTheButton) { EXPECT_EQ(QApplication::focusWidget(), F().Button1); }

TEST_F(MainWindow, FieldsCarryTheNamesOfTheirLabelsForScreenReaders) {
  const char* Names[] = {"m", "k", "p", "q"};
  TEdit* Edits[] = {F().Edit1, F().Edit2, F().Edit3, F().Edit4};
  for (int I = 0; I < 4; ++I) {
    QAccessibleInterface* A = QAccessible::queryAccessibleInterface(Edits[I]);
    ASSERT_NE(A, nullptr);
    EXPECT_EQ(A->text(QAccessible::Name), Names[I]);
  }
  Enter("2", "1", "1", "3");
  QAccessibleInterface* Result = QAccessible::queryAccessibleInterface(F().Label6);
  ASSERT_NE(Result, nullptr);
  EXPECT_EQ(Result->text(QAccessible::Name).toStdString(), F().Label6->Caption());
}

// --- keyboard and mouse ----------------------------------------------------

TEST_F(MainWindow, TabWalksTheTabOrderAndSelectsTheFieldEntered) {
  TEdit* Edits[] = {F().Edit1, F().Edit2, F().Edit3, F().Edit4};
  for (TEdit* E : Edits) E->setText("12");
  F().Edit2->setSelection(0, 1);  // a selection left from before gives way too
  const QWidget* Forward[] = {F().Edit1, F().Edit2, F().Edit3, F().Edit4, F().Button1};
  for (const QWidget* Next : Forward) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Next);
    if (auto* E = qobject_cast<const TEdit*>(Next)) {
      EXPECT_EQ(E->selectedText(), "12");
    }
  }
  const QWidget* Backward[] = {F().Edit4, F().Edit3, F().Edit2, F().Edit1, F().Button1};
  for (const QWidget* Next : Backward) {
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Next);
    if (auto* E = qobject_cast<const TEdit*>(Next)) {
      EXPECT_EQ(E->selectedText(), "12");
    }
  }
}

TEST_F(MainWindow, ArrowsOnTheButtonMoveTheFocusAndStayInAField) {
  struct {
    int Key;
    QWidget* Goes;
  } Cases[] = {{Qt::Key_Right, F().Edit1},
               {Qt::Key_Down, F().Edit1},
               {Qt::Key_Left, F().Edit4},
               {Qt::Key_Up, F().Edit4}};
  for (const auto& C : Cases) {
    F().Button1->setFocus(Qt::OtherFocusReason);
    Key(C.Key);
    EXPECT_EQ(QApplication::focusWidget(), C.Goes) << C.Key;
  }
  // With a modifier key the arrows do not move the focus.
  F().Button1->setFocus(Qt::OtherFocusReason);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), F().Button1);

  F().Edit2->setText("abc");
  F().Edit2->setFocus(Qt::OtherFocusReason);
  F().Edit2->setCursorPosition(1);
  for (int K : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up}) {
    Key(K);
    EXPECT_EQ(QApplication::focusWidget(), F().Edit2);
  }
  EXPECT_EQ(F().Edit2->cursorPosition(), 0);
}

TEST_F(MainWindow, SpaceAndEnterOnTheButtonRunTheCommand) {
  Key(Qt::Key_Space);
  ASSERT_EQ(Failures.size(), 1u);  // the empty Edit1 is not a number
  EXPECT_EQ(Failures[0].Message, "\"\" is an invalid float");

  // Enter clicks when it is released, not when it is pressed.
  QTest::keyPress(F().Button1, Qt::Key_Return);
  EXPECT_EQ(Failures.size(), 1u);
  QTest::keyRelease(F().Button1, Qt::Key_Return);
  EXPECT_EQ(Failures.size(), 2u);
  QTest::keyClick(F().Button1, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Failures.size(), 3u);

  // Not with a modifier key, and not for a release without its press here.
  QTest::keyClick(F().Button1, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyRelease(F().Button1, Qt::Key_Return);
  EXPECT_EQ(Failures.size(), 3u);

  // The window is unchanged and still open.
  EXPECT_TRUE(F().isVisible());
  EXPECT_EQ(F().Label5->Caption(), "Label5");
  EXPECT_EQ(QApplication::focusWidget(), F().Button1);
}

TEST_F(MainWindow, TheButtonShowsAsDefaultOnlyWhileItHasTheFocus) {
  EXPECT_TRUE(F().Button1->isDefault());
  Key(Qt::Key_Tab);
  EXPECT_FALSE(F().Button1->isDefault());
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(F().Button1->isDefault());
}

TEST_F(MainWindow, EnterInAFieldSelectsItsTextAndRunsNothing) {
  F().Edit3->setText("1.5");
  F().Edit3->setFocus(Qt::OtherFocusReason);
  F().Edit3->deselect();
  QTest::keyPress(F().Edit3, Qt::Key_Return);
  EXPECT_EQ(F().Edit3->selectedText(), "");
  QTest::keyRelease(F().Edit3, Qt::Key_Return);
  EXPECT_EQ(F().Edit3->selectedText(), "1.5");
  EXPECT_TRUE(Failures.empty());
  EXPECT_EQ(F().Label5->Caption(), "Label5");
}

TEST_F(MainWindow, EscapeDoesNothingAnywhere) {
  F().Edit1->setText("7");
  for (QWidget* W : std::initializer_list<QWidget*>{F().Button1, F().Edit1, F().Edit4}) {
    W->setFocus(Qt::OtherFocusReason);
    Key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), W);
  }
  EXPECT_TRUE(Failures.empty());
  EXPECT_TRUE(F().isVisible());
  EXPECT_EQ(F().Edit1->Text(), "7");
}

TEST_F(MainWindow, ClicksIntoThePaintBoxAndTheLabelsDoNothing) {
  for (QWidget* W : std::initializer_list<QWidget*>{F().PaintBox1, F().Label1, F().Label6})
    QTest::mouseClick(W, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(QApplication::focusWidget(), F().Button1);
  EXPECT_TRUE(Failures.empty());
  EXPECT_TRUE(Where(PaintBox(), Green).empty());
}

TEST_F(MainWindow, AClickIntoAFieldSelectsAllOnReleaseThenPlacesTheCaret) {
  F().Edit2->setText("123456");
  const QPoint Inside(10, F().Edit2->height() / 2);
  QTest::mousePress(F().Edit2, Qt::LeftButton, {}, Inside);
  EXPECT_EQ(QApplication::focusWidget(), F().Edit2);
  QTest::mouseRelease(F().Edit2, Qt::LeftButton, {}, Inside);
  EXPECT_EQ(F().Edit2->selectedText(), "123456");
  // The next click, with the focus kept, just places the caret.
  QTest::mouseClick(F().Edit2, Qt::LeftButton, {}, Inside, 300);
  EXPECT_EQ(F().Edit2->selectedText(), "");
}

TEST_F(MainWindow, AFieldKeepsItsUndoWhileEditedAndStartsAfreshWhenEntered) {
  F().Edit1->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(F().Edit1, "12");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(F().Edit1->text(), "");
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(F().Edit1->text(), "12");
  Key(Qt::Key_Backspace);
  QTest::keyClicks(F().Edit1, "34");
  // Leaving and entering again, by the keyboard or the mouse, keeps the
  // text and drops the history that would otherwise grow without end.
  Key(Qt::Key_Tab);
  Key(Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), F().Edit1);
  EXPECT_EQ(F().Edit1->text(), "134");
  EXPECT_EQ(F().Edit1->selectedText(), "134");
  EXPECT_FALSE(F().Edit1->isUndoAvailable());
  QTest::keyClicks(F().Edit1, "5");
  F().Button1->setFocus(Qt::TabFocusReason);
  const QPoint Inside(10, F().Edit1->height() / 2);
  QTest::mouseClick(F().Edit1, Qt::LeftButton, {}, Inside);
  EXPECT_EQ(F().Edit1->text(), "5");
  EXPECT_FALSE(F().Edit1->isUndoAvailable());
  // Coming back with the window is no new entry: the history stays.
  QTest::keyClicks(F().Edit1, "6");
  ASSERT_TRUE(SwitchAwayAndBack());
  ASSERT_EQ(QApplication::focusWidget(), F().Edit1);
  EXPECT_TRUE(F().Edit1->isUndoAvailable());
}

TEST_F(MainWindow, FocusComesBackWhenTheWindowIsActivatedAgain) {
  F().Edit3->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(SwitchAwayAndBack());
  EXPECT_EQ(QApplication::focusWidget(), F().Edit3);
}

TEST_F(MainWindow, ResizingMovesNoControlAndShowsNoScrollBars) {
  EXPECT_EQ(F().minimumSize(), QSize(0, 0));
  EXPECT_EQ(F().maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  std::vector<std::pair<QWidget*, QRect>> Before;
  for (QWidget* W : F().findChildren<QWidget*>()) Before.push_back({W, W->geometry()});
  for (QSize Size : {QSize(300, 200), QSize(1200, 900)}) {
    F().resize(Size);
    EXPECT_EQ(F().size(), Size);
    for (auto [W, Place] : Before) EXPECT_EQ(W->geometry(), Place) << W->objectName().toStdString();
    EXPECT_TRUE(F().findChildren<QScrollBar*>().isEmpty());
  }
}

// --- the Enter command -----------------------------------------------------

TEST_F(MainWindow, EnterWritesTheAngleAndTheCrossing) {
  struct {
    const char *M, *K, *P, *Q;
    const char* Angle;
    const char* Crossing;
  } Cases[] = {
      {"2", "1", "1", "3", "0.32175055439664",
       "Прямые не являютcя параллельными. Точка пересечения прямых: (2;5)"},
      {"1", "0", "1", "5", "0", "Прямые параллельны"},
      {"1", "2", "1", "2", "0", "Прямые параллельны"},  // the same line twice
      {"0", "0", "1", "0", "0.78539816339744",
       "Прямые не являютcя параллельными. Точка пересечения прямых: (-0;0)"},
  };
  for (const auto& C : Cases) {
    Enter(C.M, C.K, C.P, C.Q);
    EXPECT_TRUE(Failures.empty());
    EXPECT_EQ(F().Label5->Caption(), std::string("Угол между прямыми(рад): ") + C.Angle) << C.M;
    EXPECT_EQ(F().Label6->Caption(), C.Crossing) << C.M;
  }
  // The c of "являютcя" is the Latin one, in the bytes shown.
  const std::string Word = "\xd1\x8f\xd0\xb2\xd0\xbb\xd1\x8f\xd1\x8e\xd1\x82\x63\xd1\x8f";
  EXPECT_NE(F().Label6->Caption().find(Word), std::string::npos);
}

TEST_F(MainWindow, ReadsTheLocalesDecimalSeparator) {
  FormatSettings.DecimalSeparator = ',';
  FormatSettings.ThousandSeparator = '.';
  Enter("0,5", "0", "0", "0");
  ASSERT_TRUE(Failures.empty());
  EXPECT_EQ(F().Label5->Caption(), "Угол между прямыми(рад): 0,4636476090008");
}

TEST_F(MainWindow, ResultLabelsSizeThemselvesToOneLine) {
  Enter("2", "1", "1", "3");
  const QFontMetrics FM(F().Label6->font());
  const QString Text = F().Label6->text();
  EXPECT_EQ(F().Label6->pos(), QPoint(11, 424));
  EXPECT_EQ(F().Label6->size(), FM.size(Qt::TextSingleLine, Text) + QSize(1, 1));
  EXPECT_FALSE(F().Label6->wordWrap());
  // Cut off at the window's right edge, never wrapped: the room is smaller.
  F().resize(300, 451);
  EXPECT_GT(F().Label6->geometry().right(), F().width());
  EXPECT_EQ(F().Label6->height(), FM.height() + 1);
}

TEST_F(MainWindow, FirstLineAlongTheTopRowEndPixelLeftOut) {
  Enter("0", "0", "0", "300");
  const QImage Box = PaintBox();
  EXPECT_EQ(Where(Box, Green), Row(0, 0, 99));
  EXPECT_EQ(Where(Box, Red), Row(300, 0, 99));
}

TEST_F(MainWindow, FirstLineDiagonalFromTheTopLeftPixel) {
  Enter("1", "0", "0", "300");
  std::vector<QPoint> Diagonal;
  for (int I = 0; I < 100; ++I) Diagonal.push_back({I, I});
  EXPECT_EQ(Where(PaintBox(), Green), Diagonal);
}

TEST_F(MainWindow, OrdinatesRoundHalfToEvenAndFarOnesNeverWrapIntoView) {
  struct {
    const char* K;
    std::optional<int> Row;  // none: nothing visible
    // clang-format off
  } Cases[] = {
      {"2.5", 2},  {"3.5", 4},       {"-0.5", 0},
      {"400", {}},  // below the paint box
      {"4294967301", {}},          // 2^32 + 5: far below, not on row 5
      {"-4294967289", {}},         // -2^32 + 7: far above, not on row 7
      {"3000000000", {}},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.K);
    auto Fresh = std::make_unique<TForm1>();
    TypeAndEnter(*Fresh, "0", C.K, "0", "1000");
    EXPECT_TRUE(Failures.empty());
    const QImage Box = PaintBoxOf(*Fresh);
    EXPECT_EQ(Where(Box, Green), C.Row ? Row(*C.Row, 0, 99) : std::vector<QPoint>{});
  }
}

TEST_F(MainWindow, HugeOrdinatesDrawTheirVisiblePart) {
  // From (-100, -1e10) to (100, 1e10): steep through the whole box,
  // crossing it at column 0.
  Enter("100000000", "0", "0", "1000");
  ASSERT_TRUE(Failures.empty());
  std::vector<QPoint> Column;
  for (int Y = 0; Y < PaintBoxHeight; ++Y) Column.push_back({0, Y});
  EXPECT_EQ(Where(PaintBox(), Green), Column);
}

// y = 1e8·x - 3e7 runs from (-100, -10030000000) to (100, 9970000000) and
// crosses the box at x = 0.3: column 0, as the whole segment is rasterised.
TEST_F(MainWindow, AFarLineLiesInTheColumnOfItsWholeSegment) {
  Enter("100000000", "-30000000", "0", "1000");
  ASSERT_TRUE(Failures.empty());
  std::vector<QPoint> Column;
  for (int Y = 0; Y < PaintBoxHeight; ++Y) Column.push_back({0, Y});
  EXPECT_EQ(Where(PaintBox(), Green), Column);
}

TEST_F(MainWindow, LinesAccumulateAndSurviveARepaint) {
  Enter("0", "0", "0", "10");
  Enter("0", "20", "0", "30");
  const std::string Angle = F().Label5->Caption(), Crossing = F().Label6->Caption();
  auto Rows = [this](QRgb C) {
    std::set<int> R;
    for (QPoint P : Where(PaintBox(), C)) R.insert(P.y());
    return R;
  };
  EXPECT_EQ(Rows(Green), (std::set<int>{0, 20}));
  EXPECT_EQ(Rows(Red), (std::set<int>{10, 30}));
  // Hidden and shown again (as minimised and restored), then repainted.
  F().hide();
  F().show();
  F().repaint();
  EXPECT_EQ(Rows(Green), (std::set<int>{0, 20}));
  EXPECT_EQ(Rows(Red), (std::set<int>{10, 30}));
  EXPECT_EQ(F().Label5->Caption(), Angle);
  EXPECT_EQ(F().Label6->Caption(), Crossing);
}

TEST_F(MainWindow, PerpendicularLinesAndEveryOtherPairGetTheirAngle) {
  struct {
    const char *M, *K, *P, *Q;
    const char* Angle;
    const char* Crossing;  // the point, or nothing for parallel lines
  } Cases[] = {
      // p·m + 1 is zero: the right angle.
      {"1", "0", "-1", "2", "1.57079632679489", "(1;1)"},
      {"2", "0", "-0.5", "0", "1.57079632679489", "(0;0)"},
      // p·m + 1 is nearly zero and t beyond the double range.
      {"1e300", "0", "-1e-300", "0", "1.57079632679489", "(0;0)"},
      // Every other pair as before.
      {"1000", "0", "0", "0", "1.56979632712823", "(0;0)"},
      {"0.00001", "0", "0", "1", "9.99999999966667E-6", "(100000;1)"},
      {"-3", "0", "-1", "2", "0.4636476090008", "(-1;3)"},
      // Parallel, one slope a negative zero: the angle is 0, not -0.
      {"-0", "1", "0", "2", "0", nullptr},
      {"0", "1", "-0", "2", "0", nullptr},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.M) + " " + C.P);
    auto Fresh = std::make_unique<TForm1>();
    TypeAndEnter(*Fresh, C.M, C.K, C.P, C.Q);
    EXPECT_TRUE(Failures.empty());
    Failures.clear();
    EXPECT_EQ(Fresh->Label5->Caption(), std::string("Угол между прямыми(рад): ") + C.Angle);
    EXPECT_EQ(Fresh->Label6->Caption(),
              C.Crossing ? std::string("Прямые не являютcя параллельными. Точка пересечения "
                                       "прямых: ") +
                               C.Crossing
                         : std::string("Прямые параллельны"));
    const QImage Box = PaintBoxOf(*Fresh);
    EXPECT_FALSE(Where(Box, Green).empty());
  }
}

TEST_F(MainWindow, LinesFarOutsideTheBoxAreDrawnWhereTheyRun) {
  struct {
    const char* Name;
    const char *M, *K;
    double CrossesAt;  // the exact line's x at row 0; it is steep, so about the same at row 383
  } Cases[] = {
      // From (-100, -1e19) to (100, 1e19): beyond the 64-bit range.
      {"nearly vertical", "1e17", "0", 0},
      // From far above to far below the box.
      {"far above to far below", "1e9", "-20250000000", 20.25},
      // From far above into the box's range.
      {"far above to near", "3e7", "-1119000000", 37.3},
      {"falling", "-5e7", "3030000000", 60.6},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Fresh = std::make_unique<TForm1>();
    TypeAndEnter(*Fresh, C.M, C.K, "0", "1000");
    EXPECT_TRUE(Failures.empty());
    Failures.clear();
    EXPECT_NE(Fresh->Label5->Caption(), "Label5");
    EXPECT_NE(Fresh->Label6->Caption(), "Label5");
    const QImage Box = PaintBoxOf(*Fresh);
    // One pixel in every row, within one pixel of the exact line.
    std::set<int> Rows;
    for (QPoint P : Where(Box, Green)) {
      EXPECT_LE(std::abs(P.x() - C.CrossesAt), 1.0) << P.x() << "," << P.y();
      Rows.insert(P.y());
    }
    EXPECT_EQ(Rows.size(), std::size_t(PaintBoxHeight));
  }
  // The first of them exactly: column 0, the end pixel far below.
  Enter("1e17", "0", "0", "1000");
  std::vector<QPoint> Column;
  for (int Y = 0; Y < PaintBoxHeight; ++Y) Column.push_back({0, Y});
  EXPECT_EQ(Where(PaintBox(), Green), Column);
  EXPECT_EQ(F().Label5->Caption(), "Угол между прямыми(рад): 1.57079632679489");
  EXPECT_EQ(F().Label6->Caption(),
            "Прямые не являютcя параллельными. Точка пересечения прямых: (1E-14;1000)");
  // The second line likewise, after the first is drawn.
  Enter("0", "0", "1e17", "0");
  EXPECT_EQ(Where(PaintBox(), Red), Column);
}

TEST_F(MainWindow, EachFailureLeavesWhatTheStepsBeforeItDid) {
  struct {
    const char* Name;
    const char *M, *K, *P, *Q;
    TCaughtFailure Expected;
    bool GreenDrawn, RedDrawn, AngleShown;
    TColor Pen;  // the pen's colour afterwards
    // clang-format off
  } Cases[] = {
      {"not a number", "abc", "1", "1", "1", {"EConvertError", "\"abc\" is an invalid float"},
       false, false, false, clBlack},
      {"empty field", "", "", "", "", {"EConvertError", "\"\" is an invalid float"},
       false, false, false, clBlack},
      {"first offending field", "xyz", "1", "abc", "1",
       {"EConvertError", "\"xyz\" is an invalid float"}, false, false, false, clBlack},
      {"ordinate beyond the doubles", "1e307", "0", "0", "0",
       {"EOverflow", "Floating point overflow"}, false, false, false, clBlack},
      {"field beyond the doubles", "1e400", "1", "1", "1",
       {"EOverflow", "Floating point overflow"}, false, false, false, clBlack},
      {"overflow before the next field's text", "1e400", "abc", "1", "1",
       {"EOverflow", "Floating point overflow"}, false, false, false, clBlack},
      // Both lines are drawn; the red one runs far below the box.
      {"crossing beyond the doubles", "1e-300", "0", "0", "1e10",
       {"EOverflow", "Floating point overflow"}, true, false, true, clRed},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Failures.clear();
    auto Fresh = std::make_unique<TForm1>();
    TypeAndEnter(*Fresh, C.M, C.K, C.P, C.Q);
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_EQ(Failures[0].Class, C.Expected.Class);
    EXPECT_EQ(Failures[0].Message, C.Expected.Message);
    const QImage Box = PaintBoxOf(*Fresh);
    EXPECT_EQ(!Where(Box, Green).empty(), C.GreenDrawn);
    EXPECT_EQ(!Where(Box, Red).empty(), C.RedDrawn);
    EXPECT_EQ(Fresh->Label5->Caption() != "Label5", C.AngleShown);
    EXPECT_EQ(Fresh->Label6->Caption(), "Label5");
    EXPECT_EQ(Fresh->PaintBox1->Canvas.Pen.Color, C.Pen);
    // The fields are never touched.
    EXPECT_EQ(Fresh->Edit1->Text(), C.M);
    EXPECT_EQ(Fresh->Edit4->Text(), C.Q);
  }
  // After a failure the next command computes normally.
  Failures.clear();
  Enter("2", "1", "1", "3");
  EXPECT_TRUE(Failures.empty());
  EXPECT_EQ(F().Label5->Caption(), "Угол между прямыми(рад): 0.32175055439664");
}

}  // namespace

int main(int argc, char** argv) { return RunMainWindowTests(argc, argv); }

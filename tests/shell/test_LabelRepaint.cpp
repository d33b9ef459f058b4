// SPDX-License-Identifier: MIT
// A label on the window, repainted after each new caption, shows pixel for
// pixel what painting the window afresh shows, whatever the captions before
// it and whatever lies under it: no glyph of an old caption is left behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <random>
#include <string>
#include <vector>

#include "Controls.h"
#include "QtTestMain.h"

namespace {

// What the window shows now: the pixels of its surface, after every paint
// that is due.
QImage Shown(QWidget& Window) {
  QCoreApplication::sendPostedEvents();
  return Window.screen()
      ->grabWindow(Window.winId())
      .toImage()
      .convertToFormat(QImage::Format_ARGB32);
}

// The window painted afresh, every label with its whole caption.
QImage Fresh(QWidget& Window) {
  return Window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Captions whose glyphs change at every place and in every way: the number
// part of the results, kerned pairs and ligatures across the first change,
// combining marks that reach back over the glyph before them, glyphs whose
// ink starts left of their place, shorter and longer captions, the same one
// again, an empty one, and captions wider than the window.
std::vector<std::string> Captions() {
  std::vector<std::string> All = {
      "Угол между прямыми(рад): 0.32175055439664",
      "Угол между прямыми(рад): 0.785398163397448",
      "Угол между прямыми(рад): 1,23456789012346E-7",
      "Угол между прямыми(рад): 1,23456789012346E-7",
      "Угол между прямыми(рад): 1",
      "Прямые не являютcя параллельными. Точка пересечения прямых: (2;5)",
      "Прямые не являютcя параллельными. Точка пересечения прямых: "
      "(-0.666666666666667;-1.33333333333333)",
      "Прямые не являютcя параллельными. Точка пересечения прямых: (1E300;-1E300)",
      "Прямые параллельны",
      "AVAVA To fi ffi WAW",
      "AVAVA Tw fi ffi WAW",
      "AVAVA T",
      "AVAVA TA",
      "AVAVAV",
      "AVAVAW",
      "office fi",
      "office fl",
      "office f",
      "e\u0301e\u0301e\u0301",
      "e\u0301e\u0301e",
      "e\u0301e\u0301e\u0301\u0301\u0300",
      "jjjjj",
      "jjjj\u0327",
      "j(j)j[j]",
      "",
      "j(j)j[j]",
      "j(j)j[k]",
      "x",
      "xy",
  };
  // And results as the command writes them, with numbers of every length.
  std::mt19937 Random(20261222);
  std::uniform_int_distribution<int> Digits(0, 9), Length(1, 17), Sign(0, 3);
  const auto Number = [&] {
    std::string Text = Sign(Random) == 0 ? "-" : "";
    const int N = Length(Random);
    for (int I = 0; I < N; ++I) {
      Text += char('0' + Digits(Random));
      if (I == 0 && N > 1 && Sign(Random) != 0) Text += '.';
    }
    if (Sign(Random) == 0) Text += "E-" + std::to_string(Length(Random));
    return Text;
  };
  for (int I = 0; I < 60; ++I) {
    All.push_back("Угол между прямыми(рад): " + Number());
    All.push_back("Прямые не являютcя параллельными. Точка пересечения прямых: (" + Number() + ";" +
                  Number() + ")");
  }
  return All;
}

// A window whose label takes every caption in turn; two labels that
// alternate, as the command's two do.
struct TWindow {
  explicit TWindow(const QFont& Font) {
    Window.setGeometry(100, 100, 420, 60);
    Window.setFont(Font);
    for (TLabel*& Label : Labels) {
      Label = new TLabel(&Window);
      Label->move(11, &Label == &Labels[0] ? 10 : 34);
    }
    SizeLabelsToTheirCaptions(&Window);
    Window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
  QWidget Window;
  TLabel* Labels[2];
};

TEST(LabelRepaint, ShowsWhatAFreshPaintShowsAfterEverySequenceOfCaptions) {
  QFont Italic = QApplication::font();
  Italic.setItalic(true);  // glyphs that lean over their neighbours
  QFont Large = QApplication::font();
  Large.setPointSize(Large.pointSize() * 2 + 1);
  for (const QFont& Font : {QApplication::font(), Italic, Large}) {
    SCOPED_TRACE(Font.toString().toStdString());
    TWindow W(Font);
    const std::vector<std::string> All = Captions();
    for (size_t I = 0; I < All.size(); ++I) {
      SCOPED_TRACE(All[I]);
      W.Labels[I % 2]->SetCaption(All[I]);
      const QImage Now = Shown(W.Window);
      ASSERT_EQ(Now, Fresh(W.Window));
    }
  }
}

TEST(LabelRepaint, ShowsWhatAFreshPaintShowsWhenWhatLiesUnderTheLabelChanges) {
  // A panel under the label, its colour changed between two captions that
  // share their beginning: the label's old pixels no longer fit.
  QWidget Window;
  Window.setGeometry(100, 100, 420, 60);
  auto* Panel = new QWidget(&Window);
  Panel->setGeometry(0, 0, 420, 60);
  Panel->setAutoFillBackground(true);
  auto* Label = new TLabel(&Window);
  Label->move(11, 20);
  SizeLabelsToTheirCaptions(&Window);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  const QColor Colours[] = {Qt::white, Qt::yellow, Qt::yellow, QColor(10, 20, 30), Qt::white};
  int Round = 0;
  for (const QColor& Colour : Colours) {
    QPalette Palette = Panel->palette();
    Palette.setColor(QPalette::Window, Colour);
    Panel->setPalette(Palette);
    Label->SetCaption("Угол между прямыми(рад): 0." + std::to_string(++Round));
    const QImage Now = Shown(Window);
    ASSERT_EQ(Now, Fresh(Window));
  }
  // The label's own colour changes too.
  QPalette Palette = Label->palette();
  Palette.setColor(QPalette::WindowText, Qt::blue);
  Label->setPalette(Palette);
  Label->SetCaption("Угол между прямыми(рад): 0.5");
  const QImage Now = Shown(Window);
  EXPECT_EQ(Now, Fresh(Window));
}

}  // namespace

int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  QApplication App(argc, argv);
  return RUN_ALL_TESTS();
}

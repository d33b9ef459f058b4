// SPDX-License-Identifier: MIT
// The labels: sized to their caption on one line whichever way the caption,
// the font or the style changes, and painted exactly as QLabel paints them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

#include "Label.h"
#include "QtTestMain.h"

namespace {

// What a label's size is to be for its text and font: the text measured on
// one line, plus one pixel each way.
QSize SizeFor(const QLabel& Label) {
  return QFontMetrics(Label.font()).size(Qt::TextSingleLine, Label.text()) + QSize(1, 1);
}

// A window with a label in it, its labels sized as a form sizes them.
struct TWindow {
  explicit TWindow(bool Shown = true) {
    Window.setGeometry(100, 100, 600, 80);
    Label = new TLabel(&Window);
    Label->move(11, 20);
    Label->SetCaption("Label5");
    SizeLabelsToTheirCaptions(&Window);
    if (Shown) {
      Window.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
  }
  QWidget Window;
  TLabel* Label;
};

TEST(Label, IsSizedToItsCaptionAtOnceWhicheverWayTheCaptionIsSet) {
  const QString Long =
      QString::fromUtf8("Прямые не являютcя параллельными. Точка пересечения прямых: (-12.5;3.25)");
  struct {
    const char* Way;
    std::function<void(TLabel&)> Set;
  } Ways[] = {
      {"SetCaption", [&](TLabel& L) { L.SetCaption(Long.toStdString()); }},
      {"TLabel::setText", [&](TLabel& L) { L.setText(Long); }},
      {"QLabel::setText", [&](TLabel& L) { static_cast<QLabel&>(L).setText(Long); }},
      {"QLabel::setNum", [](TLabel& L) { static_cast<QLabel&>(L).setNum(1234567.25); }},
      {"the text property", [&](TLabel& L) { L.setProperty("text", Long); }},
      {"QLabel::clear", [](TLabel& L) { static_cast<QLabel&>(L).clear(); }},
  };
  for (const auto& W : Ways) {
    SCOPED_TRACE(W.Way);
    TWindow Shown;
    W.Set(*Shown.Label);
    EXPECT_NE(Shown.Label->text(), "Label5");
    EXPECT_EQ(Shown.Label->size(), SizeFor(*Shown.Label));
    EXPECT_EQ(Shown.Label->pos(), QPoint(11, 20));

    // A label not shown yet is sized by the time it shows.
    TWindow Hidden(false);
    W.Set(*Hidden.Label);
    Hidden.Window.show();
    EXPECT_EQ(Hidden.Label->size(), SizeFor(*Hidden.Label));
  }
}

TEST(Label, IsSizedAgainWhenItsFontOrTheStyleSheetChanges) {
  TWindow W;
  W.Label->SetCaption("m");
  const QSize Small = W.Label->size();

  QFont Big = W.Label->font();
  Big.setPointSize(Big.pointSize() * 2);
  W.Label->setFont(Big);
  EXPECT_EQ(W.Label->size(), SizeFor(*W.Label));
  EXPECT_GT(W.Label->height(), Small.height());

  W.Label->setFont(QFont());
  EXPECT_EQ(W.Label->size(), Small);

  // A style sheet set while the labels are up, and one in force before a
  // window is made (as "-stylesheet" on the command line): its font reaches
  // the labels when they are polished, after they were first sized.
  qApp->setStyleSheet("* { font-size: 16pt }");
  EXPECT_EQ(W.Label->font().pointSize(), 16);
  EXPECT_EQ(W.Label->size(), SizeFor(*W.Label));
  {
    TWindow Later;  // sized first while the window was being made
    EXPECT_EQ(Later.Label->font().pointSize(), 16);
    EXPECT_EQ(Later.Label->size(), SizeFor(*Later.Label));
    EXPECT_GE(Later.Label->height(), QFontMetrics(Later.Label->font()).height() + 1);
  }
  qApp->setStyleSheet(QString());
  EXPECT_EQ(W.Label->size(), Small);
}

// The window's pixels around a label, painted afresh.
QImage Painted(QWidget& Window) {
  return Window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(Label, PaintsItsCaptionPixelForPixelAsQLabelDoes) {
  const char* Captions[] = {
      "Label5",
      "m",
      "Угол между прямыми(рад): 0.32175055439664",
      "Прямые не являютcя параллельными. Точка пересечения прямых: (2;5)",
      "Прямые параллельны",
      "Угол между прямыми(рад): 1,23456789012346E-7",
      "AVAVA To fi ffi WAW",  // kerning and ligatures, if the font has them
      "a & b",                // a mnemonic sign: QLabel's own way
      "",
  };
  for (const char* Caption : Captions) {
    SCOPED_TRACE(Caption);
    // The same caption in a TLabel and in a QLabel at the same place of two
    // equal windows; the window is narrower than the long captions.
    QWidget Ours, Theirs;
    for (QWidget* W : {&Ours, &Theirs}) W->setGeometry(100, 100, 300, 40);
    auto* Label = new TLabel(&Ours);
    auto* Plain = new QLabel(&Theirs);
    Plain->setTextFormat(Qt::PlainText);
    Plain->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel* L : {static_cast<QLabel*>(Label), Plain}) L->move(11, 10);
    Label->SetCaption("something else first");
    Label->SetCaption(Caption);
    Plain->setText(QString::fromUtf8(Caption));
    Plain->resize(Label->size());
    EXPECT_EQ(Label->size(), SizeFor(*Label));
    EXPECT_EQ(Painted(Ours), Painted(Theirs));
    // Disabled, in the palette's disabled colour.
    Label->setEnabled(false);
    Plain->setEnabled(false);
    EXPECT_EQ(Painted(Ours), Painted(Theirs)) << "disabled";
  }
}

}  // namespace

int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  QApplication App(argc, argv);
  return RUN_ALL_TESTS();
}

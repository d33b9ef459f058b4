// SPDX-License-Identifier: MIT
// The main window after a sequence of Enter commands shows, pixel for pixel,
// what painting it afresh shows: the repaint after each command paints only
// what changed (the labels reuse what they painted before), and nothing of
// an earlier command's paint may show through.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <exception>
#include <string>
#include <vector>

#include "Application.h"
#include "Controls.h"
#include "MainWindowTest.h"
#include "Unit1.h"

namespace {

class MainWindowRepaint : public TMainWindowTest {
 protected:
  // The window as it shows now, once every paint due is done.
  QImage Shown() {
    QCoreApplication::sendPostedEvents();
    return F().screen()->grabWindow(F().winId()).toImage().convertToFormat(QImage::Format_ARGB32);
  }
  // The window painted afresh.
  QImage Fresh() { return F().grab().toImage().convertToFormat(QImage::Format_ARGB32); }
};

TEST_F(MainWindowRepaint, ShowsAfterEveryCommandWhatAFreshPaintShows) {
  // A command that fails would stop at its box; none of these does.
  Application->OnException = [](std::exception_ptr) { ADD_FAILURE() << "the command failed"; };
  struct TFields {
    std::string M, K, P, Q;
  };
  std::vector<TFields> Commands = {
      {"2", "1", "0.5", "3"},         {"2", "1", "0.5", "3"},  // the same again
      {"3", "1", "0.5", "3"},         {"1", "0", "-1", "0"},   // perpendicular
      {"1", "0", "1", "5"},                                    // parallel
      {"1e17", "0", "-1e-17", "2"},   {"-0", "0", "0", "0"},
      {"0.001", "-100", "1000", "7"}, {"12345.678", "1", "-0.25", "-3"},
  };
  // Then new numbers every time, as a user types them.
  for (int I = 0; I < 40; ++I)
    Commands.push_back(
        {std::to_string(2 + I * 37 % 997), "1", std::to_string(I % 13) + ".25", "3"});
  ASSERT_EQ(Shown(), Fresh());
  for (const TFields& Fields : Commands) {
    SCOPED_TRACE(Fields.M + " " + Fields.K + " " + Fields.P + " " + Fields.Q);
    F().Edit1->SetText(Fields.M);
    F().Edit2->SetText(Fields.K);
    F().Edit3->SetText(Fields.P);
    F().Edit4->SetText(Fields.Q);
    F().Button1->click();
    const QImage Now = Shown();
    ASSERT_EQ(Now, Fresh());
  }
}

}  // namespace

int main(int argc, char** argv) { return RunMainWindowTests(argc, argv); }

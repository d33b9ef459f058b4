// SPDX-License-Identifier: MIT
// The main window after a sequence of Enter commands shows, pixel for pixel,
// what painting it afresh shows: the repaint after each command leaves
// nothing of an earlier command's captions showing.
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
    Enter(QString::fromStdString(Fields.M), QString::fromStdString(Fields.K),
          QString::fromStdString(Fields.P), QString::fromStdString(Fields.Q));
    // None of these commands fails.
    ASSERT_TRUE(Failures.empty());
    const QImage Now = Shown();
    ASSERT_EQ(Now, Fresh());
  }
}

}  // namespace

int main(int argc, char** argv) { return RunMainWindowTests(argc, argv); }

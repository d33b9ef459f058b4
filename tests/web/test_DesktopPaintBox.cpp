// SPDX-License-Identifier: MIT
// The desktop's paint box after a few commands, as the pictures in
// paintbox/ hold it: the page's browser tests compare Chromium's screenshot
// of the drawing with the same pictures, so that the two windows are held
// to one drawing. Each picture keeps the lines' pixels only (green, red),
// everything else transparent, as the two windows' backgrounds differ.
// With LINES_RECORD set, the pictures are made anew.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "Controls.h"
#include "RecordedTable.h"
#include "app/MainWindowTest.h"

namespace {

struct TPicture {
  const char* Name;
  // The commands, one after another on one window.
  std::vector<std::vector<const char*>> Commands;
};

// Also in tests/web/paintbox.test.mjs, which gives them to the page.
const std::vector<TPicture> Pictures = {
    {"typical", {{"2", "1", "1", "3"}}},
    {"steep", {{"100000000", "-30000000", "-0.37", "250"}}},
    {"flat_rows", {{"0", "2.5", "0", "3.5"}}},
    {"crossing_many",
     {{"3", "-40", "-2", "300"}, {"0.25", "17", "-0.125", "380"}, {"1", "0", "-1", "383"}}},
};

// The lines' pixels of Image: green and red as they are, all else
// transparent.
QImage LinesOf(const QImage& Image) {
  QImage Lines(Image.size(), QImage::Format_ARGB32);
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QRgb Pixel = Image.pixel(X, Y);
      const bool Line = Pixel == qRgb(0, 128, 0) || Pixel == qRgb(255, 0, 0);
      Lines.setPixel(X, Y, Line ? Pixel : qRgba(0, 0, 0, 0));
    }
  return Lines;
}

class DesktopPaintBox : public TMainWindowTest {};

TEST_F(DesktopPaintBox, ShowsTheLinesOfThePictures) {
  for (const TPicture& Picture : Pictures) {
    SCOPED_TRACE(Picture.Name);
    Form = MakeForm();
    Form1 = Form.get();
    Form->show();
    for (const auto& Fields : Picture.Commands) Enter(Fields[0], Fields[1], Fields[2], Fields[3]);
    const QImage Lines = LinesOf(PaintBox());
    const QString Path = QString(LINES_PAINTBOX_PICTURES "/%1.png").arg(Picture.Name);
    if (recorded::Recording()) {
      ASSERT_TRUE(Lines.save(Path)) << Path.toStdString();
      continue;
    }
    const QImage Expected(Path);
    ASSERT_FALSE(Expected.isNull()) << Path.toStdString();
    EXPECT_EQ(Lines, Expected.convertToFormat(QImage::Format_ARGB32));
  }
  if (recorded::Recording()) GTEST_SKIP() << "recorded " LINES_PAINTBOX_PICTURES;
}

}  // namespace

int main(int argc, char** argv) { return RunMainWindowTests(argc, argv); }

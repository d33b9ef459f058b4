// SPDX-License-Identifier: MIT
#pragma once
// A drawing area with a canvas; it keeps what was drawn on it and paints it
// back whenever the window repaints.

#include <QImage>
#include <QWidget>

#include "Graphics.h"

class TPaintBox;

// The drawing surface of a paint box.
class TCanvas {
 public:
  explicit TCanvas(TPaintBox& Owner) : Owner_(Owner) {}
  TPen Pen;
  // Draws from (X1, Y1) to (X2, Y2) in the paint box's pixels with the pen;
  // the end pixel is left out. EOutOfResources if the surface cannot be made.
  void Line(int X1, int Y1, int X2, int Y2);

 private:
  TPaintBox& Owner_;
};

// Makes a paint box's drawing surface of Size: premultiplied ARGB, its pixels
// not yet set; null when it cannot be made (out of memory). It lives in a
// file of its own, PaintBoxSurface.cpp, so that a test program can link a
// maker of its own in its place.
QImage MakePaintBoxSurface(const QSize& Size);

class TPaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit TPaintBox(QWidget* Parent = nullptr);

  TCanvas Canvas{*this};

  // What has been drawn so far; null until the first line.
  const QImage& Drawing() const { return Drawing_; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  friend class TCanvas;
  // The retained drawing, made at the first drawing operation.
  QImage& Surface();

  QImage Drawing_;
};

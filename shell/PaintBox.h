// SPDX-License-Identifier: MIT
#pragma once
// A drawing area with a canvas; it keeps what was drawn on it and paints it
// back whenever the window repaints.
//
// The pixels are the drawing layer's (PixelBuffer.h), drawn there by its
// rasteriser; the paint box shows that buffer through a QImage over the
// same memory.

#include <QImage>
#include <QWidget>

#include "Color.h"
#include "PixelBuffer.h"

class TPaintBox;

// A solid, one pixel wide pen that copies its colour onto every pixel the
// line covers.
struct TPen {
  TColor Color = clBlack;
};

// The drawing surface of a paint box.
class TCanvas {
 public:
  explicit TCanvas(TPaintBox& Owner) : Owner_(Owner) {}
  TPen Pen;
  // The pixels drawn on, the paint box's own from (0, 0): made at the first
  // call, transparent, the size of the box; EOutOfResources if they cannot
  // be made. A box without area has none, and every line is clipped away.
  TPixelBuffer& Surface();
  // The pixels of Rect were drawn: they show at the next repaint.
  void Changed(const TPixelRect& Rect);

 private:
  TPaintBox& Owner_;
};

// Makes a paint box's drawing surface of Size; empty when it cannot be made
// (out of memory). It lives in a file of its own, PaintBoxSurface.cpp, so
// that a test program can link a maker of its own in its place.
TPixelBuffer MakePaintBoxSurface(const QSize& Size);

class TPaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit TPaintBox(QWidget* Parent = nullptr);

  TCanvas Canvas{*this};

  // What has been drawn so far, as a QImage over the surface's pixels; null
  // until the first line.
  const QImage& Drawing() const { return Image_; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  friend class TCanvas;

  TPixelBuffer Drawing_;
  QImage Image_;
};

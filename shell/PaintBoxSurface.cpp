// SPDX-License-Identifier: MIT
// The paint box's drawing surface. Alone in its file: a test program that
// defines MakePaintBoxSurface itself is linked with its own maker, and this
// one is then never taken from the library.
#include "PaintBox.h"

QImage MakePaintBoxSurface(const QSize& Size) {
  return QImage(Size, QImage::Format_ARGB32_Premultiplied);
}

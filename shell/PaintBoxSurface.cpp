// SPDX-License-Identifier: MIT
// The paint box's drawing surface. Alone in its file: a test program that
// defines MakePaintBoxSurface itself is linked with its own maker, and this
// one is then never taken from the library.
#include <new>

#include "PaintBox.h"

TPixelBuffer MakePaintBoxSurface(const QSize& Size) {
  try {
    return TPixelBuffer(Size.width(), Size.height());
  } catch (const std::bad_alloc&) {
    return {};
  }
}

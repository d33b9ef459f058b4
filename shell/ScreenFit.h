// SPDX-License-Identifier: MIT
#pragma once
// Keeping a window on its screen: a window opens at the position its layout
// gives, but where that would put part of it (its frame included, where the
// window system has told the frame) outside the screen's available area, it
// is moved just enough to lie inside; one larger than the area has its
// top-left corner in view. A scaled screen (QT_SCALE_FACTOR) or a small one
// is where the layout's position does not fit.
//
//   frame 600,100 400x300 on an 800x600 area  ->  moved to 400,100
//
// On X11 the frame is known only once the window manager has taken the
// window in; TScreenFit fits a window as it is shown and again at its first
// activation, by then framed.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

// The top-left corner for Frame, moved as little as possible so that Frame
// lies within Available; where it is wider or taller than Available, its
// left or top edge at Available's.
QPoint FittedPosition(const QRect& Frame, const QRect& Available);

// The frame around the window, a top-level one, as the window system tells
// it now. On X11 it is the window manager's _NET_FRAME_EXTENTS, read
// afresh: Qt 6.4 keeps the frame it saw while the window manager was still
// framing the window, often none, for good.
QMargins FrameMargins(QWidget* Window);

// Moves the window, a top-level one, just enough to lie within the available
// area of the screen its client area starts on (else its own screen). A
// shown window on X11 is where the server has it now, whatever Qt last heard.
void FitIntoScreen(QWidget* Window);

// Fits Window now and once more at its first activation, then goes.
class TScreenFit : public QObject {
 public:
  explicit TScreenFit(QWidget* Window);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QWidget* Window_;
};

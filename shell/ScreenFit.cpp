// SPDX-License-Identifier: MIT
#include "ScreenFit.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The start of a span of Length in [Begin, End) moved as little as
// possible to lie within it; its beginning wins where it is too long.
int Fitted(int Start, int Length, int Begin, int End) {
  if (Start + Length > End) Start = End - Length;
  if (Start < Begin) Start = Begin;
  return Start;
}

template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

// The frame that the X11 window manager says it put around the window, in
// the screen's pixels; none where it says nothing (yet).
QMargins X11FrameExtents(xcb_connection_t* Connection, xcb_window_t Window) {
  static const char Name[] = "_NET_FRAME_EXTENTS";
  const TReply<xcb_intern_atom_reply_t> Atom(
      xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 1, std::strlen(Name), Name),
                            nullptr),
      &std::free);
  if (!Atom || Atom->atom == XCB_ATOM_NONE) return {};
  const TReply<xcb_get_property_reply_t> Extents(
      xcb_get_property_reply(
          Connection, xcb_get_property(Connection, 0, Window, Atom->atom, XCB_ATOM_CARDINAL, 0, 4),
          nullptr),
      &std::free);
  if (!Extents || Extents->format != 32 || xcb_get_property_value_length(Extents.get()) != 16)
    return {};
  // Left, right, top, bottom.
  const auto* Sides = static_cast<const uint32_t*>(xcb_get_property_value(Extents.get()));
  return {int(Sides[0]), int(Sides[2]), int(Sides[1]), int(Sides[3])};
}

}  // namespace

QMargins FrameMargins(QWidget* Window) {
  // (The offscreen platform answers as X11 too, without a connection.)
  auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (X11 && X11->connection()) {
    const QMargins Extents = X11FrameExtents(X11->connection(), xcb_window_t(Window->winId()));
    // In Qt's pixels, rounded up so that the whole frame counts.
    const qreal Ratio = Window->devicePixelRatioF();
    const auto Scaled = [Ratio](int Pixels) { return int(std::ceil(Pixels / Ratio)); };
    return {Scaled(Extents.left()), Scaled(Extents.top()), Scaled(Extents.right()),
            Scaled(Extents.bottom())};
  }
  const QRect Frame = Window->frameGeometry(), Client = Window->geometry();
  return {Client.left() - Frame.left(), Client.top() - Frame.top(), Frame.right() - Client.right(),
          Frame.bottom() - Client.bottom()};
}

QPoint FittedPosition(const QRect& Frame, const QRect& Available) {
  return {Fitted(Frame.x(), Frame.width(), Available.x(), Available.x() + Available.width()),
          Fitted(Frame.y(), Frame.height(), Available.y(), Available.y() + Available.height())};
}

void FitIntoScreen(QWidget* Window) {
  QScreen* Screen = QGuiApplication::screenAt(Window->geometry().topLeft());
  if (!Screen) Screen = Window->screen();
  if (!Screen) return;
  const QRect Frame = Window->geometry().marginsAdded(FrameMargins(Window));
  const QPoint Shift = FittedPosition(Frame, Screen->availableGeometry()) - Frame.topLeft();
  if (!Shift.isNull()) Window->setGeometry(Window->geometry().translated(Shift));
}

TScreenFit::TScreenFit(QWidget* Window) : QObject(Window), Window_(Window) {
  FitIntoScreen(Window_);
  Window_->installEventFilter(this);
}

bool TScreenFit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Window_ && Event->type() == QEvent::WindowActivate) {
    FitIntoScreen(Window_);
    Window_->removeEventFilter(this);
    deleteLater();
  }
  return false;
}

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
#include <optional>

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

// Where the client area of the X11 window starts on its screen, in the
// screen's pixels, as the server has it now.
std::optional<QPoint> X11ClientPosition(xcb_connection_t* Connection, xcb_window_t Window) {
  const TReply<xcb_get_geometry_reply_t> Geometry(
      xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Window), nullptr),
      &std::free);
  if (!Geometry) return {};
  const TReply<xcb_translate_coordinates_reply_t> OnRoot(
      xcb_translate_coordinates_reply(
          Connection, xcb_translate_coordinates(Connection, Window, Geometry->root, 0, 0), nullptr),
      &std::free);
  if (!OnRoot) return {};
  return QPoint(OnRoot->dst_x, OnRoot->dst_y);
}

// Where the window's client area starts, in Qt's pixels. On X11, once the
// window is shown, it is the server's answer: as the window manager frames
// the window, Qt's geometry holds for a moment the client's place inside the
// frame (0,0), and a fit made then moved the window to the screen's corner.
QPoint ClientPosition(QWidget* Window) {
  auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (X11 && X11->connection() && Window->isVisible()) {
    if (const auto Native = X11ClientPosition(X11->connection(), xcb_window_t(Window->winId()))) {
      // Qt keeps a screen's top-left corner where it is and scales from it.
      const QPoint Origin = Window->screen() ? Window->screen()->geometry().topLeft() : QPoint();
      return Origin + (QPointF(*Native - Origin) / Window->devicePixelRatioF()).toPoint();
    }
  }
  return Window->geometry().topLeft();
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
  const QRect Client(ClientPosition(Window), Window->size());
  QScreen* Screen = QGuiApplication::screenAt(Client.topLeft());
  if (!Screen) Screen = Window->screen();
  if (!Screen) return;
  const QRect Frame = Client.marginsAdded(FrameMargins(Window));
  const QPoint Shift = FittedPosition(Frame, Screen->availableGeometry()) - Frame.topLeft();
  if (!Shift.isNull()) Window->setGeometry(Client.translated(Shift));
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

// SPDX-License-Identifier: MIT
#include "WindowIcon.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QResource>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::uint32_t ItemAt(const unsigned char* Data) {
  std::uint32_t Item;
  std::memcpy(&Item, Data, sizeof Item);
  return Item;
}

constexpr std::uint32_t LargestSide = 1024;

// The bytes of the image at Data, its width and height included.
std::size_t ImageBytes(const unsigned char* Data) {
  return 8 + std::size_t{ItemAt(Data)} * ItemAt(Data + 4) * 4;
}

xcb_atom_t NetWmIcon(xcb_connection_t* Connection) {
  static xcb_atom_t Atom = XCB_ATOM_NONE;
  if (Atom == XCB_ATOM_NONE) {
    static constexpr char Name[] = "_NET_WM_ICON";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> Reply(
        xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, sizeof Name - 1, Name),
                              nullptr),
        &std::free);
    if (Reply) Atom = Reply->atom;
  }
  return Atom;
}

// The pages wholly inside [From, To) go back to the page cache: the icon's
// bytes are part of the program's read-only data, which the system maps
// from the program file and reads from it again should they be needed once
// more (for the next window), so the icon is not kept in the program's
// memory after it has been sent.
void ReleasePages(const unsigned char* From, const unsigned char* To) {
  static const auto Page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t First = (reinterpret_cast<std::uintptr_t>(From) + Page - 1) & ~(Page - 1);
  const std::uintptr_t Last = reinterpret_cast<std::uintptr_t>(To) & ~(Page - 1);
  if (First < Last) madvise(reinterpret_cast<void*>(First), Last - First, MADV_DONTNEED);
}

}  // namespace

bool IsIconProperty(const unsigned char* Data, std::size_t Size) {
  if (Size == 0) return false;
  for (std::size_t At = 0; At < Size;) {
    if (Size - At < 8) return false;
    const std::uint32_t Width = ItemAt(Data + At), Height = ItemAt(Data + At + 4);
    // The desktop's icons are small; anything beyond this is not an icon.
    if (Width == 0 || Height == 0 || Width > LargestSide || Height > LargestSide) return false;
    const std::size_t Bytes = ImageBytes(Data + At);
    if (Size - At < Bytes) return false;
    At += Bytes;
  }
  return true;
}

void SendApplicationIcon(QWidget& Window) {
  const auto* X11 =
      qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* const Connection = X11 ? X11->connection() : nullptr;
  if (!Connection) return;
  const QResource Icon(QStringLiteral(":/MAINICON"));
  if (!Icon.isValid() || Icon.compressionAlgorithm() != QResource::NoCompression) return;
  const unsigned char* const Data = Icon.data();
  const auto Size = static_cast<std::size_t>(Icon.size());
  if (!IsIconProperty(Data, Size)) return;
  const xcb_atom_t Property = NetWmIcon(Connection);
  if (Property == XCB_ATOM_NONE) return;

  // Every server takes requests of 4096 bytes; a connection that has
  // failed answers 0.
  const std::size_t LargestRequest = std::size_t{xcb_get_maximum_request_length(Connection)} * 4;
  if (LargestRequest < 4096) return;
  const std::size_t Largest = LargestRequest - 24;  // what follows the request's own fields
  const auto Target = static_cast<xcb_window_t>(Window.winId());
  // Whatever was asked of the server before (a window's map) is done, and
  // told to the other clients, before the icon's bytes arrive: the server
  // answers this one question only once it has got that far, and it passes
  // on what it tells others while it waits for more.
  std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));

  // One request an image, the first replacing what the window may have,
  // the others appended: whoever reads the property finds a whole icon at
  // every moment, only with fewer sizes until the last has come. Each
  // request is written out before the call returns (one larger than the
  // connection's buffer is written at once), so its pages can go straight
  // after it. Only an image larger than the server takes in one request
  // goes in parts.
  for (std::size_t Sent = 0; Sent < Size;) {
    const std::size_t Image = ImageBytes(Data + Sent);
    for (std::size_t Part = 0; Part < Image;) {
      const std::size_t Bytes = std::min(Largest, Image - Part);
      xcb_change_property(Connection,
                          Sent + Part == 0 ? XCB_PROP_MODE_REPLACE : XCB_PROP_MODE_APPEND, Target,
                          Property, XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(Bytes / 4),
                          Data + Sent + Part);
      Part += Bytes;
    }
    Sent += Image;
    ReleasePages(Data, Data + Sent);
  }
  xcb_flush(Connection);
}

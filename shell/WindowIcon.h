// SPDX-License-Identifier: MIT
#pragma once
// The application icon on the desktop. The program carries it as the
// resource MAINICON, already in the X11 desktop's own layout (the value of
// _NET_WM_ICON): for each image its width, its height, then its pixels row
// by row as straight-alpha ARGB32, every item a 32-bit number in the
// program's byte order. Each window is sent those bytes as they are; Qt's
// own way would convert every size of the icon again for every window.
//
// Wayland has no such property: there the desktop finds the icon through
// the desktop entry that the application id names.

#include <cstddef>

class QWidget;

// Gives Window's native window (made if it is not yet) the application
// icon, when the program runs on X11 and carries a well-formed icon;
// otherwise does nothing. The icon comes one size at a time, so that the
// property is a whole icon at every moment, and it may come while the window
// is shown.
void SendApplicationIcon(QWidget& Window);

// Whether Size bytes at Data are one or more images in that layout, with
// nothing left over.
bool IsIconProperty(const unsigned char* Data, std::size_t Size);

// SPDX-License-Identifier: MIT
#pragma once
// TAnnouncement: a message that a screen reader speaks at once, wherever the
// focus is, and that shows no pixel.
//
// It is an empty widget in the window that a screen reader meets as a
// notification, and it turns up with each message: readers speak a
// notification when it shows (Orca says "notification" and its name), while
// they speak the name or description changes of a control only when that
// control has the focus. It sits at the window's corner with no size, takes
// no focus and no pointer, and paints nothing; hidden until the first
// message, it is hidden and shown again for each one.
//
//   Announcement->Announce("Угол между прямыми(рад): 0");

#include <QString>
#include <QWidget>

class TAnnouncement : public QWidget {
  Q_OBJECT

 public:
  explicit TAnnouncement(QWidget* Window);

  // Names the notification Text and shows it anew, so that a reader speaks
  // it once, even when the text is the same as the last time.
  void Announce(const QString& Text);
};

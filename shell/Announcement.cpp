// SPDX-License-Identifier: MIT
#include "Announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

QAccessibleInterface* AnnouncementAccessible(const QString& /*ClassName*/, QObject* Object) {
  auto* Announcement = qobject_cast<TAnnouncement*>(Object);
  return Announcement ? new QAccessibleWidget(Announcement, QAccessible::Notification) : nullptr;
}

}  // namespace

TAnnouncement::TAnnouncement(QWidget* Window) : QWidget(Window) {
  static const bool Installed = (QAccessible::installFactory(AnnouncementAccessible), true);
  (void)Installed;
  setGeometry(0, 0, 0, 0);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void TAnnouncement::Announce(const QString& Text) {
  setAccessibleName(Text);
  // Shown anew: the reader hears of it as it turns up.
  hide();
  show();
}

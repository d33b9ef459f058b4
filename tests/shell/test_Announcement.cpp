// SPDX-License-Identifier: MIT
// The announcement: a notification that turns up anew with each message,
// in a window whose pixels and focus it leaves as they were.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "Announcement.h"
#include "AnnouncementShowings.h"
#include "QtTestMain.h"

namespace {

struct TWindow {
  TWindow() {
    Window.setGeometry(100, 100, 300, 80);
    Field = new QLineEdit(&Window);
    Field->move(20, 20);
    Announcement = new TAnnouncement(&Window);
    Window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    Field->setFocus();
  }
  QImage Shown() { return Window.grab().toImage(); }
  QWidget Window;
  QLineEdit* Field;
  TAnnouncement* Announcement;
};

TEST(Announcement, IsAHiddenNotificationUntilItsFirstMessage) {
  TWindow W;
  QAccessibleInterface* A = QAccessible::queryAccessibleInterface(W.Announcement);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->role(), QAccessible::Notification);
  EXPECT_TRUE(A->state().invisible);
  W.Announcement->Announce("Прямые параллельны");
  EXPECT_FALSE(A->state().invisible);
  EXPECT_EQ(A->text(QAccessible::Name), "Прямые параллельны");
}

TEST(Announcement, TurnsUpAnewWithEveryMessageTheSameToo) {
  TWindow W;
  TShowings Showings(W.Announcement);
  for (const char* Text : {"один", "два", "два"}) W.Announcement->Announce(Text);
  EXPECT_EQ(Showings.Names, (std::vector<std::string>{"один", "два", "два"}));
}

TEST(Announcement, LeavesThePixelsTheFocusAndThePointerAsTheyWere) {
  TWindow W;
  const QImage Before = W.Shown();
  W.Announcement->Announce("Угол между прямыми(рад): 0");
  EXPECT_EQ(W.Shown(), Before);
  EXPECT_EQ(QApplication::focusWidget(), W.Field);
  // Tab goes round without stopping at it, and no point of the window is its.
  QTest::keyClick(W.Field, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), W.Announcement);
  EXPECT_EQ(W.Window.childAt(0, 0), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  QApplication App(argc, argv);
  return RUN_ALL_TESTS();
}

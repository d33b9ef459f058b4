// SPDX-License-Identifier: MIT
// The texts an announcement had each time it turned up (was shown), which is
// when a screen reader hears of it.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <string>
#include <vector>

class TShowings : public QObject {
 public:
  explicit TShowings(QWidget* Widget) { Widget->installEventFilter(this); }
  std::vector<std::string> Names;

 protected:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Event->type() == QEvent::Show)
      Names.push_back(static_cast<QWidget*>(Object)->accessibleName().toStdString());
    return false;
  }
};

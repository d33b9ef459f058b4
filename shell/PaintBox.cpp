// SPDX-License-Identifier: MIT
#include "PaintBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

#include "Exceptions.h"

namespace {

// A screen reader meets a paint box as a picture, with the name and the
// description its form gives it; as a plain widget it would be a filler.
QAccessibleInterface* PaintBoxAccessible(const QString& /*ClassName*/, QObject* Object) {
  auto* Box = qobject_cast<TPaintBox*>(Object);
  return Box ? new QAccessibleWidget(Box, QAccessible::Graphic) : nullptr;
}

}  // namespace

void TCanvas::Line(int X1, int Y1, int X2, int Y2) {
  QImage& Surface = Owner_.Surface();
  const QRect Changed = DrawLine(Surface, X1, Y1, X2, Y2, ColorToRgb(Pen.Color));
  if (!Changed.isEmpty()) Owner_.update(Changed);
}

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {
  static const bool Installed = (QAccessible::installFactory(PaintBoxAccessible), true);
  (void)Installed;
}

QImage& TPaintBox::Surface() {
  // A box without area has nothing to draw on, and every line is clipped away.
  if (Drawing_.isNull() && !size().isEmpty()) {
    QImage Made = MakePaintBoxSurface(size());
    if (Made.isNull()) {
      const QWidget* Form = window();
      throw EOutOfResources("Error creating device context for " +
                            Form->objectName().toStdString() + "." +
                            Form->metaObject()->className());
    }
    // Untouched pixels stay transparent: the window's background shows.
    Made.fill(Qt::transparent);
    Drawing_ = std::move(Made);
  }
  return Drawing_;
}

void TPaintBox::paintEvent(QPaintEvent* Event) {
  // The paint box has no background of its own; what the commands drew is
  // painted back over the window's.
  if (Drawing_.isNull()) return;
  // Rectangle by rectangle: the lines of one command change a few narrow
  // strips, whose bounding rectangle may be most of the box.
  QPainter Painter(this);
  for (const QRect& Part : Event->region()) Painter.drawImage(Part, Drawing_, Part);
}

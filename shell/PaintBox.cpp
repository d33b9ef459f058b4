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

TPixelBuffer& TCanvas::Surface() {
  TPaintBox& Box = Owner_;
  if (Box.Drawing_.IsEmpty() && !Box.size().isEmpty()) {
    TPixelBuffer Made = MakePaintBoxSurface(Box.size());
    if (Made.IsEmpty()) {
      const QWidget* Form = Box.window();
      throw EOutOfResources("Error creating device context for " +
                            Form->objectName().toStdString() + "." +
                            Form->metaObject()->className());
    }
    // Untouched pixels stay transparent: the window's background shows.
    Box.Drawing_ = std::move(Made);
    Box.Image_ = QImage(reinterpret_cast<const uchar*>(Box.Drawing_.Pixels()), Box.Drawing_.Width(),
                        Box.Drawing_.Height(),
                        qsizetype(Box.Drawing_.Width()) * qsizetype(sizeof(std::uint32_t)),
                        QImage::Format_ARGB32_Premultiplied);
  }
  return Box.Drawing_;
}

void TCanvas::Changed(const TPixelRect& Rect) {
  if (!Rect.IsEmpty()) Owner_.update(Rect.X, Rect.Y, Rect.Width, Rect.Height);
}

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {
  static const bool Installed = (QAccessible::installFactory(PaintBoxAccessible), true);
  (void)Installed;
}

void TPaintBox::paintEvent(QPaintEvent* Event) {
  // The paint box has no background of its own; what the commands drew is
  // painted back over the window's.
  if (Image_.isNull()) return;
  // Rectangle by rectangle: the lines of one command change a few narrow
  // strips, whose bounding rectangle may be most of the box.
  QPainter Painter(this);
  for (const QRect& Part : Event->region()) Painter.drawImage(Part, Image_, Part);
}

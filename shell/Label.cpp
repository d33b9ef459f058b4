// SPDX-License-Identifier: MIT
#include "Label.h"

#include <QLayout>
#include <QPainter>
#include <QStyleOption>

namespace {

// Text that QLabel paints and QFontMetrics::size measures as one plain line
// laid out by QTextLayout the way CaptionLayout does: no mnemonic '&', no
// control character, tab, line or paragraph separator, and nothing from
// Hebrew on (no right-to-left text, no bidi controls), so that the direction
// QLabel forces and the one the measuring finds are the same.
bool IsPlainLine(const QString& Text) {
  for (const QChar C : Text) {
    const char16_t U = C.unicode();
    if (U < 0x20 || (U >= 0x7F && U < 0xA0) || U >= 0x0590 || U == u'&') return false;
  }
  return true;
}

}  // namespace

TLabel::TLabel(QWidget* Parent) : QLabel(Parent) {
  // A caption is text, never markup.
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWordWrap(false);
}

std::string TLabel::Caption() const { return text().toStdString(); }

void TLabel::SetCaption(const std::string& Value) {
  setText(QString::fromStdString(Value));
  // A label outside a form that sizes its labels is sized here.
  if (SizeIsStale()) AdjustSize();
}

bool TLabel::SizeIsStale() const { return !Sized_ || SizedText_ != text() || SizedFont_ != font(); }

const QTextLayout* TLabel::CaptionLayout() {
  // What QLabel paints is the text in the frame-less, margin-less label's
  // whole rectangle, left and top aligned, left to right, not wrapped: the
  // layout qt_format_text makes for it, one line at (0, 0) as wide as need be.
  if (textFormat() != Qt::PlainText || alignment() != (Qt::AlignLeft | Qt::AlignTop) ||
      wordWrap() || margin() != 0 || indent() > 0 || frameWidth() != 0 ||
      (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)))
    return nullptr;
  // Decorations QLabel draws after the line; none here.
  if (font().underline() || font().overline() || font().strikeOut()) return nullptr;
  const QString Text = text();
  if (Text.isEmpty() || !IsPlainLine(Text)) return nullptr;
  if (Layout_ && LaidOutText_ == Text && LaidOutFont_ == font()) return Layout_.get();
  auto Made = std::make_unique<QTextLayout>(Text, font(), this);
  QTextOption Option;
  Option.setTextDirection(Qt::LeftToRight);
  Option.setAlignment(Qt::AlignLeft);
  Made->setTextOption(Option);
  Made->setCacheEnabled(true);
  Made->beginLayout();
  QTextLine Line = Made->createLine();
  Line.setLineWidth(0x01000000);
  Line.setPosition(QPointF(0, 0));
  const bool One = !Made->createLine().isValid();
  Made->endLayout();
  if (!One) return nullptr;
  Layout_ = std::move(Made);
  LaidOutText_ = Text;
  LaidOutFont_ = font();
  return Layout_.get();
}

void TLabel::AdjustSize() {
  QSize Text;
  if (const QTextLayout* Layout = CaptionLayout()) {
    const QTextLine Line = Layout->lineAt(0);
    Text = QRectF(0, 0, Line.naturalTextWidth(), Line.height()).toAlignedRect().size();
  } else {
    Text = fontMetrics().size(Qt::TextSingleLine, text());
  }
  SizedText_ = text();
  SizedFont_ = font();
  Sized_ = true;
  resize(Text.width() + 1, Text.height() + 1);
}

void TLabel::changeEvent(QEvent* Event) {
  QLabel::changeEvent(Event);
  // A new font, or a style (sheet) that may bring one, measures the caption
  // anew.
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) AdjustSize();
}

void TLabel::showEvent(QShowEvent* Event) {
  // A hidden label hears of no text change; it catches up before it shows.
  if (SizeIsStale()) AdjustSize();
  QLabel::showEvent(Event);
}

bool TLabel::PaintsPlainLine() const {
  // QLabel paints a plain line with the style's item text, which is the text
  // in the pen of the palette's colour for the label's state; a style sheet
  // may give the text a colour, a shadow or a background of its own.
  return !testAttribute(Qt::WA_StyleSheet);
}

void TLabel::paintEvent(QPaintEvent* Event) {
  const QTextLayout* Layout = PaintsPlainLine() ? CaptionLayout() : nullptr;
  if (!Layout) {
    QLabel::paintEvent(Event);
    return;
  }
  // As QLabel paints it, from the layout that sized the label instead of a
  // new one.
  QPainter Painter(this);
  drawFrame(&Painter);
  QStyleOption Option;
  Option.initFrom(this);
  Painter.setPen(QPen(Option.palette.brush(foregroundRole()), Painter.pen().widthF()));
  Painter.setClipRect(contentsRect(), Qt::IntersectClip);
  Layout->lineAt(0).draw(&Painter, contentsRect().topLeft());
}

// A layout that places nothing: it is there because a child's text change
// reaches its parent's layout at once (QWidget::updateGeometry), and it sizes
// the labels whose caption or font is no longer the one they were sized for.
class TLabelSizing : public QLayout {
 public:
  explicit TLabelSizing(QWidget* Parent) : QLayout(Parent) {
    setContentsMargins(0, 0, 0, 0);
    setSizeConstraint(QLayout::SetNoConstraint);
  }
  void invalidate() override {
    if (QWidget* Parent = parentWidget())
      for (QObject* Child : Parent->children())
        if (auto* Label = qobject_cast<TLabel*>(Child); Label && Label->SizeIsStale())
          Label->AdjustSize();
  }
  void addItem(QLayoutItem* Item) override { delete Item; }
  QLayoutItem* itemAt(int) const override { return nullptr; }
  QLayoutItem* takeAt(int) override { return nullptr; }
  int count() const override { return 0; }
  QSize sizeHint() const override { return {}; }
};

void SizeLabelsToTheirCaptions(QWidget* Parent) {
  if (!Parent->layout()) new TLabelSizing(Parent);
}

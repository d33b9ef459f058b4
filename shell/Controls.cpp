// SPDX-License-Identifier: MIT
#include "Controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Exceptions.h"

namespace {

bool IsEnterKey(int Key) { return Key == Qt::Key_Return || Key == Qt::Key_Enter; }

// The modifier keys held; the keypad flag only says where the key sits.
Qt::KeyboardModifiers HeldModifiers(const QKeyEvent* Event) {
  return Event->modifiers() & ~Qt::KeypadModifier;
}

// A screen reader meets a paint box as a picture, with the name and the
// description its form gives it; as a plain widget it would be a filler.
QAccessibleInterface* PaintBoxAccessible(const QString& /*ClassName*/, QObject* Object) {
  auto* Box = qobject_cast<TPaintBox*>(Object);
  return Box ? new QAccessibleWidget(Box, QAccessible::Graphic) : nullptr;
}

}  // namespace

// --- TEnterKey --------------------------------------------------------------

void TEnterKey::Press(const QKeyEvent* Event) {
  if (!IsEnterKey(Event->key()) || Event->isAutoRepeat()) return;
  Key_ = Event->key();
  Modifiers_ = HeldModifiers(Event);
}

bool TEnterKey::Release(const QKeyEvent* Event) {
  if (!IsEnterKey(Event->key()) || Event->isAutoRepeat()) return false;
  const bool Pressed = Key_ == Event->key() && Modifiers_ == HeldModifiers(Event);
  Key_ = 0;
  return Pressed;
}

// --- TButton ---------------------------------------------------------------

TButton::TButton(QWidget* Parent) : QPushButton(Parent) {
  // Not the window's default button, but drawn as the default one while it
  // has the focus (QPushButton does that for auto-default buttons).
  setAutoDefault(true);
}

void TButton::keyPressEvent(QKeyEvent* Event) {
  const int Key = Event->key();
  const bool Plain = HeldModifiers(Event) == Qt::NoModifier;
  if (Plain && (Key == Qt::Key_Right || Key == Qt::Key_Down)) {
    focusNextPrevChild(true);
    return;
  }
  if (Plain && (Key == Qt::Key_Left || Key == Qt::Key_Up)) {
    focusNextPrevChild(false);
    return;
  }
  if (Key == Qt::Key_Right || Key == Qt::Key_Down || Key == Qt::Key_Left || Key == Qt::Key_Up) {
    // With modifier keys the arrows mean nothing here (QAbstractButton would
    // move among buttons).
    Event->ignore();
    return;
  }
  if (IsEnterKey(Key)) {
    // Enter clicks on its release, and only without modifier keys.
    if (!Plain) {
      Event->ignore();
      return;
    }
    Enter_.Press(Event);
    return;
  }
  QPushButton::keyPressEvent(Event);
}

void TButton::keyReleaseEvent(QKeyEvent* Event) {
  if (IsEnterKey(Event->key())) {
    if (Enter_.Release(Event)) click();
    return;
  }
  QPushButton::keyReleaseEvent(Event);
}

void TButton::focusOutEvent(QFocusEvent* Event) {
  Enter_.Forget();
  QPushButton::focusOutEvent(Event);
}

// --- TEdit -----------------------------------------------------------------

TEdit::TEdit(QWidget* Parent) : QLineEdit(Parent) {
  setMaxLength(std::numeric_limits<int>::max());  // no length limit
  // QLineEdit repaints only where it thinks the caret is; a long text's
  // caret is where Follow puts it.
  const auto Repaint = [this] {
    if (IsLong()) update();
  };
  connect(this, &QLineEdit::cursorPositionChanged, this, Repaint);
  connect(this, &QLineEdit::selectionChanged, this, Repaint);
  connect(this, &QLineEdit::textChanged, this, [this, Repaint](const QString& Now) {
    RightToLeft_ = Now.isRightToLeft();
    Repaint();
  });
}

std::string TEdit::Text() const { return text().toStdString(); }

void TEdit::SetText(const std::string& Value) { setText(QString::fromStdString(Value)); }

void TEdit::focusInEvent(QFocusEvent* Event) {
  switch (Event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::MouseFocusReason:
      // Entering a field starts its undo history afresh. The history keeps
      // every typed and every deleted character, so over a long session of
      // commands it would only grow; a field keeps its own edits for as long
      // as it is being edited. Coming back with the window keeps it all.
      if (isUndoAvailable() || isRedoAvailable()) setText(text());
      break;
    default:
      break;
  }
  QLineEdit::focusInEvent(Event);
  switch (Event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      // Entered from the keyboard: the whole text, whatever was selected
      // before. QLineEdit has selected it unless something was; selecting
      // it again would lay all of it out once more.
      if (!hasSelectedText() || selectionStart() != 0 || selectionLength() != text().size() ||
          cursorPosition() != text().size())
        selectAll();
      break;
    default:
      break;
  }
  SelectOnMouseRelease_ = Event->reason() == Qt::MouseFocusReason;
}

void TEdit::focusOutEvent(QFocusEvent* Event) {
  SelectOnMouseRelease_ = false;
  Enter_.Forget();
  QLineEdit::focusOutEvent(Event);
}

void TEdit::mousePressEvent(QMouseEvent* Event) {
  if (!IsLong() || Event->button() != Qt::LeftButton) {
    QLineEdit::mousePressEvent(Event);
    return;
  }
  // QLineEdit would find the position in its own scrolling of the text,
  // which a long text's paint does not keep.
  const int At = PositionAt(Event->position().x());
  if (Event->modifiers() & Qt::ShiftModifier) {
    if (SelectionAnchor_ < 0 || !hasSelectedText())
      SelectionAnchor_ = hasSelectedText() && cursorPosition() == selectionStart()
                             ? selectionEnd()
                             : (hasSelectedText() ? selectionStart() : cursorPosition());
    setSelection(SelectionAnchor_, At - SelectionAnchor_);
  } else {
    SelectionAnchor_ = At;
    setCursorPosition(At);
  }
}

void TEdit::mouseMoveEvent(QMouseEvent* Event) {
  if (!IsLong()) {
    QLineEdit::mouseMoveEvent(Event);
    return;
  }
  if (!(Event->buttons() & Qt::LeftButton) || SelectionAnchor_ < 0) return;
  const int At = PositionAt(Event->position().x());
  if (At == SelectionAnchor_)
    setCursorPosition(At);
  else
    setSelection(SelectionAnchor_, At - SelectionAnchor_);
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (!IsLong() || Event->button() != Qt::LeftButton) {
    QLineEdit::mouseDoubleClickEvent(Event);
    return;
  }
  // The word under the mouse, found in the part shown.
  const int At = PositionAt(Event->position().x());
  const QString Part = Shown_.text();
  QTextBoundaryFinder Words(QTextBoundaryFinder::Word, Part);
  const qsizetype In = std::clamp<qsizetype>(At - ShownStart_, 0, Part.size());
  Words.setPosition(In);
  const qsizetype From =
      Words.isAtBoundary() ? In : std::max<qsizetype>(Words.toPreviousBoundary(), 0);
  Words.setPosition(From);
  qsizetype To = Words.toNextBoundary();
  if (To < 0) To = Part.size();
  SelectionAnchor_ = int(ShownStart_ + From);
  setSelection(SelectionAnchor_, int(To - From));
}

void TEdit::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) SelectionAnchor_ = -1;
  QLineEdit::mouseReleaseEvent(Event);
  if (SelectOnMouseRelease_ && Event->button() == Qt::LeftButton) {
    SelectOnMouseRelease_ = false;
    selectAll();
  }
}

void TEdit::keyPressEvent(QKeyEvent* Event) {
  Enter_.Press(Event);
  QLineEdit::keyPressEvent(Event);
}

void TEdit::keyReleaseEvent(QKeyEvent* Event) {
  // Releasing Enter selects the whole text.
  if (Enter_.Release(Event)) selectAll();
  QLineEdit::keyReleaseEvent(Event);
}

QRect TEdit::ContentsRect() const {
  QStyleOptionFrame Panel;
  initStyleOption(&Panel);
  return style()
      ->subElementRect(QStyle::SE_LineEditContents, &Panel, this)
      .marginsRemoved(textMargins());
}

QRect TEdit::LineRect() const {
  // As QLineEdit places its line: two pixels in from each side of the
  // contents, centred on the font's height.
  const QRect Contents = ContentsRect();
  constexpr int Margin = 2;
  const int Height = fontMetrics().height();
  return {Contents.x() + Margin, Contents.y() + (Contents.height() - Height + 1) / 2,
          Contents.width() - 2 * Margin, Height};
}

void TEdit::Follow() {
  const QString All = text();
  const qsizetype Caret = cursorPosition();
  const int Width = LineRect().width();
  // A new part once the caret comes near an end of the part shown that is
  // not an end of the text; the part starts between two code points.
  constexpr qsizetype Near = ShownPart / 8;
  const qsizetype End = ShownStart_ + ShownLength();
  const bool First = CaretX_ < 0;
  const bool Stale = First || ShownLength() == 0 || End > All.size() ||
                     (Caret < ShownStart_ + Near && ShownStart_ > 0) ||
                     (Caret > End - Near && End < All.size());
  qsizetype Start = ShownStart_;
  if (Stale) {
    Start = std::clamp<qsizetype>(Caret - ShownPart / 2, 0,
                                  std::max<qsizetype>(0, All.size() - ShownPart));
    if (Start > 0 && All[Start].isLowSurrogate()) --Start;
  }
  qsizetype Length = std::min<qsizetype>(ShownPart, All.size() - Start);
  if (Start + Length < All.size() && Length > 0 && All[Start + Length - 1].isHighSurrogate())
    ++Length;
  const QString Part = All.mid(Start, Length);
  // The line's direction is the whole text's, as QLineEdit takes it.
  const Qt::LayoutDirection Direction = RightToLeft_ ? Qt::RightToLeft : Qt::LeftToRight;
  if (Part != Shown_.text() || Shown_.lineCount() == 0 ||
      Shown_.textOption().textDirection() != Direction) {
    Shown_.setText(Part);
    Shown_.setFont(font());
    QTextOption Option;
    Option.setTextDirection(Direction);
    Option.setFlags(QTextOption::IncludeTrailingSpaces);
    Shown_.setTextOption(Option);
    Shown_.setCacheEnabled(true);
    Shown_.beginLayout();
    Shown_.createLine();
    Shown_.endLayout();
  }
  ShownStart_ = Start;
  const QTextLine Only = Shown_.lineAt(0);
  const int X = qRound(Only.cursorToX(int(Caret - Start)));
  // A new part keeps the caret where it stood on the screen.
  if (First)
    ShownScroll_ = 0;
  else if (Stale)
    ShownScroll_ = X - CaretX_;
  // Then QLineEdit's scrolling, in the part's own coordinates: the least
  // that shows the caret, and no room left after the text's end.
  const QFontMetrics Metrics = fontMetrics();
  const int Used = qRound(Only.naturalTextWidth()) + 1 + std::max(0, -Metrics.minRightBearing());
  const bool AtRightEnd = RightToLeft_ ? Start == 0 : Start + Length == All.size();
  const bool AtLeftEnd = RightToLeft_ ? Start + Length == All.size() : Start == 0;
  if (X - ShownScroll_ >= Width)
    ShownScroll_ = X - Width + 1;
  else if (X - ShownScroll_ < 0 && ShownScroll_ < Used)
    ShownScroll_ = X;
  else if (AtRightEnd && Used - ShownScroll_ < Width)
    ShownScroll_ = Used - Width + 1;
  else if (AtLeftEnd)
    ShownScroll_ = std::max(0, ShownScroll_);
  CaretX_ = X - ShownScroll_;
}

int TEdit::PositionAt(qreal X) const {
  if (Shown_.lineCount() == 0) return cursorPosition();
  const int In = Shown_.lineAt(0).xToCursor(X - LineRect().x() + ShownScroll_);
  return int(ShownStart_ + In);
}

QRect TEdit::CaretRect() const {
  const QRect Line = LineRect();
  QStyleOptionFrame Panel;
  initStyleOption(&Panel);
  const int Width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &Panel, this);
  return {Line.x() + int(CaretX_), Line.y(), Width, Line.height()};
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery Query) const {
  if (IsLong() && (Query == Qt::ImCursorRectangle || Query == Qt::ImAnchorRectangle))
    return CaretRect();
  return QLineEdit::inputMethodQuery(Query);
}

void TEdit::paintEvent(QPaintEvent* Event) {
  if (!IsLong()) {
    QLineEdit::paintEvent(Event);
    return;
  }
  // The frame as QLineEdit draws it, then the part of the text shown, its
  // selection, and a caret that does not blink.
  Follow();
  QPainter Painter(this);
  QStyleOptionFrame Panel;
  initStyleOption(&Panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &Panel, &Painter, this);
  const QRect Line = LineRect();
  Painter.setClipRect(ContentsRect());
  const QPalette Colours = palette();
  Painter.setPen(Colours.text().color());
  QList<QTextLayout::FormatRange> Selections;
  if (hasSelectedText()) {
    const qsizetype From = std::max<qsizetype>(selectionStart() - ShownStart_, 0);
    const qsizetype To = std::min<qsizetype>(selectionEnd() - ShownStart_, ShownLength());
    if (To > From) {
      QTextLayout::FormatRange Selected;
      Selected.start = int(From);
      Selected.length = int(To - From);
      Selected.format.setBackground(Colours.brush(QPalette::Highlight));
      Selected.format.setForeground(Colours.brush(QPalette::HighlightedText));
      Selections << Selected;
    }
  }
  const QTextLine Only = Shown_.lineAt(0);
  const QPointF TopLeft(Line.x() - ShownScroll_,
                        Line.y() - (std::round(Only.ascent()) - fontMetrics().ascent()));
  Shown_.draw(&Painter, TopLeft, Selections);
  const bool CaretShown =
      hasFocus() && !isReadOnly() &&
      (!hasSelectedText() ||
       style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &Panel, this));
  if (CaretShown)
    Shown_.drawCursor(&Painter, TopLeft, int(cursorPosition() - ShownStart_),
                      style()->pixelMetric(QStyle::PM_TextCursorWidth, &Panel, this));
}

// --- TLabel ----------------------------------------------------------------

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
  // Qt's own plain styles draw an enabled label's text with its palette's
  // pen and nothing else; every other style, a style sheet and a disabled
  // label may draw it otherwise.
  const char* Style = style()->metaObject()->className();
  return isEnabled() &&
         (std::strcmp(Style, "QFusionStyle") == 0 || std::strcmp(Style, "QWindowsStyle") == 0);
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

// --- Label sizing ------------------------------------------------------------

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

// --- TPaintBox -------------------------------------------------------------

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

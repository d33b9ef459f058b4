// SPDX-License-Identifier: MIT
#include "Controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBackingStore>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QLayout>
#include <QPaintEngine>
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
  LaidOutGlyphs_ = {};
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

void TLabel::paintEvent(QPaintEvent* Event) {
  // Qt's own plain styles draw an enabled label's text with its palette's
  // pen and nothing else; every other style, a style sheet and a disabled
  // label are left to QLabel.
  const char* Style = style()->metaObject()->className();
  const bool PlainStyle =
      std::strcmp(Style, "QFusionStyle") == 0 || std::strcmp(Style, "QWindowsStyle") == 0;
  const QTextLayout* Layout = PlainStyle && isEnabled() ? CaptionLayout() : nullptr;
  if (!Layout) {
    QLabel::paintEvent(Event);
    return;
  }
  QPainter Painter(this);
  drawFrame(&Painter);
  QStyleOption Option;
  Option.initFrom(this);
  Painter.setPen(QPen(Option.palette.brush(foregroundRole()), Painter.pen().widthF()));
  Painter.setClipRect(contentsRect(), Qt::IntersectClip);
  PaintLayout(Painter, *Layout, Event->region());
}

namespace {

// Whether glyph I of two runs is the same glyph at the same place.
template <class TGlyphs>
bool SameGlyph(const TGlyphs& A, const TGlyphs& B, qsizetype I) {
  return A.Indexes[I] == B.Indexes[I] && A.Positions[I] == B.Positions[I];
}

// Hinting and anti-aliasing may put a glyph's pixels this far beyond the
// edges of its ink.
constexpr int InkMargin = 3;

// Whether the pixels of Rect (in the surface's coordinates) are the same in
// Surface and in Copy, a copy of the surface's pixels from Copied on.
bool SamePixels(const QImage& Surface, const QImage& Copy, const QPoint& Copied,
                const QRect& Rect) {
  const qsizetype Bytes = qsizetype(Rect.width()) * Surface.depth() / 8;
  const qsizetype Skip = qsizetype(Rect.left() - Copied.x()) * Surface.depth() / 8;
  for (int Y = Rect.top(); Y <= Rect.bottom(); ++Y)
    if (std::memcmp(Surface.constScanLine(Y) + qsizetype(Rect.left()) * Surface.depth() / 8,
                    Copy.constScanLine(Y - Copied.y()) + Skip, size_t(Bytes)) != 0)
      return false;
  return true;
}

}  // namespace

std::pair<qreal, qreal> TLabel::Ink(const QRawFont& Font, quint32 Glyph) {
  constexpr quint32 Glyphs = 0x10000;  // as many as a font can have
  if (!(Font == InkFont_)) {
    InkFont_ = Font;
    Ink_.clear();
  }
  const auto Unknown = std::pair{std::numeric_limits<qreal>::quiet_NaN(), qreal(0)};
  if (Glyph < Glyphs && Glyph < Ink_.size() && !std::isnan(Ink_[Glyph].first)) return Ink_[Glyph];
  const QRectF Bounds = Font.boundingRect(Glyph);
  const std::pair<qreal, qreal> Edges{Bounds.left(), Bounds.right()};
  if (Glyph < Glyphs) {
    if (Glyph >= Ink_.size()) Ink_.resize(Glyph + 1, Unknown);
    Ink_[Glyph] = Edges;
  }
  return Edges;
}

void TLabel::PaintLayout(QPainter& Painter, const QTextLayout& Layout, const QRegion& Region) {
  const QTextLine Line = Layout.lineAt(0);
  const QPointF Origin = contentsRect().topLeft();
  // Painting the caption blends every glyph into the pixels under it, which
  // costs far more than copying pixels. Where the last caption painted on
  // the same surface had the same glyphs at the same places, over the same
  // pixels, the result is the same: those pixels are copied from that paint,
  // and only the rest is painted. That needs a surface in memory (the
  // window's, not a printer or a picture), painted in whole pixels over one
  // rectangle. (Any other paint, such as a grab of the window, paints the
  // whole caption and leaves the last paint on the window as it is.)
  QPaintEngine* Engine = Painter.paintEngine();
  const QPaintDevice* Device = Engine ? Engine->paintDevice() : nullptr;
  const QTransform ToDevice = Painter.deviceTransform();
  QBackingStore* Store = window()->backingStore();
  const bool InMemory =
      Device && Store && Device == Store->paintDevice() && Device->devType() == QInternal::Image &&
      Engine->type() == QPaintEngine::Raster && ToDevice.type() <= QTransform::TxTranslate &&
      ToDevice.dx() == std::floor(ToDevice.dx()) && ToDevice.dy() == std::floor(ToDevice.dy()) &&
      Region.rectCount() == 1 &&
      Painter.compositionMode() == QPainter::CompositionMode_SourceOver && Painter.opacity() == 1;
  const QImage* Surface = InMemory ? static_cast<const QImage*>(Device) : nullptr;
  const QPoint Offset = InMemory ? QPoint(int(ToDevice.dx()), int(ToDevice.dy())) : QPoint();
  const QRect Area =
      Surface ? (Region.boundingRect() & contentsRect()).translated(Offset) & Surface->rect()
              : QRect();
  if (!Surface || Surface->devicePixelRatio() != 1 || Surface->depth() < 8 || Area.isEmpty()) {
    Line.draw(&Painter, Origin);
    return;
  }

  if (!LaidOutGlyphs_.Known) {
    // The line's runs in their order, which is the order they are drawn in:
    // left to right, one after the other.
    const QList<QGlyphRun> Runs = Line.glyphRuns();
    bool OneFont = !Runs.isEmpty();
    for (const QGlyphRun& Run : Runs) {
      if (&Run == &Runs.front()) LaidOutGlyphs_.Font = Run.rawFont();
      OneFont = OneFont && Run.rawFont() == LaidOutGlyphs_.Font &&
                Run.glyphIndexes().size() == Run.positions().size();
      LaidOutGlyphs_.Indexes += Run.glyphIndexes();
      LaidOutGlyphs_.Positions += Run.positions();
    }
    LaidOutGlyphs_.Known = OneFont;
  }
  const TGlyphs& Now = LaidOutGlyphs_;
  auto Made = std::make_unique<TPainted>();
  Made->Area = Area;
  Made->Under = Surface->copy(Area);
  Made->Surface = Device;
  Made->Format = Surface->format();
  Made->Offset = Offset;
  Made->Font = font();
  Made->Pen = Painter.pen().brush();
  Made->Hints = int(Painter.renderHints());
  Made->Glyphs = Now;

  // The columns kept from the last paint: left of every glyph that differs.
  QRect Kept;
  qsizetype Same = 0;  // glyphs the same as last time
  const TPainted* Last = Painted_.get();
  if (Now.Known && Last && Last->Glyphs.Known && Last->Surface == Device &&
      Last->Format == Made->Format && Last->Offset == Offset && Last->Font == Made->Font &&
      Last->Pen == Made->Pen && Last->Hints == Made->Hints && Last->Glyphs.Font == Now.Font &&
      Last->Area.top() == Area.top() && Last->Area.bottom() == Area.bottom() &&
      Last->Area.left() == Area.left()) {
    const qsizetype Common = std::min(Now.Indexes.size(), Last->Glyphs.Indexes.size());
    while (Same < Common && SameGlyph(Now, Last->Glyphs, Same)) ++Same;
    // The leftmost column that a glyph from there on, new or old, may touch.
    qreal Left = std::numeric_limits<qreal>::infinity();
    for (const TGlyphs* Glyphs : {&Now, &Last->Glyphs})
      for (qsizetype I = Same; I < Glyphs->Indexes.size(); ++I)
        Left = std::min(Left, Glyphs->Positions[I].x() +
                                  std::min<qreal>(0, Ink(Glyphs->Font, Glyphs->Indexes[I]).first));
    const int Right = std::isfinite(Left)
                          ? int(std::floor(Left)) - InkMargin + int(Origin.x()) + Offset.x()
                          : std::numeric_limits<int>::max();
    Kept = QRect(QPoint(Area.left(), Area.top()),
                 QPoint(std::min({Right - 1, Area.right(), Last->Area.right()}), Area.bottom()));
    if (!Kept.isEmpty() && !SamePixels(*Surface, Last->Under, Last->Area.topLeft(), Kept))
      Kept = QRect();
  }
  if (!Kept.isEmpty()) {
    Painter.save();
    Painter.setCompositionMode(QPainter::CompositionMode_Source);
    Painter.drawImage(Kept.translated(-Offset), Last->Shown,
                      Kept.translated(-Last->Area.topLeft()));
    Painter.restore();
    const QRect Rest(QPoint(Kept.right() + 1, Area.top()), Area.bottomRight());
    if (!Rest.isEmpty()) {
      // Of the glyphs the same as before only those that reach into the
      // rest; all the others. In their order, as the line draws them.
      const int Column = Rest.left() - Offset.x() - int(Origin.x());
      QList<quint32> Indexes;
      QList<QPointF> Positions;
      for (qsizetype I = 0; I < Now.Indexes.size(); ++I)
        if (I >= Same || int(std::ceil(Now.Positions[I].x() +
                                       std::max<qreal>(0, Ink(Now.Font, Now.Indexes[I]).second))) +
                                 InkMargin >=
                             Column) {
          Indexes << Now.Indexes[I];
          Positions << Now.Positions[I];
        }
      QGlyphRun Part;
      Part.setRawFont(Now.Font);
      Part.setGlyphIndexes(Indexes);
      Part.setPositions(Positions);
      Painter.save();
      Painter.setClipRect(Rest.translated(-Offset), Qt::IntersectClip);
      Painter.drawGlyphRun(Origin, Part);
      Painter.restore();
    }
  } else {
    Line.draw(&Painter, Origin);
  }
  Made->Shown = Surface->copy(Area);
  Painted_ = std::move(Made);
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

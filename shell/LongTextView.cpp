// SPDX-License-Identifier: MIT
#include "LongTextView.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

#include "Edit.h"

// Chooses, lays out and paints a stretch of the field's text, and answers hit tests and rectangles
// from that same layout. Follow moves the stretch and its scrolling; Paint and CharacterRect call
// it first, while PositionAt, WordAt and CaretRect read the state it last left. A text offset
// becomes a layout offset by subtracting ShownStart_, and a layout x becomes a field x by adding
// the line's left edge less ShownScroll_.
QRect TLongTextView::ContentsRect(const TEdit& Field) {
  const QStyleOptionFrame Panel = Field.PanelOption();
  return Field.style()
      ->subElementRect(QStyle::SE_LineEditContents, &Panel, &Field)
      .marginsRemoved(Field.textMargins());
}

QRect TLongTextView::LineRect(const TEdit& Field) {
  // Two pixels in from each side of the contents, centred on the font's
  // height.
  const QRect Contents = ContentsRect(Field);
  constexpr int Margin = 2;
  const int Height = Field.fontMetrics().height();
  // The added 1 puts an odd spare pixel above the line: contents 20 high and a font 15 high leave
  // 3 above and 2 below.
  return {Contents.x() + Margin, Contents.y() + (Contents.height() - Height + 1) / 2,
          Contents.width() - 2 * Margin, Height};
}

QRect TLongTextView::Cell(const TEdit& Field, int X, int Offset, bool RightToLeft) {
  // As wide as the character's advance, as Qt's own line edit tells it; a
  // right-to-left character lies left of its edge.
  const QRect Line = LineRect(Field);
  const int Width = Field.fontMetrics().horizontalAdvance(Field.text().mid(Offset, 1));
  return {RightToLeft ? X - Width : X, Line.y(), Width, Line.height()};
}

void TLongTextView::TextChanged(const QString& Text) {
  // The direction is the first strong character's, which QString finds a
  // character at a time; ten megabytes of digits, which have none, take it
  // tens of milliseconds. ASCII other than letters is never strong, and
  // opens no isolate that would hide one, so it is passed over at once.
  const auto* const Begin = reinterpret_cast<const char16_t*>(Text.constData());
  const char16_t* const End = Begin + Text.size();
  const char16_t* At = Begin;
  while (At != End && *At < 0x80 && !((*At | 0x20) >= u'a' && (*At | 0x20) <= u'z')) ++At;
  RightToLeft_ = QStringView(At, End).isRightToLeft();
}

void TLongTextView::Follow() {
  const QString All = Field_.text();
  const qsizetype Caret = Field_.cursorPosition();
  const int Width = LineRect(Field_).width();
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
    Shown_.setFont(Field_.font());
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
  const QFontMetrics Metrics = Field_.fontMetrics();
  const int Used = qRound(Only.naturalTextWidth()) + 1 + std::max(0, -Metrics.minRightBearing());
  const bool AtRightEnd = RightToLeft_ ? Start == 0 : Start + Length == All.size();
  const bool AtLeftEnd = RightToLeft_ ? Start + Length == All.size() : Start == 0;
  const int Natural = qRound(Only.naturalTextWidth()) + 1;
  if (Start == 0 && Length == All.size() && Natural <= Width)
    // All of it fits, as a short text in the history of a long one can:
    // placed as the field aligns it, to the left or, right to left, to
    // the right.
    ShownScroll_ = RightToLeft_ ? Natural - Width + 1 : 0;
  else if (X - ShownScroll_ >= Width)
    ShownScroll_ = X - Width + 1;
  else if (X - ShownScroll_ < 0 && ShownScroll_ < Used)
    ShownScroll_ = X;
  else if (AtRightEnd && Used - ShownScroll_ < Width)
    ShownScroll_ = Used - Width + 1;
  else if (AtLeftEnd)
    ShownScroll_ = std::max(0, ShownScroll_);
  CaretX_ = X - ShownScroll_;
}

int TLongTextView::PositionAt(qreal X) const {
  // Nothing is laid out before the first Follow, so the caret's position stands in.
  if (Shown_.lineCount() == 0) return Field_.cursorPosition();
  const int In = Shown_.lineAt(0).xToCursor(X - LineRect(Field_).x() + ShownScroll_);
  return int(ShownStart_ + In);
}

std::pair<int, int> TLongTextView::WordAt(qreal X) const {
  // The word under X, found in the part shown.
  const int At = PositionAt(X);
  const QString Part = Shown_.text();
  QTextBoundaryFinder Words(QTextBoundaryFinder::Word, Part);
  const qsizetype In = std::clamp<qsizetype>(At - ShownStart_, 0, Part.size());
  Words.setPosition(In);
  // In "one two", position 5 goes back to 4 and on to 7, giving start 4 and length 3. A position
  // already on a boundary takes the stretch after it. A word cut by the part's edge is returned
  // only up to that edge.
  const qsizetype From =
      Words.isAtBoundary() ? In : std::max<qsizetype>(Words.toPreviousBoundary(), 0);
  Words.setPosition(From);
  qsizetype To = Words.toNextBoundary();
  if (To < 0) To = Part.size();
  return {int(ShownStart_ + From), int(To - From)};
}

QRect TLongTextView::CaretRect() const {
  const QRect Line = LineRect(Field_);
  const QStyleOptionFrame Panel = Field_.PanelOption();
  const int Width = Field_.style()->pixelMetric(QStyle::PM_TextCursorWidth, &Panel, &Field_);
  return {Line.x() + int(CaretX_), Line.y(), Width, Line.height()};
}

QRect TLongTextView::CharacterRect(int Offset) {
  Follow();
  if (Offset < ShownStart_ || Offset >= ShownStart_ + ShownLength()) return {};
  const int X = LineRect(Field_).x() - ShownScroll_ +
                qRound(Shown_.lineAt(0).cursorToX(int(Offset - ShownStart_)));
  return Cell(Field_, X, Offset, RightToLeft_);
}

void TLongTextView::Paint(QPainter& Painter) {
  Follow();
  const QStyleOptionFrame Panel = Field_.PanelOption();
  QStyle* Style = Field_.style();
  Style->drawPrimitive(QStyle::PE_PanelLineEdit, &Panel, &Painter, &Field_);
  const QRect Line = LineRect(Field_);
  // Set after the panel is drawn, since the frame lies outside this rectangle.
  Painter.setClipRect(ContentsRect(Field_));
  const QPalette Colours = Field_.palette();
  Painter.setPen(Colours.text().color());
  QList<QTextLayout::FormatRange> Selections;
  if (Field_.hasSelectedText()) {
    // Cut to the part: with 193 to 705 shown, a selection from 100 to 300 becomes 0 to 107. One
    // wholly outside leaves To at or below From and is not painted.
    const qsizetype From = std::max<qsizetype>(Field_.selectionStart() - ShownStart_, 0);
    const qsizetype To = std::min<qsizetype>(Field_.selectionEnd() - ShownStart_, ShownLength());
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
  // A fallback font can make the line's ascent larger than the field font's; the line is then
  // raised by the difference, so the baseline stays put.
  const QPointF TopLeft(Line.x() - ShownScroll_,
                        Line.y() - (std::round(Only.ascent()) - Field_.fontMetrics().ascent()));
  Shown_.draw(&Painter, TopLeft, Selections);
  const bool CaretShown =
      Field_.hasFocus() && !Field_.isReadOnly() &&
      (!Field_.hasSelectedText() ||
       Style->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &Panel, &Field_));
  if (CaretShown)
    Shown_.drawCursor(&Painter, TopLeft, int(Field_.cursorPosition() - ShownStart_),
                      Style->pixelMetric(QStyle::PM_TextCursorWidth, &Panel, &Field_));
}

TQuietCaret::TQuietCaret(TEdit& Field) : QObject(&Field), Field_(Field) {
  for (QObject* Child : Field.children())
    if (qstrcmp(Child->metaObject()->className(), "QWidgetLineControl") == 0)
      Child->installEventFilter(this);
}

bool TQuietCaret::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Timer && Field_.IsLong()) return true;
  return QObject::eventFilter(Watched, Event);
}

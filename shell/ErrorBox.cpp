// SPDX-License-Identifier: MIT
#include "ErrorBox.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

std::string ErrorBoxText(const std::string& Message) {
  std::string Text = Message;
  if (!Text.empty() && Text.back() != '.') Text += '.';
  return Text +
         "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

namespace {

// Slack at the end of each line: the line's width is its characters'
// advances summed one by one, and kerning may make it a little wider.
constexpr int LineSlack = 3;

// The longest line, and the longest piece of a character as the user sees
// it, in UTF-16 code units. The box's text view lays out only the lines it
// shows, but each of them whole: a line of zero-width characters, or a
// letter with a million accents, would take it seconds.
constexpr qsizetype LongestLine = 512;
constexpr qsizetype LongestCharacter = 32;

// Text broken into lines no wider than Width, each break a '\n'; the text's
// own line breaks stay. A line breaks after a run of spaces, a word wider
// than Width between two of its characters as the user sees them (a
// surrogate pair, or a letter with its accents, stays whole). Nothing is
// taken out: the spaces at a break end the line before it. Widest is the
// width of the widest line without the spaces at its end. Breaking the
// lines ourselves keeps the box fast for a field of a megabyte on one line,
// which the text's own wrapping lays out for seconds. No line is longer
// than about LongestLine code units, whatever its width; a character longer
// than LongestCharacter (a letter with more accents than any script puts on
// one) is cut into pieces of that length, between two code points.
QString BrokenLines(const QString& Text, const QFontMetricsF& Metrics, qreal TabStop, qreal Width,
                    qreal& Widest) {
  QHash<char16_t, qreal> Advances;     // of single characters, most of a field's text
  QHash<QString, qreal> LongAdvances;  // of the others, which repeat in a hostile text
  const auto AdvanceOf = [&](QStringView Character) -> qreal {
    if (Character.size() != 1) {
      const QString Own = Character.toString();
      auto It = LongAdvances.constFind(Own);
      if (It == LongAdvances.cend()) It = LongAdvances.insert(Own, Metrics.horizontalAdvance(Own));
      return *It;
    }
    const char16_t Code = Character[0].unicode();
    // A tab goes to the next tab stop: never further than a whole stop.
    if (Code == u'\t') return TabStop;
    auto It = Advances.constFind(Code);
    if (It == Advances.cend()) It = Advances.insert(Code, Metrics.horizontalAdvance(QChar(Code)));
    return *It;
  };

  QString Result;
  Result.reserve(Text.size() + Text.size() / 32);
  Widest = 0;
  bool First = true;
  for (QStringView Paragraph : QStringView(Text).split(u'\n')) {
    if (!First) Result += u'\n';
    First = false;
    const QString Own = Paragraph.toString();  // the finder keeps a string
    // The end of the character as the user sees it: two characters of
    // ASCII always stand apart, the finder knows the rest. It is made only
    // for a paragraph that needs it, as it looks at the whole of it first.
    std::optional<QTextBoundaryFinder> Characters;
    qsizetype CharacterEnd = 0;
    const auto NextEnd = [&](qsizetype From) {
      if (From < CharacterEnd) return CharacterEnd;
      if (Own[From].unicode() < 0x80 && (From + 1 == Own.size() || Own[From + 1].unicode() < 0x80))
        return CharacterEnd = From + 1;
      if (!Characters) Characters.emplace(QTextBoundaryFinder::Grapheme, Own);
      Characters->setPosition(From);
      return CharacterEnd = Characters->toNextBoundary();
    };
    qsizetype LineStart = 0;
    qreal X = 0;           // the line so far
    qreal Filled = 0;      // the line so far without the spaces at its end
    qsizetype Break = -1;  // where the line may break: after its last space
    qreal XAtBreak = 0, FilledAtBreak = 0;
    const auto EndLine = [&](qsizetype At, qreal LineWidth) {
      Result += QStringView(Own).mid(LineStart, At - LineStart);
      Result += u'\n';
      Widest = std::max(Widest, LineWidth);
      LineStart = At;
    };
    for (qsizetype From = 0, To = 0; From < Own.size(); From = To) {
      To = NextEnd(From);
      if (To - From > LongestCharacter) {
        To = From + LongestCharacter;
        if (Own[To - 1].isHighSurrogate()) ++To;
      }
      const QStringView Character = QStringView(Own).mid(From, To - From);
      const qreal Advance = AdvanceOf(Character);
      const auto TooLong = [&] { return X + Advance > Width || To - LineStart > LongestLine; };
      if (Character == u" ") {
        if (To - LineStart > LongestLine && From > LineStart) {
          EndLine(From, Filled);  // a run of spaces longer than a line
          X = Filled = 0;
        }
        X += Advance;
        Break = To;
        XAtBreak = X;
        FilledAtBreak = Filled;
      } else {
        if (TooLong() && From > LineStart) {
          if (Break > LineStart) {
            // The word so far goes down with this character.
            EndLine(Break, FilledAtBreak);
            X -= XAtBreak;
          } else {
            EndLine(From, Filled);
            X = 0;
          }
          if (TooLong() && From > LineStart) {
            EndLine(From, X);  // a word wider than the line
            X = 0;
          }
        }
        X += Advance;
        Filled = X;
      }
    }
    Result += QStringView(Own).mid(LineStart);
    Widest = std::max(Widest, Filled);
  }
  return Result;
}

// The prompt window: icon and text above, the buttons below at the right.
// A dialog of our own rather than QMessageBox, whose button box orders the
// buttons by the desktop's convention (Cancel first on some).
class TPromptDialog : public QDialog {
 public:
  TPromptDialog(QWidget* Parent, const QString& Text, const QString& Caption, int Flags)
      : QDialog(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint) {
    setWindowTitle(Caption);
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(false);

    auto* Top = new QHBoxLayout;
    if ((Flags & 0xF0) == MB_ICONERROR) {
      auto* IconLabel = new QLabel(this);
      IconLabel->setObjectName("Icon");
      int Size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
      IconLabel->setPixmap(
          style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(Size, Size));
      IconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
      Top->addWidget(IconLabel, 0, Qt::AlignTop);
    }
    // The text has room for half the screen's width and height: longer
    // lines break, a taller text scrolls, and the box with its buttons stays
    // on the screen whatever a field held.
    const QScreen* Screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen();
    const QSize Room = Screen ? Screen->availableGeometry().size() / 2 : QSize(640, 480);

    // Looks like a label; the user may select and copy from it. Never
    // markup: a field's text in the message shows as typed.
    auto* Shown = new QPlainTextEdit(this);
    Shown->setObjectName("Text");
    Shown->setFont(QApplication::font("QLabel"));
    Shown->setReadOnly(true);
    Shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Shown->setFocusPolicy(Qt::NoFocus);  // OK keeps the focus
    Shown->setFrameShape(QFrame::NoFrame);
    Shown->setLineWrapMode(QPlainTextEdit::NoWrap);
    Shown->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The lines are broken to fit, so the text never scrolls sideways. The
    // view would still scroll to its cursor while it is narrower than it
    // will be shown, and the cursor at the start of a right-to-left line
    // stands at the line's right end: every line would lose its left edge.
    QScrollBar* Sideways = Shown->horizontalScrollBar();
    connect(Sideways, &QScrollBar::rangeChanged, Sideways,
            [Sideways](int Minimum, int) { Sideways->setRange(Minimum, Minimum); });
    QPalette Colours = Shown->palette();
    Colours.setBrush(QPalette::Base, Colours.brush(QPalette::Window));
    Colours.setBrush(QPalette::Text, Colours.brush(QPalette::WindowText));
    Shown->setPalette(Colours);
    Shown->document()->setDocumentMargin(0);
    Shown->document()->setUndoRedoEnabled(false);

    // The text breaks its lines with lone carriage returns; shown, each is
    // a line break.
    QString Lines = Text;
    Lines.replace(QChar(u'\r'), QChar(u'\n'));
    qreal Widest = 0;
    Lines = BrokenLines(Lines, QFontMetricsF(Shown->font()), Shown->tabStopDistance(),
                        Room.width() - LineSlack, Widest);
    Shown->setPlainText(Lines);

    // Only the lines that fit in the room are laid out, each for its true
    // height (a line in another script may be taller than the others) and
    // width.
    const QAbstractTextDocumentLayout* Layout = Shown->document()->documentLayout();
    qreal Height = 0, LaidOutWidth = 0;
    for (QTextBlock Line = Shown->document()->firstBlock();
         Line.isValid() && Height <= Room.height(); Line = Line.next()) {
      Height += Layout->blockBoundingRect(Line).height();
      for (int I = 0; I < Line.layout()->lineCount(); ++I)
        LaidOutWidth = std::max(LaidOutWidth, Line.layout()->lineAt(I).naturalTextWidth());
    }
    const bool Scrolls = Height > Room.height();
    // A text that scrolls has lines that were not laid out: their widths
    // as the breaking summed them.
    const int Width =
        std::min(Scrolls ? int(std::ceil(Widest)) + LineSlack : int(std::ceil(LaidOutWidth)) + 1,
                 Room.width());
    Shown->setVerticalScrollBarPolicy(Scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const QMargins Margins = Shown->contentsMargins();
    Shown->setFixedSize(
        Width + Margins.left() + Margins.right() +
            (Scrolls ? Shown->verticalScrollBar()->sizeHint().width() : 0),
        std::min(int(std::ceil(Height)), Room.height()) + Margins.top() + Margins.bottom());
    Top->addWidget(Shown, 1);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    auto* Ok = new QPushButton(QStringLiteral("&OK"), this);
    Ok->setObjectName("OK");
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    Buttons->addWidget(Ok);
    if ((Flags & 0x0F) == MB_OKCANCEL) {
      auto* Cancel = new QPushButton(QStringLiteral("Cancel"), this);
      Cancel->setObjectName("Cancel");
      connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
      Buttons->addWidget(Cancel);
    }
    Ok->setDefault(true);
    Ok->setFocus();
    Ok_ = Ok;
    for (QPushButton* Each : findChildren<QPushButton*>()) Each->installEventFilter(this);

    auto* Box = new QVBoxLayout(this);
    Box->setSizeConstraint(QLayout::SetFixedSize);
    Box->addLayout(Top);
    Box->addSpacing(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this));
    Box->addLayout(Buttons);

    // A screen reader meets the box as an alert that says its whole text.
    setAccessibleDescription(QString(Text).replace(QChar(u'\r'), QChar(u'\n')));
  }

  // The first answer is the box's answer. Its loop handles what is already
  // queued before it returns; a window system that activates the box once
  // more as it goes down then gives the focus to the button after OK, and
  // a Return queued behind the one that chose OK would answer Cancel.
  void done(int Result) override {
    if (Answered_) return;
    Answered_ = true;
    QDialog::done(Result);
  }

 protected:
  // Keys reach the box only while it is up, active and unanswered: not
  // while it is being shown, nor once it has gone down.
  bool TakesKeys() const { return !Answered_ && isVisible() && isActiveWindow(); }

  bool event(QEvent* Event) override {
    if (IsKey(Event) && !TakesKeys()) return true;
    // The first activation finds the focus on OK whatever moved it before.
    if (Event->type() == QEvent::WindowActivate && !Activated_ && isVisible()) {
      Activated_ = true;
      Ok_->setFocus(Qt::ActiveWindowFocusReason);
    }
    return QDialog::event(Event);
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (IsKey(Event) && !TakesKeys()) return true;
    return QDialog::eventFilter(Watched, Event);
  }

  void showEvent(QShowEvent* Event) override {
    QDialog::showEvent(Event);
    // As the toolkit's own message box does, so that the alert is read out.
    QAccessibleEvent Alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&Alert);
  }

 private:
  static bool IsKey(const QEvent* Event) {
    switch (Event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
        return true;
      default:
        return false;
    }
  }

  QPushButton* Ok_ = nullptr;
  bool Answered_ = false;
  bool Activated_ = false;
};

QAccessibleInterface* BoxAccessible(const QString& /*ClassName*/, QObject* Object) {
  auto* Box = dynamic_cast<TPromptDialog*>(Object);
  return Box ? new QAccessibleWidget(Box, QAccessible::AlertMessage) : nullptr;
}

}  // namespace

int ShowMessageBox(QWidget* Parent, const std::string& Text, const std::string& Caption,
                   int Flags) {
  // Qt forgets the factories installed when its application ends: the box
  // installs its own for each application that shows one, not once.
  static QPointer<QCoreApplication> InstalledFor;
  if (InstalledFor != QCoreApplication::instance()) {
    QAccessible::installFactory(BoxAccessible);
    InstalledFor = QCoreApplication::instance();
  }
  // On the heap, watched: the box must not be deleted twice should its
  // parent go while it is up.
  QPointer<TPromptDialog> Box = new TPromptDialog(Parent, QString::fromStdString(Text),
                                                  QString::fromStdString(Caption), Flags);
  int Result = Box->exec();
  delete Box.data();
  return Result == QDialog::Accepted ? IDOK : IDCANCEL;
}

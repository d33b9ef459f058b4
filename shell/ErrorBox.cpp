#include "ErrorBox.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <algorithm>

std::string ErrorBoxText(const std::string& Message) {
  std::string Text = Message;
  if (!Text.empty() && Text.back() != '.') Text += '.';
  return Text +
         "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

namespace {

QStyle::StandardPixmap IconOf(int Flags) {
  switch (Flags & 0xF0) {
    case MB_ICONERROR:
      return QStyle::SP_MessageBoxCritical;
    case MB_ICONQUESTION:
      return QStyle::SP_MessageBoxQuestion;
    case MB_ICONWARNING:
      return QStyle::SP_MessageBoxWarning;
    case MB_ICONINFORMATION:
      return QStyle::SP_MessageBoxInformation;
    default:
      return QStyle::SP_CustomBase;  // none
  }
}

// Text in which a run of characters too wide for Width may break between any
// two of its characters (a zero-width space goes between them); a label
// breaks lines only between words.
QString Breakable(const QString& Text, const QFontMetrics& Metrics, int Width) {
  QString Result;
  Result.reserve(Text.size());
  qsizetype Start = 0;
  for (qsizetype I = 0; I <= Text.size(); ++I) {
    if (I < Text.size() && !Text[I].isSpace()) continue;
    const QString Run = Text.mid(Start, I - Start);
    if (Metrics.horizontalAdvance(Run) <= Width) {
      Result += Run;
    } else {
      QTextBoundaryFinder Characters(QTextBoundaryFinder::Grapheme, Run);
      qsizetype From = 0;
      for (qsizetype To = Characters.toNextBoundary(); To != -1; To = Characters.toNextBoundary()) {
        if (From > 0) Result += QChar(0x200B);
        Result += QStringView(Run).mid(From, To - From);
        From = To;
      }
    }
    if (I < Text.size()) Result += Text[I];
    Start = I + 1;
  }
  return Result;
}

// The box's text. The box gives it its size; asked for its smallest or
// its preferred size, a word-wrapped label lays its text out one character
// to a line, which for a field of a megabyte takes minutes.
class TBoxText : public QLabel {
 public:
  QSize sizeHint() const override { return size(); }
  QSize minimumSizeHint() const override { return size(); }
};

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
    QStyle::StandardPixmap Icon = IconOf(Flags);
    if (Icon != QStyle::SP_CustomBase) {
      auto* IconLabel = new QLabel(this);
      IconLabel->setObjectName("Icon");
      int Size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
      IconLabel->setPixmap(style()->standardIcon(Icon, nullptr, this).pixmap(Size, Size));
      IconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
      Top->addWidget(IconLabel, 0, Qt::AlignTop);
    }
    // The text has room for half the screen's width and height: longer
    // lines wrap, a taller text scrolls, and the box with its buttons stays
    // on the screen whatever a field held.
    const QScreen* Screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen();
    const QSize Room = Screen ? Screen->availableGeometry().size() / 2 : QSize(640, 480);

    auto* TextLabel = new TBoxText;
    TextLabel->setObjectName("Text");
    // Never markup: a field's text in the message shows as typed.
    TextLabel->setTextFormat(Qt::PlainText);
    TextLabel->setWordWrap(true);
    TextLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The text breaks its lines with lone carriage returns, which a label
    // does not take for line breaks.
    QString Shown = Text;
    Shown.replace(QChar(u'\r'), QChar(u'\n'));
    const QFontMetrics Metrics = TextLabel->fontMetrics();
    TextLabel->setText(Breakable(Shown, Metrics, Room.width()));
    int Width = 0;
    for (const QString& Line : Shown.split(u'\n'))
      Width = std::max(Width, Metrics.horizontalAdvance(Line) + 1);
    Width = std::min(Width, Room.width());
    const int Height = TextLabel->heightForWidth(Width);
    TextLabel->resize(Width, Height);

    auto* TextArea = new QScrollArea(this);
    TextArea->setObjectName("TextArea");
    TextArea->setFrameShape(QFrame::NoFrame);
    TextArea->setFocusPolicy(Qt::NoFocus);
    TextArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextArea->setWidget(TextLabel);
    const bool Scrolls = Height > Room.height();
    TextArea->setVerticalScrollBarPolicy(Scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    TextArea->setFixedSize(
        Width + (Scrolls ? TextArea->verticalScrollBar()->sizeHint().width() : 0),
        std::min(Height, Room.height()));
    Top->addWidget(TextArea, 1);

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

    auto* Box = new QVBoxLayout(this);
    Box->setSizeConstraint(QLayout::SetFixedSize);
    Box->addLayout(Top);
    Box->addSpacing(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this));
    Box->addLayout(Buttons);
  }
};

}  // namespace

int ShowMessageBox(QWidget* Parent, const std::string& Text, const std::string& Caption,
                   int Flags) {
  // On the heap, watched: the box must not be deleted twice should its
  // parent go while it is up.
  QPointer<TPromptDialog> Box = new TPromptDialog(Parent, QString::fromStdString(Text),
                                                  QString::fromStdString(Caption), Flags);
  int Result = Box->exec();
  delete Box.data();
  if ((Flags & 0x0F) == MB_OK) return IDOK;
  return Result == QDialog::Accepted ? IDOK : IDCANCEL;
}

// SPDX-License-Identifier: MIT
// Hostile field texts: a megabyte of text, bytes that are not UTF-8,
// control characters and markup. The Enter command reads each like any
// other text, the error box shows the failure's message exactly as it
// stands, and after OK the window still holds everything it held.
// (How fast the box comes for the megabyte is measured in
// bench/hostile/, not here.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "Application.h"
#include "Controls.h"
#include "ErrorBox.h"
#include "MainWindowTest.h"
#include "NumberText.h"
#include "QtTestMain.h"
#include "Unit1.h"

namespace {

// What the error box showed before it was answered.
struct Box {
  QString Caption;
  QString Text;  // as shown, line by line
};

// The box's text as the user reads it: the message, an empty line and the
// two instructions, each carriage return a line break.
QString Expected(const std::string& Message) {
  return QString::fromStdString(ErrorBoxText(Message)).replace(QChar(u'\r'), QChar(u'\n'));
}

// The same text without its line breaks: the box breaks a line too long
// for it into more.
QString Joined(QString Text) { return Text.remove(u'\n'); }

class HostileInput : public TMainWindowTest {
 protected:
  void SetUp() override {
    TMainWindowTest::SetUp();
    // The failures come to the error box, as in the program.
    Application->OnException = nullptr;
  }

  // Fills the fields, clicks "Enter" and, if the error box comes, notes what
  // it shows and answers it with OK.
  std::optional<Box> Enter(const QString& M, const QString& K, const QString& P, const QString& Q) {
    std::optional<Box> Seen;
    QTimer Watch;
    Watch.setInterval(1);
    QObject::connect(&Watch, &QTimer::timeout, [&] {
      QWidget* Modal = QApplication::activeModalWidget();
      if (!Modal || Seen) return;
      auto* Text = Modal->findChild<QPlainTextEdit*>("Text");
      auto* Ok = Modal->findChild<QPushButton*>("OK");
      if (!Text || !Ok) return;
      Seen = Box{Modal->windowTitle(),
                 Text->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n')};
      Ok->click();
    });
    Watch.start();
    TypeAndEnter(F(), M, K, P, Q);
    Watch.stop();
    return Seen;
  }
};

const std::string Megabyte(1 << 20, '7');

TEST_F(HostileInput, TextThatIsNotANumberComesBackLiterallyInTheBox) {
  const struct {
    const char* Name;
    QString Field;      // what Edit1 holds
    std::string Bytes;  // the field's text as the command reads it
  } Cases[] = {
      {"a megabyte of digits", QString::fromStdString(Megabyte), Megabyte},
      {"a megabyte of letters", QString(1 << 20, u'x'), std::string(1 << 20, 'x')},
      // Bytes that are not UTF-8 reach a field only as replacement characters.
      {"bytes that are not UTF-8",
       QString::fromUtf8("1\xff\xfe"
                         "2"),
       "1\xEF\xBF\xBD\xEF\xBF\xBD"
       "2"},
      // Qt writes a lone surrogate half as "?".
      {"a lone surrogate", QString(u'5') + QChar(0xD800), "5?"},
      {"a zero byte inside",
       QString::fromUtf8("1\0"
                         "2",
                         3),
       std::string("1\0"
                   "2",
                   3)},
      {"control characters", QString::fromUtf8("\x01\x02\x1b[31m9\x7f"), "\x01\x02\x1b[31m9\x7f"},
      {"a tab inside", QString::fromUtf8("1\t2"), "1\t2"},
      {"markup", QString::fromUtf8("<b>1</b>"), "<b>1</b>"},
      {"an image tag", QString::fromUtf8("<img src=\"x\">"), "<img src=\"x\">"},
      {"an entity", QString::fromUtf8("&amp;1"), "&amp;1"},
      {"an access key mark", QString::fromUtf8("&OK"), "&OK"},
      {"a format directive", QString::fromUtf8("%s%n%x"), "%s%n%x"},
      {"right-to-left override",
       QString::fromUtf8("\u202E"
                         "123"),
       "\u202E"
       "123"},
      {"non-breaking spaces around",
       QString::fromUtf8("\u00A0"
                         "1\u00A0"),
       "\u00A0"
       "1\u00A0"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::optional<Box> Seen = Enter(C.Field, "1", "2", "3");
    ASSERT_TRUE(Seen);
    const std::string Message = "\"" + C.Bytes + "\" is an invalid float";
    EXPECT_EQ(Seen->Caption, QString::fromStdString(Application->ExeTitle()));
    EXPECT_TRUE(Joined(Seen->Text) == Joined(Expected(Message)));
    EXPECT_TRUE(Seen->Text.endsWith(Expected("").mid(1)));
    // The field keeps every character; nothing else was touched.
    EXPECT_TRUE(F().Edit1->text() == C.Field);
    EXPECT_EQ(F().Edit1->Text(), C.Bytes);
    EXPECT_EQ(F().Label5->Caption(), "Label5");
    EXPECT_EQ(F().Label6->Caption(), "Label5");
  }
}

TEST_F(HostileInput, BlanksAndControlCharactersAroundANumberAreTrimmed) {
  const struct {
    const char* Name;
    QString Field;
  } Cases[] = {
      {"a megabyte of blanks", QString(1 << 19, u' ') + u'2' + QString(1 << 19, u' ')},
      {"zero bytes", QString::fromUtf8("\0\0"
                                       "2\0",
                                       4)},
      {"line breaks and tabs", QString::fromUtf8("\r\n\t2\n\r")},
      {"escape and bell", QString::fromUtf8("\x1b\x07"
                                            "2\x1f")},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_FALSE(Enter(C.Field, "1", "1", "3"));
    EXPECT_EQ(F().Label5->Caption(), "Угол между прямыми(рад): 0.32175055439664");
    EXPECT_EQ(F().Label6->Caption(),
              "Прямые не являютcя параллельными. Точка пересечения прямых: (2;5)");
    EXPECT_TRUE(F().Edit1->text() == C.Field);
  }
}

TEST_F(HostileInput, AMegabyteInALaterFieldKeepsWhatTheEarlierStepsDid) {
  ASSERT_FALSE(Enter("2", "1", "1", "3"));
  const QImage Before = F().grab().toImage();
  std::optional<Box> Seen =
      Enter("0.5", "2", QString::fromStdString(Megabyte), QString::fromUtf8("<i>4</i>"));
  ASSERT_TRUE(Seen);
  EXPECT_TRUE(Joined(Seen->Text) == Joined(Expected("\"" + Megabyte + "\" is an invalid float")));
  // The failure came at the third field: the results and the drawing stay.
  EXPECT_EQ(F().Label5->Caption(), "Угол между прямыми(рад): 0.32175055439664");
  EXPECT_EQ(F().Edit1->Text(), "0.5");
  EXPECT_EQ(F().Edit3->Text(), Megabyte);
  EXPECT_EQ(F().Edit4->Text(), "<i>4</i>");
  // Offscreen, no window manager gives the window back its activation.
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  F().Button1->setFocus();
  F().Edit1->setText("2");
  F().Edit2->setText("1");
  F().Edit3->setText("1");
  F().Edit4->setText("3");
  EXPECT_TRUE(F().grab().toImage() == Before);
}

}  // namespace

int main(int argc, char** argv) { return RunMainWindowTests(argc, argv); }

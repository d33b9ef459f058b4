// SPDX-License-Identifier: MIT
// Shared by the tests of the failure reporting: answering the error box
// the way a user would, from a timer that waits for the modal box to come
// up, and reading the debug log back.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Application.h"
#include "ErrorBox.h"

inline const std::string Instructions =
    "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";

// ---------------------------------------------------------------------------
// Answering the box

using TAnswer = std::function<void(QDialog* Box)>;

// Watches for modal boxes while it lives and answers the first with Answer;
// any later box is counted and cancelled, so that a test never hangs on one.
class TBoxWatcher {
 public:
  explicit TBoxWatcher(TAnswer Answer) : Answer_(std::move(Answer)) {
    QObject::connect(&Timer_, &QTimer::timeout, [this] { Look(); });
    Timer_.start(5);
  }
  int Shown() const { return Shown_; }

 private:
  void Look() {
    auto* Box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!Box || !Box->isVisible() || !Box->isActiveWindow() || Box == Last_) return;
    Last_ = Box;
    if (++Shown_ == 1)
      Answer_(Box);
    else
      Box->reject();
  }

  TAnswer Answer_;
  QTimer Timer_;
  QPointer<QDialog> Last_;
  int Shown_ = 0;
};

inline QPushButton* Button(QDialog* Box, const char* Name) {
  return Box->findChild<QPushButton*>(QString::fromLatin1(Name));
}
inline QPlainTextEdit* TextOf(QDialog* Box) {
  return Box->findChild<QPlainTextEdit*>(QStringLiteral("Text"));
}
// The box's text as shown, line by line.
inline QString ShownText(QDialog* Box) {
  return TextOf(Box)->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Ways of answering, and the answer each gives.
struct TAnswerCase {
  const char* Name;
  TAnswer Act;
  int Answer;
};

inline const std::vector<TAnswerCase>& AnswerCases() {
  static const std::vector<TAnswerCase> Cases = {
      {"click OK", [](QDialog* B) { Button(B, "OK")->click(); }, IDOK},
      {"Enter (OK is the default)", [](QDialog* B) { QTest::keyClick(B, Qt::Key_Return); }, IDOK},
      {"Alt+O", [](QDialog* B) { QTest::keyClick(B->windowHandle(), Qt::Key_O, Qt::AltModifier); },
       IDOK},
      {"click Cancel", [](QDialog* B) { Button(B, "Cancel")->click(); }, IDCANCEL},
      {"Escape", [](QDialog* B) { QTest::keyClick(B, Qt::Key_Escape); }, IDCANCEL},
      {"close box", [](QDialog* B) { B->close(); }, IDCANCEL},
      {"Tab to Cancel, Space",
       [](QDialog* B) {
         QTest::keyClick(B, Qt::Key_Tab);
         QTest::keyClick(B->focusWidget(), Qt::Key_Space);
       },
       IDCANCEL},
  };
  return Cases;
}

// ---------------------------------------------------------------------------
// The debug log

inline std::string ReadFile(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The log's lines, each checked for its CR LF end.
inline std::vector<std::string> LogLines(const std::string& FileName) {
  std::string All = ReadFile(FileName);
  std::vector<std::string> Lines;
  std::string::size_type Start = 0;
  for (std::string::size_type End; (End = All.find("\r\n", Start)) != std::string::npos;
       Start = End + 2)
    Lines.push_back(All.substr(Start, End - Start));
  EXPECT_EQ(Start, All.size()) << "the log does not end with CR LF";
  for (const std::string& Line : Lines)
    EXPECT_EQ(Line.find_first_of("\r\n"), std::string::npos) << "a lone line break in: " << Line;
  return Lines;
}

// A stack trace line: "  $", 16 upper-case hexadecimal digits, and where
// the address is known, a space and what is known of it.
inline bool IsAddressLine(const std::string& Line) {
  return Line.size() >= 19 && Line.starts_with("  $") &&
         Line.find_first_not_of("0123456789ABCDEF", 3) >= 19 &&
         (Line.size() == 19 || Line[19] == ' ');
}

// The lines of one report: the heading, "  Stack trace:" and at least one
// address line; returns the index after it.
inline std::size_t ExpectReport(const std::vector<std::string>& Lines, std::size_t At,
                                const std::string& Heading) {
  if (At + 2 >= Lines.size()) {
    ADD_FAILURE() << "no report \"" << Heading << "\" at line " << At;
    return Lines.size();
  }
  EXPECT_EQ(Lines[At], Heading);
  EXPECT_EQ(Lines[At + 1], "  Stack trace:");
  std::size_t I = At + 2;
  EXPECT_TRUE(IsAddressLine(Lines[I])) << Lines[I];
  while (I < Lines.size() && IsAddressLine(Lines[I])) ++I;
  return I;
}

class TempFolder {
 public:
  TempFolder() {
    char Template[] = "/tmp/failuresXXXXXX";
    Path_ = mkdtemp(Template);
  }
  ~TempFolder() { std::filesystem::remove_all(Path_); }
  std::string operator/(const std::string& Name) const { return Path_ + "/" + Name; }
  const std::string& Path() const { return Path_; }

 private:
  std::string Path_;
};

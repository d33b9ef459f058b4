// SPDX-License-Identifier: MIT
// The debug log: which file it is, and how it is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "DebugLog.h"
#include "FailureTestSupport.h"
#include "QtTestMain.h"

namespace {

TEST(DebugLogFileName, TheLastArgumentElseTheVariableNamedAfterTheProgramFile) {
  const std::string Here = std::filesystem::current_path().string();
  struct {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* ProgramFile;
    std::map<std::string, std::string> Environment;
    std::string FileName;
  } Cases[] = {
      {"argument", {"lines", "--debug-log=/tmp/a.log"}, "/usr/bin/lines", {}, "/tmp/a.log"},
      {"the last argument",
       {"lines", "--debug-log=/tmp/a.log", "-style=fusion", "--debug-log=/tmp/b.log"},
       "/usr/bin/lines",
       {},
       "/tmp/b.log"},
      {"argument before the variable",
       {"lines", "--debug-log=/tmp/a.log"},
       "/usr/bin/lines",
       {{"lines_debuglog", "/tmp/e.log"}},
       "/tmp/a.log"},
      {"variable", {"lines"}, "/usr/bin/lines", {{"lines_debuglog", "/tmp/e.log"}}, "/tmp/e.log"},
      {"variable without the last extension",
       {"plot.old.exe"},
       "/home/u/plot.old.exe",
       {{"plot.old_debuglog", "/tmp/p.log"}, {"plot.old.exe_debuglog", "/tmp/x.log"}},
       "/tmp/p.log"},
      {"another program's variable",
       {"lines"},
       "/usr/bin/lines",
       {{"plot_debuglog", "/tmp/e.log"}},
       ""},
      {"made a full path",
       {"lines", "--debug-log=sub/../l.log"},
       "/usr/bin/lines",
       {},
       Here + "/l.log"},
      {"relative variable",
       {"lines"},
       "/usr/bin/lines",
       {{"lines_debuglog", "e.log"}},
       Here + "/e.log"},
      {"the program's own name is no argument",
       {"--debug-log=/tmp/a.log"},
       "/usr/bin/lines",
       {},
       ""},
      {"not quite the option",
       {"lines", "--debug-log", "-debug-log=/tmp/a.log"},
       "/usr/bin/lines",
       {},
       ""},
      {"nothing", {"lines"}, "/usr/bin/lines", {}, ""},
  };
  for (const auto& C : Cases) {
    auto GetEnvironment = [&](const char* Variable) -> const char* {
      auto Found = C.Environment.find(Variable);
      return Found == C.Environment.end() ? nullptr : Found->second.c_str();
    };
    EXPECT_EQ(DebugLogFileName(C.Arguments, C.ProgramFile, GetEnvironment), C.FileName) << C.Name;
  }
}

TEST(DebugLog, AppendsCrLfLinesToAnExistingFileOrCreatesIt) {
  TempFolder Folder;
  {
    std::ofstream Existing(Folder / "old.log", std::ios::binary);
    Existing << "earlier\r\n";
  }
  std::vector<void*> Addresses = {reinterpret_cast<void*>(0x1234abcdULL),
                                  reinterpret_cast<void*>(0x7f00deadbeef0001ULL)};
  const std::string Written =
      "TApplication.HandleException x\r\n  Stack trace:\r\n  $000000001234ABCD\r\n"
      "  $7F00DEADBEEF0001\r\n";
  for (const char* File : {"old.log", "new.log"}) {
    ASSERT_TRUE(OpenDebugLog(Folder / File)) << File;
    DebugLn("TApplication.HandleException x");
    DebugStackTrace(Addresses);
    CloseDebugLog();
  }
  EXPECT_EQ(ReadFile(Folder / "old.log"), "earlier\r\n" + Written);
  EXPECT_EQ(ReadFile(Folder / "new.log"), Written);
}

TEST(DebugLog, IsAbsentWhenTheFolderIsMissingOrTheFileCannotBeOpened) {
  TempFolder Folder;
  std::filesystem::create_directory(Folder / "a-folder");
  for (const std::string& File :
       {Folder / "missing/debug.log", Folder / "a-folder", std::string()}) {
    EXPECT_FALSE(OpenDebugLog(File)) << File;
    EXPECT_FALSE(DebugLogIsOpen()) << File;
    DebugLn("dropped");  // without a log, lines are dropped
  }
  EXPECT_FALSE(std::filesystem::exists(Folder / "missing"));
}

}  // namespace

int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  return RUN_ALL_TESTS();
}

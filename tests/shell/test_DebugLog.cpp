// SPDX-License-Identifier: MIT
// The debug log: which file it is, how it is opened and written, and how a
// report shows a message and a stack trace.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>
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
    DebugReport("TApplication.HandleException x", Addresses);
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
    DebugReport("dropped", {});  // without a log, reports are dropped
  }
  EXPECT_FALSE(std::filesystem::exists(Folder / "missing"));
}

// A symbolic link to a file appends to it; one that leads nowhere makes no
// file at its end (another user's link in a shared folder could otherwise
// have the program make any file it may).
TEST(DebugLog, ThroughALinkAnExistingFileIsAppendedToButNoneIsMade) {
  TempFolder Folder;
  {
    std::ofstream Existing(Folder / "target.log", std::ios::binary);
    Existing << "earlier\r\n";
  }
  ASSERT_EQ(symlink((Folder / "target.log").c_str(), (Folder / "to-target").c_str()), 0);
  ASSERT_EQ(symlink((Folder / "nowhere.log").c_str(), (Folder / "to-nowhere").c_str()), 0);
  ASSERT_TRUE(OpenDebugLog(Folder / "to-target"));
  DebugReport("through the link", {});
  CloseDebugLog();
  EXPECT_EQ(ReadFile(Folder / "target.log"), "earlier\r\nthrough the link\r\n  Stack trace:\r\n");

  EXPECT_FALSE(OpenDebugLog(Folder / "to-nowhere"));
  EXPECT_FALSE(DebugLogIsOpen());
  EXPECT_FALSE(std::filesystem::exists(Folder / "nowhere.log"));
}

// A FIFO is a log only while something reads it; without a reader the open
// fails at once instead of waiting for one.
TEST(DebugLog, OpensAFifoAtOnceOrNotAtAll) {
  TempFolder Folder;
  const std::string Fifo = Folder / "fifo";
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);

  auto Opened = std::async(std::launch::async, [&] { return OpenDebugLog(Fifo); });
  if (Opened.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
    ADD_FAILURE() << "the open waits for a reader";
    const int Reader = open(Fifo.c_str(), O_RDONLY | O_NONBLOCK);  // lets it go
    Opened.get();
    CloseDebugLog();
    close(Reader);
    return;
  }
  EXPECT_FALSE(Opened.get());
  EXPECT_FALSE(DebugLogIsOpen());

  const int Reader = open(Fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(Reader, 0);
  ASSERT_TRUE(OpenDebugLog(Fifo));
  DebugReport("heard", {});
  char Heard[64] = {};
  EXPECT_EQ(read(Reader, Heard, sizeof Heard), 23);
  EXPECT_STREQ(Heard, "heard\r\n  Stack trace:\r\n");
  CloseDebugLog();
  close(Reader);
}

// A write that fails is dropped: the reader of a pipe has gone (SIGPIPE
// would end the program), or the pipe is full (the write would wait).
TEST(DebugLog, AWriteThatFailsIsDroppedAndNothingWaitsOrDies) {
  int Pipe[2];
  ASSERT_EQ(pipe(Pipe), 0);
  ASSERT_TRUE(OpenDebugLog("/proc/self/fd/" + std::to_string(Pipe[1])));
  close(Pipe[1]);
  // Full: nobody reads.
  const std::string Long(3000, 'x');
  auto Filled = std::async(std::launch::async, [&] {
    for (int I = 0; I < 100; ++I) DebugReport(Long, {});
  });
  EXPECT_EQ(Filled.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "a write waits for the reader";
  if (Filled.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    close(Pipe[0]);  // lets it go
    Filled.get();
    CloseDebugLog();
    return;
  }
  // Gone: the reader closes.
  close(Pipe[0]);
  DebugReport("TApplication.HandleException Division by zero", {reinterpret_cast<void*>(16)});
  CloseDebugLog();
  // Still here, with no SIGPIPE left waiting and the signal mask as it was.
  sigset_t Pending, Blocked;
  sigpending(&Pending);
  EXPECT_EQ(sigismember(&Pending, SIGPIPE), 0);
  pthread_sigmask(SIG_BLOCK, nullptr, &Blocked);
  EXPECT_EQ(sigismember(&Blocked, SIGPIPE), 0);
}

// Everything a pipe holds now, without waiting.
std::string Drain(int Reader) {
  std::string All;
  char Chunk[65536];
  for (ssize_t Got; (Got = read(Reader, Chunk, sizeof Chunk)) > 0;) All.append(Chunk, Got);
  return All;
}

// A report longer than the pipe's free room, then a small one: the pipe
// takes what it can, the rest waits, and both arrive whole and in order as
// the reader makes room, the last of them as the log closes.
TEST(DebugLog, ReportsThatFindThePipeFullArriveWholeAndInOrder) {
  int Pipe[2];
  ASSERT_EQ(pipe2(Pipe, O_NONBLOCK), 0);
  ASSERT_TRUE(OpenDebugLog("/proc/self/fd/" + std::to_string(Pipe[1])));
  close(Pipe[1]);
  const std::string Long = "TApplication.HandleException \"" + std::string(200000, '7') + "x\"";
  const std::vector<void*> Trace(30, reinterpret_cast<void*>(0x1234));
  DebugReport(Long, Trace);
  DebugReport("small", {});
  EXPECT_TRUE(DebugLogHolds());

  std::string Log = Drain(Pipe[0]);
  EXPECT_EQ(Log.size(), 65536u);  // all the pipe had room for
  for (int Round = 0; Round < 10 && DebugLogHolds(); ++Round) {
    WriteHeldReports();
    Log += Drain(Pipe[0]);
  }
  // The last part only as the log closes, with the reader still reading.
  DebugReport("at the end", {});
  auto Rest = std::async(std::launch::async, [&] {
    std::string Read;
    pollfd Data{Pipe[0], POLLIN, 0};
    while (poll(&Data, 1, 20000) > 0 && !(Data.revents & POLLHUP)) Read += Drain(Pipe[0]);
    return Read + Drain(Pipe[0]);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a slow reader
  CloseDebugLog();
  Log += Rest.get();
  close(Pipe[0]);

  std::string Expected = Long + "\r\n  Stack trace:\r\n";
  for (int I = 0; I < 30; ++I) Expected += "  $0000000000001234\r\n";
  Expected += "small\r\n  Stack trace:\r\nat the end\r\n  Stack trace:\r\n";
  EXPECT_EQ(Log.size(), Expected.size());
  EXPECT_TRUE(Log == Expected);
}

// A reader that never reads: reports wait up to a bound, whole ones past it
// are dropped, and once the reader reads, one line tells how many.
TEST(DebugLog, PastTheBoundWholeReportsAreDroppedAndCounted) {
  int Pipe[2];
  ASSERT_EQ(pipe2(Pipe, O_NONBLOCK), 0);
  ASSERT_TRUE(OpenDebugLog("/proc/self/fd/" + std::to_string(Pipe[1])));
  close(Pipe[1]);
  constexpr int Reports = 15;
  for (int I = 0; I < Reports; ++I)
    DebugReport("TApplication.HandleException " + std::to_string(I) + std::string(100000, '.'), {});
  std::string Log;
  for (int Round = 0; Round < 100 && DebugLogHolds(); ++Round) {
    Log += Drain(Pipe[0]);
    WriteHeldReports();
  }
  Log += Drain(Pipe[0]);
  DebugReport("after", {});
  Log += Drain(Pipe[0]);
  CloseDebugLog();
  close(Pipe[0]);

  // The reports in order, each whole, then the count, then the next report.
  std::vector<std::string> Lines;
  std::size_t At = 0;
  for (std::size_t End; (End = Log.find("\r\n", At)) != std::string::npos; At = End + 2)
    Lines.push_back(Log.substr(At, End - At));
  EXPECT_EQ(At, Log.size()) << "the log ends in the middle of a line";
  ASSERT_GE(Lines.size(), 4u);
  int Kept = 0;
  while (2 * Kept < int(Lines.size()) && Lines[2 * Kept].starts_with("TApplication")) {
    EXPECT_EQ(Lines[2 * Kept],
              "TApplication.HandleException " + std::to_string(Kept) + std::string(100000, '.'));
    EXPECT_EQ(Lines[2 * Kept + 1], "  Stack trace:");
    ++Kept;
  }
  // As many as 1 MiB holds, the pipe's part of the first counted in.
  EXPECT_EQ(Kept, 10);
  ASSERT_EQ(Lines.size(), std::size_t(2 * Kept + 3));
  EXPECT_EQ(Lines[2 * Kept], "Debug log: " + std::to_string(Reports - Kept) +
                                 " reports were dropped while the log was full");
  EXPECT_EQ(Lines[2 * Kept + 1], "after");
  EXPECT_EQ(Lines[2 * Kept + 2], "  Stack trace:");
}

std::string Report(const std::string& Heading) { return Heading + "\r\n  Stack trace:\r\n"; }

// A disk that fills up: the file takes six reports whole, then a part of
// the seventh or nothing. The part is taken out again, the reports after it
// are dropped, and once there is room the count comes on a line of its own,
// then the next report. The limit of a file's size stands in for the disk:
// past it a write raises SIGXFSZ, which must not end the program either.
TEST(DebugLog, AFullDiskLeavesWholeReportsAndTheCountOnALineOfItsOwn) {
  const std::string Heading = "TApplication.HandleException " + std::string(2500, 'x');
  const std::size_t Size = Report(Heading).size();
  struct {
    const char* Name;
    rlim_t Limit;
  } Cases[] = {{"room for a part of the seventh", 6 * Size + 226},
               {"room for exactly six", 6 * Size}};
  for (const auto& C : Cases) {
    TempFolder Folder;
    const std::string Log = Folder / "full.log";
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      rlimit Room{};
      getrlimit(RLIMIT_FSIZE, &Room);
      const rlim_t Unlimited = Room.rlim_cur;
      Room.rlim_cur = C.Limit;
      if (setrlimit(RLIMIT_FSIZE, &Room) != 0 || !OpenDebugLog(Log)) _exit(3);
      for (int I = 0; I < 12; ++I) DebugReport(Heading, {});
      Room.rlim_cur = Unlimited;  // room made
      if (setrlimit(RLIMIT_FSIZE, &Room) != 0) _exit(3);
      DebugReport("after", {});
      CloseDebugLog();
      _exit(0);
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0)
        << C.Name << ": ended with status " << Status;
    std::string Expected;
    for (int I = 0; I < 6; ++I) Expected += Report(Heading);
    Expected += "Debug log: 6 reports were dropped while the log was full\r\n" + Report("after");
    const std::string Got = ReadFile(Log);
    EXPECT_TRUE(Got == Expected) << C.Name << ": " << Got.size() << " bytes, expected "
                                 << Expected.size() << "; the end: " << Got.substr(6 * Size);
  }
}

// A write that takes a part of a report and what then happens, as
// ReplaceDebugLogWrite makes it.
struct {
  std::size_t Part = 0;    // the first write takes this much
  std::string OtherFile;   // then another program appends to this file
  bool ThenFails = false;  // or the next write fails
  int Calls = 0;
} Cut;

ssize_t CuttingWrite(int File, const void* Data, std::size_t Length) {
  if (++Cut.Calls == 1) {
    const ssize_t Written = write(File, Data, std::min(Length, Cut.Part));
    if (!Cut.OtherFile.empty()) {
      std::ofstream Other(Cut.OtherFile, std::ios::binary | std::ios::app);
      Other << "other program\r\n";
    }
    return Written;
  }
  if (Cut.Calls == 2 && Cut.ThenFails) {
    errno = EIO;
    return -1;
  }
  return write(File, Data, Length);
}

// A part that another program's report already follows cannot be cut off
// without that report: it becomes a blank line of its own. On a stream that
// fails after a part, the part stays, and the count begins a new line.
TEST(DebugLog, APartLeftInTheLogNeverRunsIntoTheNextLine) {
  const std::string First = "TApplication.HandleException " + std::string(300, 'y');
  const std::string Count = "Debug log: 1 report was dropped while the log was full\r\n";
  {
    TempFolder Folder;
    const std::string Log = Folder / "shared.log";
    Cut = {};
    Cut.Part = 100;
    Cut.OtherFile = Log;
    ASSERT_TRUE(OpenDebugLog(Log));
    const TDebugLogWrite Before = ReplaceDebugLogWrite(CuttingWrite);
    DebugReport(First, {});
    DebugReport("after", {});
    ReplaceDebugLogWrite(Before);
    CloseDebugLog();
    EXPECT_EQ(ReadFile(Log),
              std::string(98, ' ') + "\r\nother program\r\n" + Count + Report("after"));
  }
  {
    int Pipe[2];
    ASSERT_EQ(pipe2(Pipe, O_NONBLOCK), 0);
    ASSERT_TRUE(OpenDebugLog("/proc/self/fd/" + std::to_string(Pipe[1])));
    close(Pipe[1]);
    Cut = {};
    Cut.Part = 100;
    Cut.ThenFails = true;
    const TDebugLogWrite Before = ReplaceDebugLogWrite(CuttingWrite);
    DebugReport(First, {});
    DebugReport("after", {});
    ReplaceDebugLogWrite(Before);
    CloseDebugLog();
    EXPECT_EQ(Drain(Pipe[0]), Report(First).substr(0, 100) + "\r\n" + Count + Report("after"));
    close(Pipe[0]);
  }
}

// One report larger than the bound of what may wait: a pipe that is not
// read gets none of it, and the count comes once the reader reads; a file
// takes it whole, as nothing waits for a file.
TEST(DebugLog, AReportLargerThanTheBoundNeverWaitsInThePipe) {
  const std::string Huge = "TApplication.HandleException " + std::string(2 << 20, '9');
  int Pipe[2];
  ASSERT_EQ(pipe2(Pipe, O_NONBLOCK), 0);
  ASSERT_TRUE(OpenDebugLog("/proc/self/fd/" + std::to_string(Pipe[1])));
  close(Pipe[1]);
  DebugReport(Huge, {});
  EXPECT_FALSE(DebugLogHolds());
  EXPECT_EQ(Drain(Pipe[0]), "");
  DebugReport("after", {});
  EXPECT_EQ(Drain(Pipe[0]),
            "Debug log: 1 report was dropped while the log was full\r\n" + Report("after"));
  CloseDebugLog();
  close(Pipe[0]);

  TempFolder Folder;
  ASSERT_TRUE(OpenDebugLog(Folder / "huge.log"));
  DebugReport(Huge, {});
  CloseDebugLog();
  EXPECT_TRUE(ReadFile(Folder / "huge.log") == Report(Huge));
}

// Processes appending to one log at the same time: every report stays in
// one piece, its heading followed by its own trace.
TEST(DebugLog, ProgramsSharingALogNeverMixTheirReports) {
  TempFolder Folder;
  const std::string Log = Folder / "shared.log";
  constexpr int Writers = 4, Reports = 150, Addresses = 40;
  std::vector<pid_t> Children;
  for (int Writer = 0; Writer < Writers; ++Writer) {
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      if (!OpenDebugLog(Log)) _exit(1);
      // Each writer's addresses carry its number, so that a mixed trace shows.
      const std::vector<void*> Trace(Addresses, reinterpret_cast<void*>(0x1000 + Writer));
      const std::string Heading =
          "TApplication.HandleException " + std::string(2000, char('a' + Writer));
      for (int I = 0; I < Reports; ++I) DebugReport(Heading, Trace);
      _exit(0);
    }
    Children.push_back(Child);
  }
  for (pid_t Child : Children) {
    int Status = 0;
    waitpid(Child, &Status, 0);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  }
  const std::vector<std::string> Lines = LogLines(Log);
  ASSERT_EQ(Lines.size(), std::size_t{Writers * Reports * (Addresses + 2)});
  int Seen[Writers] = {};
  for (std::size_t At = 0; At < Lines.size(); At += Addresses + 2) {
    const int Writer = Lines[At].back() - 'a';
    ASSERT_TRUE(Writer >= 0 && Writer < Writers)
        << "line " << At << ": " << Lines[At].substr(0, 40);
    ++Seen[Writer];
    EXPECT_EQ(Lines[At], "TApplication.HandleException " + std::string(2000, char('a' + Writer)));
    EXPECT_EQ(Lines[At + 1], "  Stack trace:");
    char Address[20];
    std::snprintf(Address, sizeof Address, "  $%016X", 0x1000 + Writer);
    for (int I = 0; I < Addresses; ++I) ASSERT_EQ(Lines[At + 2 + I], Address) << "line " << At;
  }
  for (int Writer = 0; Writer < Writers; ++Writer) EXPECT_EQ(Seen[Writer], Reports);
}

[[gnu::noinline]] void* ReturnAddressOfCaller() { return __builtin_return_address(0); }
[[gnu::noinline, gnu::optimize("no-reorder-blocks-and-partition")]] void* TracedRoutine() {
  void* Address = ReturnAddressOfCaller();
  asm volatile("" ::: "memory");  // not a tail call
  return Address;
}

// The address, then the file that holds it and the offset in it, then the
// routine, from the program's own symbols or a library's exported ones.
TEST(StackTraceLine, NamesTheFileTheOffsetInItAndTheRoutine) {
  void* const Address = TracedRoutine();
  Dl_info Info;
  link_map* Map = nullptr;
  ASSERT_NE(dladdr1(Address, &Info, reinterpret_cast<void**>(&Map), RTLD_DL_LINKMAP), 0);
  char Expected[80];
  std::snprintf(Expected, sizeof Expected, "  $%016" PRIXPTR " test_DebugLog+0x%" PRIxPTR " ",
                reinterpret_cast<std::uintptr_t>(Address),
                reinterpret_cast<std::uintptr_t>(Address) - Map->l_addr);
  const std::string Line = StackTraceLine(Address);
  EXPECT_TRUE(Line.starts_with(Expected)) << Line << "\nexpected " << Expected;
  EXPECT_NE(Line.find(" (anonymous namespace)::TracedRoutine()+0x"), std::string::npos) << Line;

  // One past the start of an exported routine of a library.
  const auto* InQt = reinterpret_cast<const char*>(&qVersion) + 1;
  const std::string QtLine = StackTraceLine(InQt);
  EXPECT_NE(QtLine.find(" libQt6Core.so.6+0x"), std::string::npos) << QtLine;
  EXPECT_TRUE(QtLine.ends_with(" qVersion+0x1")) << QtLine;

  // Nowhere: the address alone.
  EXPECT_EQ(StackTraceLine(reinterpret_cast<void*>(0x1234abcdULL)), "  $000000001234ABCD");
}

}  // namespace

int main(int argc, char** argv) {
  StartWidgetTests(argc, argv);
  return RUN_ALL_TESTS();
}

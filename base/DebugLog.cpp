// SPDX-License-Identifier: MIT
#include "DebugLog.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <optional>
#include <system_error>

#include "CodeLocation.h"
#include "Process.h"

namespace {

constexpr std::string_view ArgumentPrefix = "--debug-log=";

int LogFile = -1;
// A regular file takes each report whole, or, when the disk is full, a part
// that is then taken out again; nothing waits for it. Anything else (a pipe,
// a socket, a terminal) may take a part and the rest when there is room.
bool LogIsFile = false;
// A cut line that could not be taken out is in the log: what comes next
// begins a line of its own.
bool CutLine = false;
TDebugLogWrite Write = ::write;

// Reports that found the log's pipe full, in order, waiting for room; the
// first of them may be partly written already (HeldWritten bytes of it).
// Whole reports beyond HeldBound are dropped and counted in Dropped, and
// the count goes to the log, as a line of its own, once there is room.
// Each held text with the number of reports it stands for: one for a
// report, the count for the line that tells of dropped ones.
struct THeld {
  std::string Text;
  std::size_t Reports;
};
std::deque<THeld> Held;
std::size_t HeldBytes = 0, HeldWritten = 0, Dropped = 0;
constexpr std::size_t HeldBound = std::size_t{1} << 20;
std::function<void()> Holding;

void Hold(std::string Text, std::size_t Reports) {
  HeldBytes += Text.size();
  Held.push_back({std::move(Text), Reports});
}

// Queues the line that tells of the reports dropped so far, if any.
void HoldDroppedCount() {
  if (Dropped == 0) return;
  Hold(DroppedReportsLine(Dropped), Dropped);
  Dropped = 0;
}

// Every held report counts as dropped.
void DropHeld() {
  for (const THeld& Each : Held) Dropped += Each.Reports;
  Held.clear();
  HeldBytes = HeldWritten = 0;
}

// Overwrites Length bytes of the file at Start with blanks ending the line:
// the file is appended to, so the descriptor appends only for the time.
bool Blank(off_t Start, std::size_t Length) {
  const int Flags = fcntl(LogFile, F_GETFL);
  if (Flags < 0 || fcntl(LogFile, F_SETFL, Flags & ~O_APPEND) < 0) return false;
  std::string Blanks(Length, ' ');
  Blanks.replace(Length >= 2 ? Length - 2 : 0, 2, Length >= 2 ? "\r\n" : "\n");
  const bool Done = pwrite(LogFile, Blanks.data(), Length, Start) == ssize_t(Length);
  fcntl(LogFile, F_SETFL, Flags);
  return Done;
}

// The file took only the first Written bytes of a report (the disk is
// full): they are taken out again, so that the log holds reports whole or
// not at all. Where the file still ends with them, it is cut back to where
// they begin; where another program has appended after them meanwhile,
// cutting would take its report too, so they become a blank line instead.
// Where the file allows neither, the next text begins a line of its own.
void TakeOutPart(std::size_t Written) {
  // The descriptor's offset is the end of its own last write, whatever
  // other programs have appended since.
  const off_t End = lseek(LogFile, 0, SEEK_CUR);
  struct stat Now {};
  if (End >= off_t(Written) && fstat(LogFile, &Now) == 0) {
    const off_t Start = End - off_t(Written);
    if (Now.st_size == End && ftruncate(LogFile, Start) == 0) return;
    if (Now.st_size > End && Blank(Start, Written)) return;
  }
  CutLine = true;
}

// Writes the held reports as far as the log takes them without waiting.
// A pipe that is full keeps the rest; any other failed write (a pipe whose
// reader has gone, a full disk) drops every report held. A pipe whose
// reader has gone raises SIGPIPE, and a file past the limit of its size
// SIGXFSZ, either of which would end the program before its box comes up:
// they are held back for the writes and taken away again.
void WriteHeld() {
  sigset_t Signals, Before, Pending;
  sigemptyset(&Signals);
  sigaddset(&Signals, SIGPIPE);
  sigaddset(&Signals, SIGXFSZ);
  pthread_sigmask(SIG_BLOCK, &Signals, &Before);
  sigpending(&Pending);
  sigset_t Raised = Signals;
  for (int Signal : {SIGPIPE, SIGXFSZ})
    if (sigismember(&Pending, Signal) == 1) sigdelset(&Raised, Signal);

  while (!Held.empty()) {
    if (CutLine && HeldWritten == 0) {
      Held.front().Text.insert(0, "\r\n");
      HeldBytes += 2;
      CutLine = false;
    }
    const std::string& Report = Held.front().Text;
    const ssize_t Written =
        Write(LogFile, Report.data() + HeldWritten, Report.size() - HeldWritten);
    if (Written > 0 && LogIsFile && std::size_t(Written) < Report.size()) {
      TakeOutPart(std::size_t(Written));
      DropHeld();
      break;
    } else if (Written > 0) {
      HeldWritten += static_cast<std::size_t>(Written);
      if (HeldWritten == Report.size()) {
        HeldBytes -= Report.size();
        HeldWritten = 0;
        Held.pop_front();
      }
    } else if (Written < 0 && errno == EINTR) {
      continue;
    } else if (Written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      // A report cut off here is lost with the rest; it counts as dropped,
      // and its part stays in the stream, so the next text begins a line.
      if (HeldWritten > 0) CutLine = true;
      DropHeld();
      break;
    }
    // All written, some dropped before: the count follows them.
    if (Held.empty()) HoldDroppedCount();
  }

  // The signals these writes raised go unheard; those pending before stay.
  const timespec Now{};
  while (sigtimedwait(&Raised, nullptr, &Now) > 0 || errno == EINTR) {
  }
  pthread_sigmask(SIG_SETMASK, &Before, nullptr);
  if (!Held.empty() && Holding) Holding();
}

void AppendHex(std::string& To, std::uintptr_t Value) {
  char Digits[2 + 2 * sizeof Value + 1];
  std::snprintf(Digits, sizeof Digits, "0x%" PRIxPTR, Value);
  To += Digits;
}

}  // namespace

std::string DebugLogFileName(const std::vector<std::string>& Arguments, const std::string& Program,
                             const std::function<const char*(const char*)>& GetEnvironment) {
  std::optional<std::string> Named;
  for (std::size_t I = 1; I < Arguments.size(); ++I)
    if (Arguments[I].starts_with(ArgumentPrefix))
      Named = Arguments[I].substr(ArgumentPrefix.size());
  if (!Named)
    if (const char* Value = GetEnvironment((TitleFromPath(Program) + "_debuglog").c_str()))
      Named = Value;
  if (!Named || Named->empty()) return {};
  std::error_code Error;
  std::filesystem::path Full = std::filesystem::absolute(*Named, Error);
  return Error ? std::string() : Full.lexically_normal().string();
}

bool OpenDebugLog(const std::string& FileName) {
  CloseDebugLog();
  if (FileName.empty()) return false;
  std::error_code Error;
  if (!std::filesystem::is_directory(std::filesystem::path(FileName).parent_path(), Error))
    return false;
  // Without waiting: a FIFO without a reader fails at once instead of
  // holding up the start until one comes, and a full pipe later drops a
  // report instead of freezing the window. Appending, so that each report's
  // one write lands whole at the end whoever else writes to the file. A file
  // is created only where nothing is, not even a symbolic link: a link that
  // leads nowhere makes no file at its target (an existing file is appended
  // to through a link, as /dev/stdout is one). Made by another program
  // between the two opens, it is opened once more.
  constexpr int Flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  for (int Try = 0; Try < 2 && LogFile < 0; ++Try) {
    LogFile = open(FileName.c_str(), Flags);
    if (LogFile >= 0 || errno != ENOENT) break;
    LogFile = open(FileName.c_str(), Flags | O_CREAT | O_EXCL, 0666);
    if (errno != EEXIST) break;
  }
  struct stat Kind {};
  LogIsFile = LogFile >= 0 && fstat(LogFile, &Kind) == 0 && S_ISREG(Kind.st_mode);
  CutLine = false;
  return LogFile >= 0;
}

void CloseDebugLog() {
  if (LogFile >= 0) {
    // The held reports still go, as long as the reader keeps taking them:
    // the end waits for room at most a second at a time.
    while (!Held.empty()) {
      pollfd Room{LogFile, POLLOUT, 0};
      if (poll(&Room, 1, 1000) <= 0 || (Room.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
      WriteHeld();
    }
    close(LogFile);
  }
  LogFile = -1;
  Held.clear();
  HeldBytes = HeldWritten = Dropped = 0;
}

void OnDebugLogHolding(std::function<void()> Hook) { Holding = std::move(Hook); }

int DebugLogFile() { return LogFile; }

bool DebugLogHolds() { return !Held.empty(); }

void WriteHeldReports() {
  if (LogFile >= 0) WriteHeld();
}

bool DebugLogIsOpen() { return LogFile >= 0; }

void DebugReport(std::string_view Heading, const std::vector<void*>& Addresses) {
  if (LogFile < 0) return;
  std::string Report = EscapedForLog(Heading);
  Report += "\r\n  Stack trace:\r\n";
  for (void* Address : Addresses) {
    Report += StackTraceLine(Address);
    Report += "\r\n";
  }
  // Behind reports still held, past the bound: dropped whole; so is one
  // larger than the bound by itself, which a stream could take only by
  // holding it. A file takes any report at once and holds nothing.
  if (!LogIsFile && HeldBytes + Report.size() > HeldBound) {
    ++Dropped;
    return;
  }
  // The count of reports dropped before goes with this one in one write, so
  // that a file short of room takes both or neither.
  std::size_t Reports = 1;
  if (Dropped > 0) {
    Report.insert(0, DroppedReportsLine(Dropped));
    Reports += Dropped;
    Dropped = 0;
  }
  Hold(std::move(Report), Reports);
  WriteHeld();
}

TDebugLogWrite ReplaceDebugLogWrite(TDebugLogWrite Replacement) {
  const TDebugLogWrite Before = Write;
  Write = Replacement ? Replacement : ::write;
  return Before;
}

std::string StackTraceLine(const void* Address) {
  constexpr int Digits = 2 * sizeof(void*);
  char Start[4 + Digits + 1];
  std::snprintf(Start, sizeof Start, "  $%0*" PRIXPTR, Digits,
                reinterpret_cast<std::uintptr_t>(Address));
  std::string Line = Start;
  const TCodeLocation Where = LocateCode(Address);
  if (Where.Module.empty()) return Line;
  // Escaped like the heading: a file may be named anything.
  Line += ' ';
  Line += EscapedForLog(Where.Module);
  Line += '+';
  AppendHex(Line, Where.Offset);
  if (Where.Routine.empty()) return Line;
  Line += ' ';
  Line += EscapedForLog(Where.Routine);
  Line += '+';
  AppendHex(Line, Where.RoutineOffset);
  return Line;
}

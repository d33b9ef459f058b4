// SPDX-License-Identifier: MIT
#include "DebugLog.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

std::string DroppedLine(std::size_t Count) {
  return "Debug log: " + std::to_string(Count) + (Count == 1 ? " report was" : " reports were") +
         " dropped while the log was full\r\n";
}

void Hold(std::string Text, std::size_t Reports) {
  HeldBytes += Text.size();
  Held.push_back({std::move(Text), Reports});
}

// Queues the line that tells of the reports dropped so far, if any.
void HoldDroppedCount() {
  if (Dropped == 0) return;
  Hold(DroppedLine(Dropped), Dropped);
  Dropped = 0;
}

// Writes the held reports as far as the log takes them without waiting.
// A pipe that is full keeps the rest; any other failed write (a pipe whose
// reader has gone, a full disk) drops every report held. A pipe whose
// reader has gone raises SIGPIPE, which would end the program before its
// box comes up: it is held back for the writes and taken away again.
void WriteHeld() {
  sigset_t Pipe, Before, Pending;
  sigemptyset(&Pipe);
  sigaddset(&Pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &Pipe, &Before);
  sigpending(&Pending);
  const bool WasPending = sigismember(&Pending, SIGPIPE) == 1;

  bool Broken = false;
  while (!Held.empty()) {
    const std::string& Report = Held.front().Text;
    const ssize_t Written =
        write(LogFile, Report.data() + HeldWritten, Report.size() - HeldWritten);
    if (Written > 0) {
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
      Broken = Written < 0 && errno == EPIPE;
      // A report cut off here is lost with the rest; it counts as dropped.
      for (const THeld& Each : Held) Dropped += Each.Reports;
      Held.clear();
      HeldBytes = HeldWritten = 0;
      break;
    }
    // All written, some dropped before: the count follows them.
    if (Held.empty()) HoldDroppedCount();
  }

  if (Broken && !WasPending) {
    const timespec Now{};
    while (sigtimedwait(&Pipe, nullptr, &Now) < 0 && errno == EINTR) {
    }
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
  // one write lands whole at the end whoever else writes to the file.
  LogFile = open(FileName.c_str(),
                 O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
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
  // Behind reports still held, or past the bound: dropped whole.
  if (!Held.empty() && HeldBytes + Report.size() > HeldBound) {
    ++Dropped;
    return;
  }
  HoldDroppedCount();
  Hold(std::move(Report), 1);
  WriteHeld();
}

std::string EscapedForLog(std::string_view Text) {
  std::string Escaped;
  Escaped.reserve(Text.size());
  char Code[8];
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const auto Byte = static_cast<unsigned char>(Text[I]);
    // C1 controls are C2 80 to C2 9F in UTF-8; the line and paragraph
    // separators U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
    const auto Next = [&](std::size_t Ahead) {
      return I + Ahead < Text.size() ? static_cast<unsigned char>(Text[I + Ahead]) : 0u;
    };
    if (Byte == '\\') {
      Escaped += "\\\\";
    } else if (Byte == '\n') {
      Escaped += "\\n";
    } else if (Byte == '\r') {
      Escaped += "\\r";
    } else if (Byte == '\t') {
      Escaped += "\\t";
    } else if (Byte < 0x20 || Byte == 0x7F) {
      std::snprintf(Code, sizeof Code, "\\x%02X", Byte);
      Escaped += Code;
    } else if (Byte == 0xC2 && Next(1) >= 0x80 && Next(1) <= 0x9F) {
      std::snprintf(Code, sizeof Code, "\\u%04X", Next(1));
      Escaped += Code;
      I += 1;
    } else if (Byte == 0xE2 && Next(1) == 0x80 && (Next(2) == 0xA8 || Next(2) == 0xA9)) {
      std::snprintf(Code, sizeof Code, "\\u%04X", 0x2000u + (Next(2) - 0x80u));
      Escaped += Code;
      I += 2;
    } else {
      Escaped += static_cast<char>(Byte);
    }
  }
  return Escaped;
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

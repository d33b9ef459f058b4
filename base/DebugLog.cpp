// SPDX-License-Identifier: MIT
#include "DebugLog.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include "CodeLocation.h"
#include "Process.h"

namespace {

constexpr std::string_view ArgumentPrefix = "--debug-log=";

int LogFile = -1;

// Writes Data to the log, dropping what cannot be written. A pipe whose
// reader has gone raises SIGPIPE, which would end the program before its
// box comes up: it is held back for the write and taken away again.
void WriteOrDrop(std::string_view Data) {
  sigset_t Pipe, Before, Pending;
  sigemptyset(&Pipe);
  sigaddset(&Pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &Pipe, &Before);
  sigpending(&Pending);
  const bool WasPending = sigismember(&Pending, SIGPIPE) == 1;

  bool Broken = false;
  // One write for all of it; only a file that takes a part (a full disk)
  // gets the rest in another.
  while (!Data.empty()) {
    const ssize_t Written = write(LogFile, Data.data(), Data.size());
    if (Written > 0) {
      Data.remove_prefix(static_cast<std::size_t>(Written));
    } else if (Written < 0 && errno == EINTR) {
      continue;
    } else {
      Broken = Written < 0 && errno == EPIPE;
      break;
    }
  }

  if (Broken && !WasPending) {
    const timespec Now{};
    while (sigtimedwait(&Pipe, nullptr, &Now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &Before, nullptr);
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
  if (LogFile >= 0) close(LogFile);
  LogFile = -1;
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
  WriteOrDrop(Report);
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

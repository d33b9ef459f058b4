// SPDX-License-Identifier: MIT
#include "DebugLog.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "Process.h"

namespace {

constexpr std::string_view ArgumentPrefix = "--debug-log=";

// Null means no log; the writers below test it first, so they may be called before opening or
// after closing.
std::FILE* LogFile = nullptr;

}  // namespace

std::string DebugLogFileName(const std::vector<std::string>& Arguments, const std::string& Program,
                             const std::function<const char*(const char*)>& GetEnvironment) {
  std::optional<std::string> Named;
  for (std::size_t I = 1; I < Arguments.size(); ++I)
    if (Arguments[I].starts_with(ArgumentPrefix))
      Named = Arguments[I].substr(ArgumentPrefix.size());
  // A bare "--debug-log=" leaves Named set but empty, so the environment is not asked and the
  // result is no log.
  if (!Named)
    if (const char* Value = GetEnvironment((TitleFromPath(Program) + "_debuglog").c_str()))
      Named = Value;
  if (!Named || Named->empty()) return {};
  std::error_code Error;
  std::filesystem::path Full = std::filesystem::absolute(*Named, Error);
  return Error ? std::string() : Full.lexically_normal().string();
}

bool OpenDebugLog(const std::string& FileName) {
  // Closing first means a failed open leaves no log, rather than the previous one still receiving
  // lines.
  CloseDebugLog();
  if (FileName.empty()) return false;
  std::error_code Error;
  // A bare name such as l.log has an empty parent path and fails here, so FileName must include
  // its folder.
  if (!std::filesystem::is_directory(std::filesystem::path(FileName).parent_path(), Error))
    return false;
  // Binary, so that the CR LF line ends reach the file as they are.
  LogFile = std::fopen(FileName.c_str(), "ab");
  return LogFile != nullptr;
}

void CloseDebugLog() {
  if (LogFile) std::fclose(LogFile);
  LogFile = nullptr;
}

bool DebugLogIsOpen() { return LogFile != nullptr; }

void DebugLn(std::string_view Line) {
  if (!LogFile) return;
  std::fwrite(Line.data(), 1, Line.size(), LogFile);
  std::fputs("\r\n", LogFile);
  // The program may be about to end; every line must be on disk by then.
  std::fflush(LogFile);
}

void DebugStackTrace(const std::vector<void*>& Addresses) {
  if (!LogFile) return;
  DebugLn("  Stack trace:");
  constexpr int Digits = 2 * sizeof(void*);
  for (void* Address : Addresses) {
    // With 8-byte pointers Digits is 16: two blanks, the $ and 16 digits make 19 characters, 20
    // with the ending zero, within 24 bytes.
    char Line[8 + Digits];
    std::snprintf(Line, sizeof Line, "  $%0*" PRIXPTR, Digits,
                  reinterpret_cast<std::uintptr_t>(Address));
    DebugLn(Line);
  }
}

// SPDX-License-Identifier: MIT
#include "DebugLog.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "Application.h"

namespace {

constexpr std::string_view ArgumentPrefix = "--debug-log=";

std::FILE* LogFile = nullptr;

// The command line as the process was started with it, program name first:
// the arguments of main before any library had a chance to take some out.
std::vector<std::string> ProcessArguments() {
  std::ifstream In("/proc/self/cmdline", std::ios::binary);
  std::string All{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  std::vector<std::string> Arguments;
  for (std::string::size_type Start = 0; Start < All.size();) {
    std::string::size_type End = All.find('\0', Start);
    if (End == std::string::npos) End = All.size();
    Arguments.push_back(All.substr(Start, End - Start));
    Start = End + 1;
  }
  return Arguments;
}

// Chosen once, while the program's modules are set up, before main runs.
[[maybe_unused]] const bool ChosenAtStartUp = [] {
  std::vector<std::string> Arguments = ProcessArguments();
  const std::string ProgramFile =
      TApplication::ProgramFile(Arguments.empty() ? std::string() : Arguments[0]);
  std::string Name = DebugLogFileName(Arguments, ProgramFile,
                                      [](const char* Variable) { return std::getenv(Variable); });
  return !Name.empty() && OpenDebugLog(Name);
}();

}  // namespace

std::string DebugLogFileName(const std::vector<std::string>& Arguments,
                             const std::string& ProgramFile,
                             const std::function<const char*(const char*)>& GetEnvironment) {
  std::optional<std::string> Named;
  for (std::size_t I = 1; I < Arguments.size(); ++I)
    if (Arguments[I].starts_with(ArgumentPrefix))
      Named = Arguments[I].substr(ArgumentPrefix.size());
  if (!Named)
    if (const char* Value =
            GetEnvironment((TApplication::TitleFromPath(ProgramFile) + "_debuglog").c_str()))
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
    char Line[8 + Digits];
    std::snprintf(Line, sizeof Line, "  $%0*" PRIXPTR, Digits,
                  reinterpret_cast<std::uintptr_t>(Address));
    DebugLn(Line);
  }
}

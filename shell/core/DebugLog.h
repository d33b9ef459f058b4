// SPDX-License-Identifier: MIT
#pragma once
// The debug log: an optional text file of diagnostic lines from the failure
// reporting. It is normally absent; then every line is dropped.
//
// The application object chooses the file once as it starts: the last "--debug-log=" argument names
// it, otherwise the environment variable named after the program file (its
// name without the extension, followed by "_debuglog"; "lines_debuglog" for
// the program file lines). The name is made a full path; a folder that does
// not exist or a file that cannot be opened means no log. An existing file is
// appended to, otherwise it is created. Every line ends with CR LF.
//
//   --debug-log=/tmp/l.log    ->  /tmp/l.log
//   --debug-log=l.log         ->  <working folder>/l.log
//   lines_debuglog=/tmp/e.log ->  /tmp/e.log (when no argument names a file)

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The file name the arguments and the environment give, made a full path;
// empty when neither names one. Arguments are the whole command line, the
// program's own name first; Program is the running program file (a path
// or a bare name); GetEnvironment looks a variable up (nullptr when unset).
std::string DebugLogFileName(const std::vector<std::string>& Arguments, const std::string& Program,
                             const std::function<const char*(const char*)>& GetEnvironment);

// Opens FileName (as DebugLogFileName gives it) as the debug log, closing any
// log before. False, and no log, when its folder does not exist or the file
// cannot be opened.
bool OpenDebugLog(const std::string& FileName);
void CloseDebugLog();
bool DebugLogIsOpen();

// Writes Line and CR LF to the log, if there is one.
void DebugLn(std::string_view Line);

// Writes "  Stack trace:" and one "  $" line per address, each address in
// upper-case hexadecimal at the full width of a pointer.
void DebugStackTrace(const std::vector<void*>& Addresses);

// SPDX-License-Identifier: MIT
#pragma once
// The debug log: an optional text file of diagnostic lines from the failure
// reporting. It is normally absent; then every report is dropped, and no
// failure takes a stack trace for it.
//
// The application object chooses the file once as it starts: the last
// "--debug-log=" argument names it, otherwise the environment variable named
// after the program file (its name without the extension, followed by
// "_debuglog"; "lines_debuglog" for the program file lines). The name is made
// a full path; a folder that does not exist or a file that cannot be opened
// at once (a FIFO without a reader, say) means no log: the log never holds
// the program up. An existing file is appended to, also through a symbolic
// link; otherwise it is created, but not through a link that leads nowhere.
//
//   --debug-log=/tmp/l.log    ->  /tmp/l.log
//   --debug-log=l.log         ->  <working folder>/l.log
//   lines_debuglog=/tmp/e.log ->  /tmp/e.log (when no argument names a file)
//
// A report is its heading and the stack trace of the failure, each line
// ending with CR LF, written with one write to the file opened for
// appending, so that programs sharing a log never mix their reports.
//
// A report reaches the log whole or not at all, and the program never waits
// for it. A file that takes only a part of one (the disk is full) has the
// part taken out again: cut back to where it began, or, where another
// program has appended after it meanwhile, made a blank line. On a pipe that
// is full (its reader is slow) the report, or what the pipe did not take of
// it, is held, and so is every report after it, in order, up to 1 MiB; they
// are written as room comes (the shell watches for it, see
// OnDebugLogHolding) and, as far as the reader keeps taking them, at the
// end. A report larger than that bound, and whole reports past it, are
// dropped, and once there is room again one line tells how many:
//
//   Debug log: 3 reports were dropped while the log was full
//
// A pipe keeps a write whole only up to 4096 bytes: a longer report that
// goes in parts may be mixed with another program's on the same pipe.
//
// A write that fails otherwise (a full disk, a pipe whose reader has gone)
// drops what is held; the line that tells of it always begins a line. The
// heading's control characters are written as escapes (DebugLogText.h), so
// that no text of a field can break a line, forge one or reorder one:
//
//   TApplication.HandleException "1\n2\x1B" is an invalid float
//     Stack trace:
//     $000055D5C3A01FE3 lines+0x1fe3 TextToReal(std::string const&)+0x8f
//     $000055D5C3A02A10 lines+0x2a10 TForm1::Button1Click(QObject*)+0x40
//     $00007F3A1B2C3D4E libQt6Widgets.so.6+0x12345 QAbstractButton::click()+0x2e
//
// Each trace line is "  $" and the address in 16 upper-case hexadecimal
// digits, then, where the address lies in a loaded file, a space, that
// file's name, "+0x" and the offset of the address in it (the address that
// addr2line and gdb take for that file), and then, where the file has
// symbols, a space, the routine and "+0x" the offset in it. The addresses
// are return addresses: the call is the instruction just before each.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DebugLogText.h"

// The file name the arguments and the environment give, made a full path;
// empty when neither names one. Arguments are the whole command line, the
// program's own name first; Program is the running program file (a path
// or a bare name); GetEnvironment looks a variable up (nullptr when unset).
std::string DebugLogFileName(const std::vector<std::string>& Arguments, const std::string& Program,
                             const std::function<const char*(const char*)>& GetEnvironment);

// Opens FileName (as DebugLogFileName gives it) as the debug log, closing any
// log before; never waits. False, and no log, when its folder does not exist
// or the file cannot be opened at once.
bool OpenDebugLog(const std::string& FileName);
// Closes the log; reports still held are written first while the reader
// takes them, waiting for room at most a second at a time.
void CloseDebugLog();
bool DebugLogIsOpen();

// The log's file descriptor, -1 without a log: the shell watches it for
// room while reports are held.
int DebugLogFile();
// Hook is called whenever reports are left held after a write.
void OnDebugLogHolding(std::function<void()> Hook);
bool DebugLogHolds();
// Writes as many of the held reports as the log takes now, without waiting.
void WriteHeldReports();

// Writes a report: Heading, with its control characters escaped, then
// "  Stack trace:" and one line per address, with one write, or holds it
// (see above); nothing without a log.
void DebugReport(std::string_view Heading, const std::vector<void*>& Addresses);

// One line of a stack trace for Address, without its CR LF.
std::string StackTraceLine(const void* Address);

// The write the log uses, ::write unless replaced (tests replace it to make
// a disk that fills up while another program appends); nullptr puts
// ::write back. Returns the one before.
using TDebugLogWrite = ssize_t (*)(int File, const void* Data, std::size_t Length);
TDebugLogWrite ReplaceDebugLogWrite(TDebugLogWrite Replacement);

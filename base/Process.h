// SPDX-License-Identifier: MIT
#pragma once
// The running process as the shell sees it before it makes any window: the
// file it runs and the title that file gives it. Qt-free, so that the debug
// log's choice and the tests need no application object.
//
//   ProgramFile("lines")           == "/usr/bin/lines"  (what the kernel runs)
//   TitleFromPath("/usr/bin/lines") == "lines"
//   TitleFromPath("plot.old.exe")   == "plot.old"

#include <string>

// The file the process runs: the kernel's record of the executable, which
// neither a symbolic link nor a made-up argv[0] can change; Argv0 only where
// that record cannot be read.
std::string ProgramFile(const std::string& Argv0);
// The same from main's arguments, whose first may be missing.
std::string ProgramFile(int Argc, char** Argv);

// The name of the file at Path, without its folder.
std::string FileNameOf(const std::string& Path);

// The title for the program file at Path: its name without its folder and
// its last extension.
std::string TitleFromPath(const std::string& Path);

// Opens each of the standard descriptors 0, 1 and 2 that is closed on
// /dev/null, so that no file opened later (the debug log, the display's
// connection) becomes the standard error that the toolkit's warnings go to.
// The program entry calls it before it opens anything.
void OpenClosedStandardDescriptors();

// SPDX-License-Identifier: MIT
#include "Process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

// Derives the program's title from the path the kernel reports for it, the folder cut off before
// the extension, and separately fills closed standard descriptors.
std::string ProgramFile(const std::string& Argv0) {
  char Path[PATH_MAX];
  const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path);
  // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
  // counts as failure.
  if (Length > 0 && static_cast<size_t>(Length) < sizeof Path)
    return std::string(Path, static_cast<size_t>(Length));
  return Argv0;
}

std::string ProgramFile(int Argc, char** Argv) {
  return ProgramFile(Argc > 0 && Argv && Argv[0] ? Argv[0] : "");
}

std::string FileNameOf(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

std::string TitleFromPath(const std::string& Path) {
  const std::string Name = FileNameOf(Path);
  // Searching the bare name keeps folder dots out: "/opt/v1.2/lines" gives "lines", while ".lines"
  // gives an empty title.
  const size_t Dot = Name.rfind('.');
  return Dot == std::string::npos ? Name : Name.substr(0, Dot);
}

// F_GETFD merely queries, so descriptors already open stay untouched.
void OpenClosedStandardDescriptors() {
  // In this order each open gets the lowest free descriptor, the one closed.
  for (int Descriptor = 0; Descriptor <= 2; ++Descriptor)
    if (fcntl(Descriptor, F_GETFD) == -1 && errno == EBADF &&
        open("/dev/null", Descriptor == 0 ? O_RDONLY : O_WRONLY) < 0)
      return;  // no /dev/null: nothing better to put there
}

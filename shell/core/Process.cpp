// SPDX-License-Identifier: MIT
#include "Process.h"

#include <unistd.h>

#include <climits>

// Returns the target of the running process's link; readlink adds no zero byte, and a full buffer
// may hold a cut path, so Argv0 is returned then, as on failure.
std::string ProgramFile(const std::string& Argv0) {
  char Path[PATH_MAX];
  const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path);
  if (Length > 0 && static_cast<size_t>(Length) < sizeof Path)
    return std::string(Path, static_cast<size_t>(Length));
  return Argv0;
}

std::string TitleFromPath(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  const std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
  // Only the last dot cuts: a.b.c gives a.b, and .lines gives an empty title.
  const size_t Dot = Name.rfind('.');
  return Dot == std::string::npos ? Name : Name.substr(0, Dot);
}

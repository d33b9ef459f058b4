// SPDX-License-Identifier: MIT
// The running process: its standard descriptors, put on /dev/null where
// they were closed before anything else is opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "Process.h"

namespace {

std::string Target(int Descriptor) {
  char Path[PATH_MAX];
  const std::string Link = "/proc/self/fd/" + std::to_string(Descriptor);
  const ssize_t Length = readlink(Link.c_str(), Path, sizeof Path);
  return Length > 0 ? std::string(Path, static_cast<std::size_t>(Length)) : std::string();
}

// In a child, so that the test's own descriptors stay. Each case closes
// some of 0, 1 and 2; every closed one must be /dev/null afterwards, the
// others untouched, and the next file opened must get a descriptor above 2.
TEST(OpenClosedStandardDescriptors, PutsDevNullWhereTheyWereClosedAndLeavesTheRest) {
  for (int Closed : {0b111, 0b100, 0b001, 0b101, 0b000}) {
    // A pipe stands in for whatever the open ones are.
    int Pipe[2];
    ASSERT_EQ(pipe(Pipe), 0);
    ASSERT_GT(Pipe[0], 2);
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      for (int Descriptor = 0; Descriptor <= 2; ++Descriptor)
        if (Closed & (1 << Descriptor))
          close(Descriptor);
        else
          dup2(Pipe[Descriptor == 0 ? 0 : 1], Descriptor);
      close(Pipe[0]);
      close(Pipe[1]);
      OpenClosedStandardDescriptors();
      for (int Descriptor = 0; Descriptor <= 2; ++Descriptor) {
        const std::string Now = Target(Descriptor);
        if ((Closed & (1 << Descriptor)) ? Now != "/dev/null" : !Now.starts_with("pipe:"))
          _exit(20 + Descriptor);
      }
      const int Next = open("/proc/self/exe", O_RDONLY);
      _exit(Next > 2 ? 0 : 30);
    }
    close(Pipe[0]);
    close(Pipe[1]);
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status)) << "closed " << Closed;
    EXPECT_EQ(WEXITSTATUS(Status), 0) << "closed " << Closed;
  }
}

}  // namespace

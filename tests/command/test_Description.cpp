// SPDX-License-Identifier: MIT
// The drawing's description that every window gives a screen reader: each
// line as an equation in the window's own number text.
#include <gtest/gtest.h>

#include <string>

#include "Description.h"
#include "NumberText.h"

namespace {

TEST(DrawingDescription, SaysBothLinesAsTheWindowWritesTheirNumbers) {
  struct Case {
    TEnterLines Lines;
    bool EarlierLines;
    const char* Said;
  };
  const Case Cases[] = {
      {{2, 1, 1, 3}, false, "зелёная прямая y = 2x + 1, красная прямая y = x + 3"},
      {{-1, 0, 0, -0.5},
       true,
       "зелёная прямая y = -x, красная прямая y = -0.5; прямые прежних команд остаются"},
      {{0.5, -3, 0, -0.0}, false, "зелёная прямая y = 0.5x - 3, красная прямая y = 0"},
      {{1e20, 0, -2, 1e-7}, false, "зелёная прямая y = 1E20x, красная прямая y = -2x + 1E-7"},
  };
  for (const Case& Each : Cases)
    EXPECT_EQ(DrawingDescription(Each.Lines, Each.EarlierLines), Each.Said);
}

TEST(DrawingDescription, WritesTheDecimalSeparatorOfTheSettings) {
  FormatSettings = TFormatSettings{',', '.'};
  const std::string Said = DrawingDescription({0.5, 1.5, 2, 0}, false);
  FormatSettings = TFormatSettings{};
  EXPECT_EQ(Said, "зелёная прямая y = 0,5x + 1,5, красная прямая y = 2x");
}

}  // namespace

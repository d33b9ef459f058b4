// SPDX-License-Identifier: MIT
// The recorded Enter table replayed on the command alone, without a window
// toolkit: the same fields give the same texts, failures and line cuts as
// the desktop recorded, clicked one after another on one window, and the
// drawing they leave is the same pixels everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Enter.h"
#include "NumberText.h"
#include "RecordedCuts.h"
#include "RecordedTable.h"
#include "TestWindow.h"

namespace {

constexpr const char* TablePath = RECORDED_ENTER;

// The drawing after every click of the table, as an FNV-1a hash of the
// pixels' values (not their bytes, which differ with the byte order),
// recorded on x86-64.
constexpr std::uint64_t RecordedDrawing = 0xEE276E9735A1ED3F;

std::uint64_t Hash(const TPixelBuffer& Box) {
  std::uint64_t H = 14695981039346656037u;
  const std::uint32_t* Pixels = Box.Pixels();
  for (std::size_t I = 0; I < std::size_t(Box.Width()) * std::size_t(Box.Height()); ++I)
    for (int Byte = 0; Byte < 4; ++Byte) {
      H ^= Pixels[I] >> (8 * Byte) & 0xFF;
      H *= 1099511628211u;
    }
  return H;
}

TEST(RecordedEnterCommand, EveryClickAsRecorded) {
  FormatSettings = TFormatSettings{};
  TTestWindow Window;
  int Checked = 0;
  for (const std::string& Line : recorded::ReadTable(TablePath)) {
    const std::vector<std::string> Fields = recorded::Split(Line);
    ASSERT_EQ(Fields.size(), 8u) << Line;
    for (int I = 0; I < 4; ++I)
      Window.Fields[std::size_t(I)] = recorded::Unescape(Fields[std::size_t(I)]);
    Window.Lines.clear();
    std::string Failure = "-";
    try {
      EnterCommand(Window);
    } catch (...) {
      Failure = recorded::FailureField(std::current_exception());
    }
    std::string Cuts;
    for (const TDrawnLine& Drawn : Window.Lines)
      Cuts += (Cuts.empty() ? "" : " ") + recorded::Cut(Drawn);
    EXPECT_EQ(recorded::Join({Fields[0], Fields[1], Fields[2], Fields[3], Window.Label5,
                              Window.Label6, Failure, Cuts.empty() ? "-" : Cuts}),
              Line);
    ++Checked;
  }
  EXPECT_GT(Checked, 0) << "an empty table";
  if (recorded::Recording())
    std::printf("the drawing after the table: 0x%016llX\n",
                static_cast<unsigned long long>(Hash(Window.Box)));
  else
    EXPECT_EQ(Hash(Window.Box), RecordedDrawing);
}

}  // namespace

// SPDX-License-Identifier: MIT
#pragma once
// A line as the recorded Enter table holds it: its ordinates' bits, then the
// ends of the pieces the rasteriser was handed for it,
// "C068E00000000000,4069200000000000>-100,-199,100,201".

#include <cstdint>
#include <cstring>
#include <string>

#include "Enter.h"
#include "RecordedTable.h"

namespace recorded {

inline std::string Cut(const TDrawnLine& Line) {
  std::uint64_t A, B;
  std::memcpy(&A, &Line.Ya, 8);
  std::memcpy(&B, &Line.Yb, 8);
  std::string Cut = Hex(A, 16) + "," + Hex(B, 16) + ">";
  for (std::size_t I = 0; I < Line.Pieces.size(); ++I) {
    const TPixelLine& Piece = Line.Pieces[I];
    Cut += (I ? ";" : "") + std::to_string(Piece.X1) + "," + std::to_string(Piece.Y1) + "," +
           std::to_string(Piece.X2) + "," + std::to_string(Piece.Y2);
  }
  return Cut;
}

}  // namespace recorded

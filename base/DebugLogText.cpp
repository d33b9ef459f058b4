// SPDX-License-Identifier: MIT
#include "DebugLogText.h"

#include <cstdio>

namespace {

// The code points beyond ASCII that a log line shows as \u escapes: the C1
// controls, the line and paragraph separators (U+2028, U+2029), and the
// bidirectional controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066
// to U+2069), with which a pasted text could show a report reordered.
bool EscapedCodePoint(char32_t Code) {
  return (Code >= 0x80 && Code <= 0x9F) || Code == 0x061C || Code == 0x200E || Code == 0x200F ||
         (Code >= 0x2028 && Code <= 0x202E) || (Code >= 0x2066 && Code <= 0x2069);
}

bool Continuation(unsigned Byte) { return (Byte & 0xC0) == 0x80; }

}  // namespace

std::string EscapedForLog(std::string_view Text) {
  std::string Escaped;
  Escaped.reserve(Text.size());
  char Code[8];
  const auto At = [&](std::size_t I) {
    return I < Text.size() ? static_cast<unsigned char>(Text[I]) : static_cast<unsigned char>(0);
  };
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const unsigned char Byte = At(I);
    if (Byte == '\\') {
      Escaped += "\\\\";
    } else if (Byte == '\n') {
      Escaped += "\\n";
    } else if (Byte == '\r') {
      Escaped += "\\r";
    } else if (Byte == '\t') {
      Escaped += "\\t";
    } else if (Byte < 0x20 || Byte == 0x7F) {
      std::snprintf(Code, sizeof Code, "\\x%02X", Byte);
      Escaped += Code;
    } else {
      // A code point of two or three bytes in well-formed UTF-8 (every
      // escaped one lies below U+10000); anything else stays byte for byte.
      char32_t Point = 0;
      std::size_t Length = 0;
      if (Byte >= 0xC2 && Byte <= 0xDF && Continuation(At(I + 1))) {
        Point = (char32_t(Byte & 0x1F) << 6) | (At(I + 1) & 0x3F);
        Length = 2;
      } else if ((Byte & 0xF0) == 0xE0 && Continuation(At(I + 1)) && Continuation(At(I + 2))) {
        Point =
            (char32_t(Byte & 0x0F) << 12) | (char32_t(At(I + 1) & 0x3F) << 6) | (At(I + 2) & 0x3F);
        Length = Point >= 0x800 ? 3 : 0;
      }
      if (Length && EscapedCodePoint(Point)) {
        std::snprintf(Code, sizeof Code, "\\u%04X", static_cast<unsigned>(Point));
        Escaped += Code;
        I += Length - 1;
      } else {
        Escaped += static_cast<char>(Byte);
      }
    }
  }
  return Escaped;
}

std::string DroppedReportsLine(std::size_t Count) {
  return "Debug log: " + std::to_string(Count) + (Count == 1 ? " report was" : " reports were") +
         " dropped while the log was full\r\n";
}

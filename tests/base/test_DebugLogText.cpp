// SPDX-License-Identifier: MIT
// The debug log's text: how a message is escaped so that it keeps to its
// line and its order.
#include <gtest/gtest.h>

#include <string>

#include "DebugLogText.h"

namespace {

TEST(EscapedForLog, ShowsEveryControlCharacterAndBackslashAsAnEscape) {
  struct {
    std::string Text;
    std::string Escaped;
  } Cases[] = {
      {"\"abc\" is an invalid float", "\"abc\" is an invalid float"},
      {"1\n2\r\n3", "1\\n2\\r\\n3"},
      {"a\tb", "a\\tb"},
      {"\x1B[31mred", "\\x1B[31mred"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x01\x1F\x7F", "\\x01\\x1F\\x7F"},
      {"back\\slash \\n", "back\\\\slash \\\\n"},
      // A forged trace line stays inside the heading.
      {"x\r\n  Stack trace:\r\n  $0000000000000001",
       "x\\r\\n  Stack trace:\\r\\n  $0000000000000001"},
      // C1 controls (NEL among them) and the line and paragraph separators.
      {"a\xC2\x85"
       "b\xC2\x9B"
       "c",
       "a\\u0085b\\u009Bc"},
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c",
       "a\\u2028b\\u2029c"},
      // The bidirectional controls, which would show the line reordered:
      // the embeddings and overrides, the isolates, the marks.
      {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE",
       "\\u202A\\u202B\\u202C\\u202D\\u202E"},
      {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069"},
      {"l\xE2\x80\x8Er\xE2\x80\x8F"
       "a\xD8\x9C"
       ".",
       "l\\u200Er\\u200Fa\\u061C."},
      {"\"1\xE2\x80\xAE"
       "2\" is an invalid float",
       "\"1\\u202E2\" is an invalid float"},
      // Other text stays as it is, also beyond ASCII: letters, a no-break
      // space, the neighbours of the escaped ones (U+202F, U+2065, U+206A,
      // U+200D, U+061B), a character of four bytes.
      {"Угол \xC2\xA0 \xE2\x80\xA7 \xE2\x80\xAF \xE2\x81\xA5 \xE2\x81\xAA \xE2\x80\x8D \xD8\x9B "
       "\xF0\x9F\x98\x80",
       "Угол \xC2\xA0 \xE2\x80\xA7 \xE2\x80\xAF \xE2\x81\xA5 \xE2\x81\xAA \xE2\x80\x8D \xD8\x9B "
       "\xF0\x9F\x98\x80"},
      // Bytes that are no UTF-8 stay: a lone lead byte, cut sequences, an
      // overlong form of U+202E.
      {"\xC2", "\xC2"},
      {"\xE2\x80", "\xE2\x80"},
      {"\xE0\x80\xAE", "\xE0\x80\xAE"},
      {"", ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(EscapedForLog(C.Text), C.Escaped) << C.Escaped;
}

}  // namespace

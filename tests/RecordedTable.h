// SPDX-License-Identifier: MIT
#pragma once
// A recorded table of results: one case a line, its fields separated by
// tabs, checked in beside the test that reproduces it. With LINES_RECORD set
// in the environment the test writes the table afresh from its own cases
// instead of comparing, which is how a table is first made on x86; every
// other run reads the cases from the table and must give the same fields.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CaughtFailure.h"

namespace recorded {

inline bool Recording() { return std::getenv("LINES_RECORD") != nullptr; }

// A text as one field: bytes outside '!' … '~' and the backslash as \xNN,
// so that blanks, tabs and control characters survive the table.
inline std::string Escape(const std::string& Text) {
  std::string Out;
  for (unsigned char C : Text) {
    if (C > 32 && C < 127 && C != '\\') {
      Out += static_cast<char>(C);
    } else {
      char Hex[5];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", C);
      Out += Hex;
    }
  }
  return Out;
}

inline std::string Unescape(const std::string& Field) {
  std::string Out;
  for (size_t I = 0; I < Field.size(); ++I) {
    if (Field[I] == '\\' && I + 3 < Field.size() && Field[I + 1] == 'x') {
      Out += static_cast<char>(std::stoi(Field.substr(I + 2, 2), nullptr, 16));
      I += 3;
    } else {
      Out += Field[I];
    }
  }
  return Out;
}

inline std::vector<std::string> Split(const std::string& Line) {
  std::vector<std::string> Fields;
  std::string Field;
  std::istringstream In(Line);
  while (std::getline(In, Field, '\t')) Fields.push_back(Field);
  if (!Line.empty() && Line.back() == '\t') Fields.emplace_back();
  return Fields;
}

inline std::string Join(const std::vector<std::string>& Fields) {
  std::string Line;
  for (size_t I = 0; I < Fields.size(); ++I) Line += (I ? "\t" : "") + Fields[I];
  return Line;
}

// The class and message of a failure, as one field; the message of a text
// that is not a number holds that text, escaped.
inline std::string FailureField(const TCaughtFailure& Failure) {
  if (Failure.Class == "?") return "?";
  return Failure.Class + ":" +
         (Failure.Class == "EConvertError" ? Escape(Failure.Message) : Failure.Message);
}
inline std::string FailureField(std::exception_ptr E) { return FailureField(Describe(E)); }

inline std::string Hex(std::uint64_t V, int Digits) {
  char Text[17];
  std::snprintf(Text, sizeof Text, "%0*llX", Digits, static_cast<unsigned long long>(V));
  return Text;
}

// The table's lines, without its comment lines (starting with '#').
inline std::vector<std::string> ReadTable(const char* Path) {
  std::ifstream In(Path);
  EXPECT_TRUE(In) << "no table at " << Path;
  std::vector<std::string> Lines;
  for (std::string Line; std::getline(In, Line);)
    if (!Line.empty() && Line[0] != '#') Lines.push_back(Line);
  return Lines;
}

inline void WriteTable(const char* Path, const std::string& Heading,
                       const std::vector<std::string>& Lines) {
  std::ofstream Out(Path);
  ASSERT_TRUE(Out) << "cannot write " << Path;
  Out << Heading;
  for (const std::string& Line : Lines) Out << Line << '\n';
}

}  // namespace recorded

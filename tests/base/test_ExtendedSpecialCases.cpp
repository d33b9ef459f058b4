// SPDX-License-Identifier: MIT
// The table of special cases in Extended.h. Each line's text is made from
// the very expressions checked here, and the header must list exactly these
// lines in this order, so that neither the header nor the code can drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Extended.h"

using namespace fpu;

namespace {

// Keeps each special case as a text paired with a check, both produced by one macro from the same
// source tokens. Cases builds the list, the test runs every check through Expect while collecting
// the texts, and HeaderCases reads the corresponding lines back from the header for a comparison
// line by line. The named operands below are therefore part of the text: renaming one changes the
// lines the header has to hold.
constexpr TExtended Bits(std::uint16_t SignExponent, std::uint64_t Significand) {
  return TExtended::FromBits(SignExponent, Significand);
}
// Lets a case state a double NaN by its exact bits, payload included.
double DoubleBits(std::uint64_t B) {
  double D;
  std::memcpy(&D, &B, sizeof D);
  return D;
}
// Sets the quiet bit alone; sign, exponent and payload stay.
TExtended Quiet(TExtended V) {
  return Bits(V.SignExponent(), V.Significand() | TExtended::QuietBit);
}

// The operands the header names.
const TExtended Zero = 0.0, Inf = INFINITY, X = 1.5;
// Exponent zero and leading bit clear: a denormal.
constexpr TExtended Den = Bits(0x0000, 0x1234);
// Exponent zero with the leading bit set. Exponents 0 and 1 share one scale, so adding zero yields
// the same significand under exponent 1.
constexpr TExtended PDen = Bits(0x0000, 0x8000000000000001);
// A nonzero exponent with the leading bit clear, a pattern the arithmetic refuses.
constexpr TExtended Unn = Bits(0x3FFF, 0x4000000000000000);
// Payload bit 11 is the lowest that survives a store to double, which shifts right by 11: 0x800
// becomes 1, and the 0x1000 of SNaN becomes 2. SNaN's payload is the larger, so once quieted it
// wins over QNaN in a sum.
constexpr TExtended QNaN = Bits(0x7FFF, 0xC000000000000800);
constexpr TExtended SNaN = Bits(0x7FFF, 0x8000000000001000);

// The same bits, the sign of a zero and a NaN's payload included.
bool Same(TExtended A, TExtended B) { return A.SameBits(B); }
// Bytes, because == would take -0.0 for 0.0 and never match a NaN.
bool Same(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }
bool Same(std::int64_t A, std::int64_t B) { return A == B; }

// Wanted is a type of its own so that a case can write a plain 2 or 1.0; the cast brings it to the
// operation's result type, which also selects the overload of Same.
template <typename Value, typename Wanted>
void Expect(TOutcome<Value> Got, Wanted Result, std::uint16_t Status, const char* Case) {
  EXPECT_TRUE(Same(Got.Result, static_cast<Value>(Result))) << Case;
  EXPECT_EQ(Got.Status, Status) << Case;
}

// The check is stored, not run, so that it executes inside the test under its own trace.
struct TCase {
  std::string Text;  // as the header writes it
  std::function<void()> Check;
};

// The # operator takes the arguments unexpanded, so INFINITY and INT64_MIN stay names in the text:
// GIVES(Sum(X, -X), Zero) reads "Sum(X, -X) -> Zero". The expected status is 0.
#define GIVES(Call, Result)                                      \
  TCase {                                                        \
#Call " -> " #Result, [] { Expect(Call, Result, 0, #Call); } \
  }
// As GIVES, with the condition added to both text and check: "Sum(Inf, -Inf) -> DefaultNaN,
// InvalidBit".
#define MEETS(Call, Result, Status)                                                \
  TCase {                                                                          \
#Call " -> " #Result ", " #Status, [] { Expect(Call, Result, Status, #Call); } \
  }

// The order counts: a case added, moved or reworded here needs the same change at the same place
// in the header.
std::vector<TCase> Cases() {
  return {
      GIVES(Quotient(1.0, 3.0), Bits(0x3FFD, 0xAAAAAAAAAAAAAAAB)),
      GIVES(Sum(1.0, 0x1p-64), 1.0),
      GIVES(Sum(X, -X), Zero),
      GIVES(Sum(-Zero, -Zero), -Zero),
      GIVES(Difference(-Zero, Zero), -Zero),
      GIVES(Sum(Den, Den), Bits(0x0000, 0x2468)),
      GIVES(Sum(PDen, Zero), Bits(0x0001, 0x8000000000000001)),
      GIVES(Sum(Inf, X), Inf),
      MEETS(Sum(Inf, -Inf), DefaultNaN, InvalidBit),
      MEETS(Difference(Inf, Inf), DefaultNaN, InvalidBit),
      MEETS(Sum(LargestFinite, LargestFinite), Inf, OverflowBit),
      GIVES(Product(Zero, -X), -Zero),
      GIVES(Product(Inf, -Den), -Inf),
      MEETS(Product(Inf, Zero), DefaultNaN, InvalidBit),
      MEETS(Product(-LargestFinite, 2.0), -Inf, OverflowBit),
      GIVES(Product(Den, Den), Zero),
      GIVES(Product(Bits(0x0000, 1), 0.5), Zero),
      GIVES(Product(Bits(0x0000, 3), 0.5), Bits(0x0000, 2)),
      MEETS(Quotient(X, Zero), Inf, ZeroDivideBit),
      MEETS(Quotient(-X, Zero), -Inf, ZeroDivideBit),
      GIVES(Quotient(Inf, Zero), Inf),
      MEETS(Quotient(Zero, Zero), DefaultNaN, InvalidBit),
      MEETS(Quotient(Inf, Inf), DefaultNaN, InvalidBit),
      GIVES(Quotient(X, -Inf), -Zero),
      GIVES(Quotient(Den, LargestFinite), Zero),
      GIVES(Sum(QNaN, X), QNaN),
      MEETS(Sum(SNaN, X), Quiet(SNaN), InvalidBit),
      MEETS(Sum(QNaN, SNaN), QNaN, InvalidBit),
      GIVES(Sum(QNaN, Quiet(SNaN)), Quiet(SNaN)),
      GIVES(Product(Inf, QNaN), QNaN),
      GIVES(Quotient(Zero, QNaN), QNaN),
      MEETS(Sum(Unn, QNaN), DefaultNaN, InvalidBit),
      MEETS(Product(Unn, Zero), DefaultNaN, InvalidBit),
      GIVES(ToDouble(Den), 0.0),
      GIVES(ToDouble(-Den), -0.0),
      GIVES(ToDouble(Bits(0x43FE, 0xFFFFFFFFFFFFFBFF)), 0x1.fffffffffffffp1023),
      MEETS(ToDouble(Bits(0x43FE, 0xFFFFFFFFFFFFFC00)), INFINITY, OverflowBit),
      GIVES(ToDouble(QNaN), DoubleBits(0x7FF8000000000001)),
      MEETS(ToDouble(SNaN), DoubleBits(0x7FF8000000000002), InvalidBit),
      MEETS(ToDouble(Unn), DoubleBits(0xFFF8000000000000), InvalidBit),
      GIVES(ToInt64(2.5), 2),
      GIVES(ToInt64(-3.5), -4),
      GIVES(ToInt64(-0x1p63), INT64_MIN),
      MEETS(ToInt64(Bits(0x403D, 0xFFFFFFFFFFFFFFFF)), INT64_MIN, InvalidBit),
      MEETS(ToInt64(Inf), INT64_MIN, InvalidBit),
      MEETS(ToInt64(QNaN), INT64_MIN, InvalidBit),
  };
}

// The table's lines in the header, without their comment marker.
std::vector<std::string> HeaderCases() {
  std::ifstream Header(EXTENDED_HEADER);
  // A header that cannot be opened is reported here, and the empty list then makes every case fail
  // against "(nothing)".
  EXPECT_TRUE(Header) << EXTENDED_HEADER;
  std::vector<std::string> Lines;
  const std::string Marker = "//   ";
  // A line counts only if the marker and an operation's name with its parenthesis stand at its
  // very start, so prose that mentions a call is passed over. A case for a further operation needs
  // its name in this list. The rest of the line is kept whole, trailing blanks included.
  for (std::string Line; std::getline(Header, Line);)
    for (const char* Operation :
         {"Sum(", "Difference(", "Product(", "Quotient(", "ToDouble(", "ToInt64("})
      if (Line.rfind(Marker + Operation, 0) == 0) Lines.push_back(Line.substr(Marker.size()));
  return Lines;
}

TEST(ExtendedSpecialCases, HoldAsTheHeaderWritesThem) {
  std::vector<std::string> Texts;
  for (const TCase& Case : Cases()) {
    SCOPED_TRACE(Case.Text);
    Case.Check();
    Texts.push_back(Case.Text);
  }
  const std::vector<std::string> Header = HeaderCases();
  // Runs to the longer list, so a line missing on either side shows up as "(nothing)". One line
  // inserted on one side shifts all after it, so the first mismatch is the one to look at.
  for (size_t I = 0; I < std::max(Header.size(), Texts.size()); ++I)
    EXPECT_EQ(I < Header.size() ? Header[I] : "(nothing)",
              I < Texts.size() ? Texts[I] : "(nothing)")
        << "line " << I + 1 << " of the header's table";
}

}  // namespace

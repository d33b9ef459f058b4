// SPDX-License-Identifier: MIT
// 64-bit integers into and out of GMP's big integers, checked against their
// decimal texts, so that a conversion through a 32-bit long would show.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "BigInteger.h"

namespace {

TEST(BigInteger, SixtyFourBitIntegersKeepEveryBit) {
  const struct {
    std::int64_t Value;
    const char* Text;
  } Signed[] = {
      {0, "0"},
      {-1, "-1"},
      {2147483647, "2147483647"},
      {2147483648, "2147483648"},
      {-2147483649, "-2147483649"},
      {4294967296, "4294967296"},
      {-212600881053, "-212600881053"},  // an ordinate of m = k = 2^31 - 1
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& C : Signed) EXPECT_EQ(MpzOf(C.Value).get_str(), C.Text);

  const struct {
    std::uint64_t Value;
    const char* Text;
  } Unsigned[] = {
      {0, "0"},
      {4294967295u, "4294967295"},
      {4294967296u, "4294967296"},
      {999999999999997u, "999999999999997"},
      {0x8000000000000000u, "9223372036854775808"},
      {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
  };
  for (const auto& C : Unsigned) {
    EXPECT_EQ(MpzOf(C.Value).get_str(), C.Text);
    EXPECT_EQ(Uint64Of(mpz_class(C.Text)), C.Value) << C.Text;
  }
  // Narrower integers of either signedness.
  EXPECT_EQ(MpzOf(std::int32_t{-2147483647 - 1}).get_str(), "-2147483648");
  EXPECT_EQ(MpzOf(std::uint8_t{255}).get_str(), "255");
}

}  // namespace

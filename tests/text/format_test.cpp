/*
 * Checks the texts made from numbers, and the numbers read from texts, against exact expected
 * results. The converters return an empty result for a text they refuse, so refusal is tested
 * apart from the value 0.
 */
#include "text/format.h"

#include <gtest/gtest.h>

#include "text/number_text.h"

namespace {

struct FormatCase {
  Extended value;
  const char* text;
};

// Expected texts are the 13-character forms worked out by hand from the formatting
// rule: fixed with 6 decimals inside (0.001, 10000), else a blank and d.dddE+xxxx.
TEST(FormatReal, GivesThirteenCharactersInTheRightForm) {
  // The value before rounding picks the form: 9999.9999999 stays fixed though it prints as
  // 10000.000000, while 10000 itself turns scientific. In 9.99951e-7 the rounding to four digits
  // carries, giving 1.000 and raising the exponent to -6.
  const FormatCase cases[] = {
      {3.14159265L, "     3.141593"},
      {-2, "    -2.000000"},
      {0, "     0.000000"},
      {12345.678L, "  1.235E+0004"},
      {-0.0005L, " -5.000E-0004"},
      {9999.9999999L, " 10000.000000"},
      {10000, "  1.000E+0004"},
      {0.001L, "  1.000E-0003"},
      {0.0010001L, "     0.001000"},
      {-123456, " -1.235E+0005"},
      {1.23456789e35L, "  1.235E+0035"},
      {9.99951e-7L, "  1.000E-0006"},
      {0.5L, "     0.500000"},
      {-9999.5L, " -9999.500000"},
      {2.0000005L, "     2.000001"},
      {1e-300L, "  1.000E-0300"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatReal(c.value), c.text) << static_cast<double>(c.value);
  }
}

TEST(FormatReal, AlwaysThirteenCharactersBelowTenToThe36) {
  // A minus sign takes the place of a blank, so both signs must give the same width.
  for (Extended x = 1e-40L; x < 1e36L; x *= 7.3L) {
    EXPECT_EQ(FormatReal(x).size(), 13u) << static_cast<double>(x);
    EXPECT_EQ(FormatReal(-x).size(), 13u) << static_cast<double>(-x);
  }
}

TEST(FixedText, UsesTheScientificFormFromExponent36) {
  EXPECT_EQ(FixedText(3, 5), "3.00000");
  EXPECT_EQ(FixedText(-0.25L, 1), "-0.3");  // halves away from zero
  // From here on the requested 2 decimals no longer apply: the text has 18 significant digits.
  EXPECT_EQ(FixedText(1e36L, 2), " 1.00000000000000000E+0036");
}

struct ConvertCase {
  const char* text;
  bool ok;
  Extended value;
};

TEST(ConvertReal, FollowsTheNumberRules) {
  // Leading blanks pass but trailing ones do not, and a lone point reads as 0 while a lone sign
  // fails. Exponents out of range are refused, not turned into infinity or 0.
  const ConvertCase cases[] = {
      {"12", true, 12},      {"  -3.5", true, -3.5L}, {".5", true, 0.5L}, {"-.5", true, -0.5L},
      {"5.", true, 5},       {".", true, 0},          {"-.", true, 0},    {"1e-3", true, 0.001L},
      {"2E+2", true, 200},   {"", false, 0},          {"-", false, 0},    {"1,5", false, 0},
      {"1.5 ", false, 0},    {"1.5x", false, 0},      {"1e", false, 0},   {"1e4999", false, 0},
      {"1e-4999", false, 0}, {"1e4998", false, 0},    {"+7", true, 7},    {"e5", false, 0},
  };
  for (const auto& c : cases) {
    const auto v = ConvertReal(c.text);
    EXPECT_EQ(v.has_value(), c.ok) << c.text;
    // Testing v first keeps a wrongly refused text from dereferencing an empty result.
    if (v && c.ok) {
      EXPECT_EQ(*v, c.value) << c.text;
    }
  }
}

TEST(ConvertInteger, ReadsDecimalAndHexadecimal) {
  EXPECT_EQ(ConvertInteger("  42"), 42);
  EXPECT_EQ(ConvertInteger("-7"), -7);
  EXPECT_EQ(ConvertInteger("$1F"), 31);
  EXPECT_FALSE(ConvertInteger("abc"));
  EXPECT_FALSE(ConvertInteger("12 "));
  // A refused text becomes 0 here, which the caller cannot tell from a typed 0.
  EXPECT_EQ(IntegerOrZero("ten"), 0);
}

}  // namespace

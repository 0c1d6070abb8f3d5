// SPDX-License-Identifier: GPL-2.0-or-later
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/fatal.hpp"
#include "console/numbers.hpp"
#include "console/screen.hpp"
#include "support/fakes.hpp"

namespace console {
namespace {

// Runs an operation that must end the program and returns the message it ended with.
template <typename Operation>
std::string FatalMessage(Operation operation) {
  try {
    operation();
  } catch (const Fatal& error) {
    return error.Message();
  }
  // Reached when the operation returns normally; the text then fails the caller's comparison with
  // a readable message. Exceptions other than Fatal are not caught here.
  return "no error";
}

// The value must stay a float: its type selects the seven-digit form with E, while a double gets
// sixteen digits and D.
struct SingleCase {
  float value;
  std::string text;
};

TEST(NumberToText, SinglePrecisionUsesSevenDigitsAndE) {
  // The leading blank holds the place of a minus sign. Ten million needs eight digits and so moves
  // to the exponent form, while .0000001 still fits in seven decimals. Rounding starts from the
  // value the float holds: the largest float is about 3.40282347E38, which gives 3.402823,
  // although the literal's own digits end in 35.
  const std::vector<SingleCase> cases = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {5.0f, " 5"},
      {100.0f, " 100"},
      {1000000.0f, " 1000000"},
      {10000000.0f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {0.1f, " .1"},
      {-0.25f, "-.25"},
      {2.0f / 3.0f, " .6666667"},
      {0.0000001f, " .0000001"},
      {0.00000001f, " 1E-08"},
      {1.5E-10f, " 1.5E-10"},
      {123.456f, " 123.456"},
      {-1234567.0f, "-1234567"},
      {std::nextafter(1.0f, 0.0f), " .9999999"},
      {3.4028235E38f, " 3.402823E+38"},
      {0.1f + 0.2f, " .3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberToText(c.value), c.text);
  }
}

struct DoubleCase {
  double value;
  std::string text;
};

TEST(NumberToText, DoublePrecisionUsesSixteenDigitsAndD) {
  // 1E15 has sixteen digits and is written out; 1E16 has seventeen and is not. The last two rows
  // show the stored value coming through: the double nearest to 1E23 lies slightly below it, so
  // sixteen digits give 9.999999999999999D+22.
  const std::vector<DoubleCase> cases = {
      {1.0 / 3.0, " .3333333333333333"},
      {1E20, " 1D+20"},
      {0.1 + 0.2, " .3"},
      {1E15, " 1000000000000000"},
      {1E16, " 1D+16"},
      {-2.5, "-2.5"},
      {123456789012345678.0, " 1.234567890123457D+17"},
      {1E-300, " 1D-300"},
      {2.0 / 3.0, " .6666666666666666"},
      {1E23, " 9.999999999999999D+22"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberToText(c.value), c.text);
  }
}

TEST(NumberToText, NonFiniteValueIsOverflow) {
  EXPECT_EQ(FatalMessage([] { NumberToText(std::numeric_limits<float>::infinity()); }),
            message::Overflow);
}

TEST(HexAndOctal, DigitsOfTheRoundedWord) {
  struct Case {
    double value;
    std::string hex;
    std::string octal;
  };
  // The value is rounded to a whole number first, with halves going to the even neighbour: 2.5
  // gives 2 and 3.5 gives 4. Negative numbers appear as 32-bit two's complement, so -1 is
  // FFFFFFFF.
  const std::vector<Case> cases = {
      {0, "0", "0"},
      {10, "A", "12"},
      {16, "10", "20"},
      {255, "FF", "377"},
      {2.5, "2", "2"},
      {3.5, "4", "4"},
      {-1, "FFFFFFFF", "37777777777"},
      {2147483647.0, "7FFFFFFF", "17777777777"},
      {-2147483648.0, "80000000", "20000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(HexText(c.value), c.hex);
    EXPECT_EQ(OctalText(c.value), c.octal);
  }
  // These are one step past each end of the signed 32-bit range; both ends themselves are accepted
  // in the table above.
  EXPECT_EQ(FatalMessage([] { HexText(2147483648.0); }), message::Overflow);
  EXPECT_EQ(FatalMessage([] { OctalText(-2147483649.0); }), message::Overflow);
}

TEST(TextToNumber, ReadsAsMuchOfTheNumberAsThereIs) {
  struct Case {
    std::string text;
    double value;
  };
  // Reading stops at the first character that cannot continue the number, and what was read so far
  // counts. Blanks inside a number are skipped, so "1 2" is 12, but a carriage return stops it at
  // once. An exponent without digits is dropped. After & the digits are octal unless H follows, so
  // "&18" stops at the 8 and gives 1. A value too small for a double becomes 0 instead of an
  // error.
  const std::vector<Case> cases = {
      {"-12.5E2xyz", -1250},
      {"abc", 0},
      {"", 0},
      {".5", 0.5},
      {"1,5", 1},
      {"1 2", 12},
      {" \t\n42", 42},
      {"\r42", 0},
      {"- 1 . 5 e 1", -15},
      {"+7", 7},
      {"1.5D3", 1500},
      {"2.5e-1", 0.25},
      {"1e", 1},
      {"1E+x", 1},
      {"-", 0},
      {"-.", 0},
      {"0.0001", 0.0001},
      {"1e-400", 0},
      {"&HFF", 255},
      {"&hff", 255},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&18", 1},
      {"&H", 0},
      {"12!", 12},
      {"12#3", 12},
      {"3.25%", 3.25},
      {"&HA&", 10},
      {"1" + std::string(30, '0'), 1E30},
      {"123456789012345678901", 123456789012345678E3},
      // The tie 2^53 + 1 rounds to even; a 19th digit cannot lift it above the tie.
      {"9007199254740993.001", 9007199254740992.0},
      {"9007199254740993.01", 9007199254740994.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The comparison is exact, so a result one unit off in the last binary place fails.
    EXPECT_EQ(TextToNumber(c.text), c.value);
  }
}

TEST(TextToNumber, BeyondDoubleRangeIsOverflow) {
  EXPECT_EQ(FatalMessage([] { TextToNumber("1E309"); }), message::Overflow);
  // The exponent is too long for a 32-bit integer, and must still be reported as overflow, not
  // wrap round to some smaller power.
  EXPECT_EQ(FatalMessage([] { TextToNumber("-2e99999999999"); }), message::Overflow);
  EXPECT_EQ(FatalMessage([] { TextToNumber("&H" + std::string(300, 'F')); }), message::Overflow);
  // The largest finite double is still accepted, which fixes the limit from below.
  EXPECT_EQ(TextToNumber("1.7976931348623157E308"), std::numeric_limits<double>::max());
}

TEST(FloorValue, RoundsTowardMinusInfinity) {
  EXPECT_EQ(FloorValue(2.7f), 2.0f);
  // Cutting off the fraction would give -2 here; a negative value with a fraction has to move away
  // from zero.
  EXPECT_EQ(FloorValue(-2.3f), -3.0f);
  EXPECT_EQ(FloorValue(-2.0f), -2.0f);
  EXPECT_EQ(FloorValue(2.7), 2.0);
  EXPECT_EQ(FloorValue(-0.5), -1.0);
}

TEST(RoundToInteger, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int whole;
  };
  // The range is that of a 16-bit integer and applies to the rounded result. So -32768.5 is
  // accepted, because the tie goes to the even -32768, while 32767.5 would round to 32768 and
  // overflows.
  const std::vector<Case> cases = {
      {2.5, 2},    {3.5, 4},    {-2.5, -2}, {-3.5, -4},       {18.5, 18},         {19.5, 20},
      {2.4999, 2}, {2.5001, 3}, {-0.4, 0},  {32767.4, 32767}, {-32768.5, -32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundToInteger(c.value), c.whole);
  }
  for (double bad : {32767.5, -32768.6, 1E10, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(FatalMessage([bad] { RoundToInteger(bad); }), message::Overflow);
  }
}

TEST(ReadTypedNumber, AcceptsOnlyANumberFollowedByBlanks) {
  using enum TypedNumberStatus;
  struct Case {
    std::string line;
    TypedNumberStatus status;
    float value;
  };
  // Unlike TextToNumber, the whole line has to be a number, so "12abc" is refused instead of
  // giving 12. An empty or blank line counts as 0. The limit is that of a float: 1e39 overflows
  // although a double could hold it. Bad text takes precedence over size, so "1e39x" is
  // NotANumber. Lines that are not accepted carry the value 0.
  const std::vector<Case> cases = {
      {" 12.5 ", Accepted, 12.5f},   {"1 2", Accepted, 12.0f},    {"", Accepted, 0.0f},
      {"   ", Accepted, 0.0f},       {"1e3", Accepted, 1000.0f},  {"5!", Accepted, 5.0f},
      {"-3.5# ", Accepted, -3.5f},   {"&HFF", Accepted, 255.0f},  {"0.1", Accepted, 0.1f},
      {"3.4e38", Accepted, 3.4E38f}, {"1e-50", Accepted, 0.0f},   {"abc", NotANumber, 0.0f},
      {"12abc", NotANumber, 0.0f},   {"1,2", NotANumber, 0.0f},   {"$5", NotANumber, 0.0f},
      {"5!!", NotANumber, 0.0f},     {".", NotANumber, 0.0f},     {"-", NotANumber, 0.0f},
      {"&", NotANumber, 0.0f},       {"1e39x", NotANumber, 0.0f}, {"1e39", Overflow, 0.0f},
      {"-1e39", Overflow, 0.0f},     {"1e400", Overflow, 0.0f},
  };
  for (const auto& c : cases) {
    // The quotes keep empty lines and trailing blanks visible in a failure message.
    SCOPED_TRACE("\"" + c.line + "\"");
    const TypedNumber number = ReadTypedNumber(c.line);
    EXPECT_EQ(number.status, c.status);
    EXPECT_EQ(number.value, c.value);
  }
}

// The start counts from 0 within the template. Commas are included in before_point, and the width
// is before_point plus one for a point plus after_point: "##,###.##" is 6 + 1 + 2 = 9.
struct FieldShape {
  std::size_t start;
  std::size_t length;
  int before_point;
  bool has_point;
  int after_point;
  bool grouping;
  int width;
};

void ExpectFields(const std::string& text, const std::vector<FieldShape>& expected) {
  SCOPED_TRACE(text);
  const OutputTemplate parsed(text);
  const auto& fields = parsed.Fields();
  // This has to stop the function on a mismatch, since the loop below indexes both lists by the
  // same number.
  ASSERT_EQ(fields.size(), expected.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fields[i].start, expected[i].start);
    EXPECT_EQ(fields[i].length, expected[i].length);
    EXPECT_EQ(fields[i].before_point, expected[i].before_point);
    EXPECT_EQ(fields[i].has_point, expected[i].has_point);
    EXPECT_EQ(fields[i].after_point, expected[i].after_point);
    EXPECT_EQ(fields[i].grouping, expected[i].grouping);
    EXPECT_EQ(fields[i].Width(), expected[i].width);
  }
}

TEST(OutputTemplate, FieldsOfTheProgramsTemplates) {
  ExpectFields("#,###,###,###,###.####", {{0, 22, 17, true, 4, true, 22}});
  // The dollar sign is a literal outside the field, so the field starts at 1.
  ExpectFields("$#,###,###.####", {{1, 14, 9, true, 4, true, 14}});
  ExpectFields("$##,###.##", {{1, 9, 6, true, 2, true, 9}});
  ExpectFields("######.##      ######.##",
               {{0, 9, 6, true, 2, false, 9}, {15, 9, 6, true, 2, false, 9}});
  ExpectFields(".#####    ######.##   ######.###     ####.#####    ###.####",
               {{0, 6, 0, true, 5, false, 6},
                {10, 9, 6, true, 2, false, 9},
                {22, 10, 6, true, 3, false, 10},
                {37, 10, 4, true, 5, false, 10},
                {51, 8, 3, true, 4, false, 8}});
  ExpectFields("###", {{0, 3, 3, false, 0, false, 3}});
}

TEST(OutputTemplate, WhereFieldsBeginAndEnd) {
  // A second point starts a new field; a comma after the point is a literal.
  ExpectFields("#.#.#", {{0, 3, 1, true, 1, false, 3}, {3, 2, 0, true, 1, false, 2}});
  // The field takes six of the seven characters. The comma before the point belongs to it and
  // turns grouping on; the last one does not.
  ExpectFields("##,.##,", {{0, 6, 3, true, 2, true, 6}});
  ExpectFields("a.b, ,#", {{6, 1, 1, false, 0, false, 1}});
  ExpectFields("no fields.", {});
  // A field of 24 characters is the widest allowed. The limit covers the whole field, including
  // the places after the point.
  ExpectFields(std::string(24, '#'), {{0, 24, 24, false, 0, false, 24}});
  EXPECT_EQ(FatalMessage([] { OutputTemplate(std::string(25, '#')); }),
            message::IllegalFunctionCall);
  EXPECT_EQ(FatalMessage([] { OutputTemplate("#####################.###"); }),
            message::IllegalFunctionCall);
}

struct FormatCase {
  std::string field;
  TemplateValue value;
  std::string text;
};

// The text of a value in the first field of a template.
std::string Format(const std::string& field, TemplateValue value) {
  const OutputTemplate parsed(field);
  return FormatField(parsed.Fields().at(0), value);
}

TEST(FormatField, FitsPadsAndRounds) {
  // Halves go away from zero here, unlike in RoundToInteger: 2.5 gives 3 and -0.5 gives -1. A
  // negative value that rounds to zero loses its sign. The type of the value matters: 0.005f is
  // really about 0.00499999989 and gives 0.00, while the double 0.005 gives 0.01. The float
  // 16777217 cannot be represented and is already 16777216 before formatting.
  const std::vector<FormatCase> cases = {
      {"###", 5.0f, "  5"},
      {"###", -5.0f, " -5"},
      {"###", 2.5f, "  3"},
      {"###", 0.4f, "  0"},
      {"###", -0.4f, "  0"},
      {"###", -0.5f, " -1"},
      {"######.##", 0.5f, "     0.50"},
      {"######.##", -0.5f, "    -0.50"},
      {"######.##", 32.0f, "    32.00"},
      // Half up on the 16-digit expansion, not on the binary value.
      {"##.##", 2.675, " 2.68"},
      {"#.##", 0.125, "0.13"},
      {"######.##", 0.005, "     0.01"},
      {"######.##", 0.005f, "     0.00"},
      {".#####", 0.25f, ".25000"},
      {"##,###.##", 1234.5f, " 1,234.50"},
      {"##,###", 999.0f, "   999"},
      {"#,###,###,###,###.####", 16777217.0f, "       16,777,216.0000"},
      {"#,###,###,###,###.####", 3.048f, "                3.0480"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field + " " + c.text);
    EXPECT_EQ(Format(c.field, c.value), c.text);
  }
}

TEST(FormatField, TooWideGetsAPercentSign) {
  // The text is written in full behind the percent sign, not cut to the field. Width is judged
  // after rounding: 999.5 fits three places until it becomes 1000. A field without places before
  // the point has no room for a minus sign either.
  const std::vector<FormatCase> cases = {
      {"###", 12345.0f, "%12345"},
      {"###", 999.5f, "%1000"},
      {"###", -1234.0f, "%-1234"},
      {".#####", 1.5f, "%1.50000"},
      {".#####", -0.25f, "%-.25000"},
      {"##,###.##", 1234567.891, "%1,234,567.89"},
      {"##,###.##", 1234567.891f, "%1,234,567.88"},  // the float holds 1234567.875
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field + " " + c.text);
    EXPECT_EQ(Format(c.field, c.value), c.text);
  }
}

TEST(FormatField, FarTooWideSwitchesToTheExponentForm) {
  // One place before the point is kept for the sign and the others are filled with digits:
  // "##,###.##" has six, so five digits stand before the point and 1234567890.12 becomes 12345.68
  // with exponent 5. If rounding adds a digit, the exponent moves up: 99.95E+06 would round to
  // 100, so it is written 10E+07. For 1E300 the exponent is 299, which does not fit two places and
  // comes out as %9.
  const std::vector<FormatCase> cases = {
      {"##,###.##", 1234567890.12, "% 12345.68D+05"},
      {"##,###.##", 1234567890.12f, "% 12345.68E+05"},
      {"###", 12345678.0f, "% 12E+06"},
      {"###", 99950000.0f, "% 10E+07"},
      {"###.#", -1234567.0f, "%-12.3E+05"},
      {".##", 123456.0f, "% .12E+06"},
      {"#", 123456.0f, "% 1E+05"},
      {"###", 1E300, "% 10D+%9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field + " " + c.text);
    EXPECT_EQ(Format(c.field, c.value), c.text);
  }
}

class PrintingTest : public ::testing::Test {
 protected:
  testing_support::Console c;
  // This refers into c, so c has to be declared first: members are initialised in declaration
  // order.
  Screen& screen = c.screen;
  std::string Row(int row) const { return testing_support::RowTrimmed(screen, row); }
};

TEST_F(PrintingTest, NumberIsOnePrintItemBetweenBlanks) {
  screen.SetCursor(2, 1);
  PrintNumber(screen, 5.0f);
  PrintNumber(screen, -0.25);
  // The first number takes three columns and the second five, each with its trailing blank, which
  // leaves the cursor in column 9.
  EXPECT_EQ(screen.RowText(2).substr(0, 9), " 5 -.25  ");
  EXPECT_EQ(screen.CursorColumn(), 9);
  PrintNumber(screen, 1.0f, true);
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST_F(PrintingTest, NumberThatDoesNotFitStartsANewRow) {
  // Only columns 78 to 80 are left, too few for the sign place and three digits. The number moves
  // down whole, leaving row 3 empty.
  screen.SetCursor(3, 78);
  PrintNumber(screen, 123.0f);
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(screen.RowText(4).substr(0, 6), " 123  ");
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(screen.CursorColumn(), 6);
}

TEST_F(PrintingTest, TemplateFieldIsWrittenInPlaceAndWraps) {
  screen.SetCursor(3, 78);
  // Template output is split at the edge where a plain number would move: 123 fills columns 78 to
  // 80 and 45 continues on row 4.
  PrintWithTemplate(screen, OutputTemplate("#####"), {12345.0f});
  EXPECT_EQ(screen.RowText(3).substr(77), "123");
  EXPECT_EQ(Row(4), "45");
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(screen.CursorColumn(), 3);
}

TEST_F(PrintingTest, ValuesGoThroughTheFieldsWithTheirLiterals) {
  const OutputTemplate fields("A##B##C");
  screen.SetCursor(1, 1);
  PrintWithTemplate(screen, fields, {1.0f, 2.0f}, true);
  EXPECT_EQ(Row(1), "A 1B 2C");
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorColumn(), 1);

  // Running out of values stops at the next field; too many start the template again.
  PrintWithTemplate(screen, fields, {3.0f});
  EXPECT_EQ(Row(2), "A 3B");
  screen.SetCursor(3, 1);
  // The third value finds no field left, so the closing C is written and the template starts again
  // at A. Output then stops before the second field, after its literal B.
  PrintWithTemplate(screen, fields, {4.0f, 5.0f, 6.0f});
  EXPECT_EQ(Row(3), "A 4B 5CA 6B");

  screen.SetCursor(4, 1);
  PrintWithTemplate(screen, OutputTemplate("$##,###.##"), {1234.5f});
  // The previous call did not end the line, so this text follows on the same row. The literal
  // dollar sign stays in front of the percent sign.
  PrintWithTemplate(screen, OutputTemplate("$##,###.##"), {1234567890.12});
  EXPECT_EQ(Row(4), "$ 1,234.50$% 12345.68D+05");
}

TEST_F(PrintingTest, TemplateWithoutAFieldIsIllegal) {
  // A template without fields can be parsed; the error comes from giving it a value to print.
  EXPECT_EQ(FatalMessage([this] { PrintWithTemplate(screen, OutputTemplate("abc"), {1.0f}); }),
            message::IllegalFunctionCall);
}

}  // namespace
}  // namespace console

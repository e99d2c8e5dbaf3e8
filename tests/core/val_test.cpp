// Reading number texts: the value is the double the calculator stores.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "fault.hpp"
#include "numtext.hpp"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Row {
    std::u16string text;
    double value;
    std::int32_t status;
};

// Reads as the calculator does: Val, then the store into a double.
double stored(std::u16string_view text, std::int32_t& status) { return ppp::StoreDouble(ppp::Val(text, status)); }

void check(const Row& row) {
    std::int32_t status = -1;
    double v = stored(row.text, status);
    std::string shown(row.text.begin(), row.text.end());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(row.value))
        << "text \"" << shown << "\" gave " << v << ", expected " << row.value;
    EXPECT_EQ(status, row.status) << "text \"" << shown << "\"";
}

TEST(Val, WholeNumbers) {
    for (const Row& row : std::initializer_list<Row>{
             {u"12.5", 12.5, 0},
             {u" 7", 7, 0},     // leading blanks are skipped
             {u"-3", -3, 0},
             {u"007", 7, 0},
             {u"1E+05", 100000, 0},
             {u"2.5e-3", 0.0025, 0},
             {u"+4", 4, 0},
         })
        check(row);
}

TEST(Val, DigitsAreOptionalAroundThePoint) {
    for (const Row& row : std::initializer_list<Row>{
             {u".", 0, 0},
             {u"-.", -0.0, 0},  // the sign comes after the scaling: a negative zero
             {u"-0", -0.0, 0},
             {u"5.", 5, 0},
             {u".5", 0.5, 0},
             {u"e5", 0, 0},   // no digit is needed before the exponent either
             {u".e5", 0, 0},
         })
        check(row);
}

TEST(Val, EndsWhereMoreWasNeeded) {
    for (const Row& row : std::initializer_list<Row>{
             {u"", 0, 1},
             {u"   ", 0, 4},
             {u"-", 0, 2},
             {u"+", 0, 2},
             {u"E", 0, 2},
             {u"1e", 1, 3},
             {u"1e-", 1, 4},
         })
        check(row);
}

TEST(Val, TrailingGarbageGivesTheDigitsRunTogether) {
    for (const Row& row : std::initializer_list<Row>{
             {u"7 ", 7, 2},         // a trailing blank stops the reading
             {u"12.5 ", 125, 5},    // partial value: digits run together, no scaling
             {u"12.5x", 125, 5},
             {u"-3x", 3, 3},        // ... and no sign
             {u"3,5", 3, 2},        // the comma is no decimal separator
             {u"1.5e5x", 15, 6},
             {u"1e5.5", 1, 4},
             {u"1.2.3", 12, 4},
         })
        check(row);
}

TEST(Val, NotANumberAtAll) {
    for (const Row& row : std::initializer_list<Row>{
             {u"ep", 0, 2},         // "e" starts an exponent, "p" is no digit
             {u"abc", 0, 1},
             {u"- 5", 0, 2},
             {u"++5", 0, 2},
             {u"0x10", 0, 2},
             {u"    +Inf", 0, 6},   // Str's own special texts do not read back
             {u"     Nan", 0, 6},
             {u"\t5", 0, 1},        // only U+0020 is a blank
             {u"\u00a05", 0, 1},    // a no-break space stops the reading too
             {u"\uff15", 0, 1},     // a full-width digit is no digit
         })
        check(row);
}

TEST(Val, ReadingStopsAtNul) {
    check({std::u16string(u"12\0" u"34", 5), 12, 0});
    check({std::u16string(u"\0" u"5", 2), 0, 1});
    check({std::u16string(u"1e\0" u"5", 4), 1, 3});
}

TEST(Val, DoubleRoundingAfterExtended) {
    // Correctly rounded to extended, then rounded again to double: one unit in
    // the last place below the correctly rounded double.
    check({u"321.62538275", 321.62538274999997, 0});
    EXPECT_NE(321.62538274999997, 321.62538275);
}

TEST(Val, ScaleLimits) {
    for (const Row& row : std::initializer_list<Row>{
             {u"1e-400", 0, 0},       // below the double range: silently zero
             {u"1e-320", 1e-320, 0},  // a double denormal
             {u"0e5119", 0, 0},
             {u"0e5120", kInf, 0},    // from 5120 on: infinity, whatever the digits
             {u"-2e9999", -kInf, 0},
             {u"1e-5120", 0, 0},
             {u"1e5119e", 1, 7},      // a failure never scales, so never overflows
             {u"1.7976931348623157e308", 1.7976931348623157e308, 0},
         })
        check(row);
}

TEST(Val, ExponentsBeyond32Bits) {
    // The scale saturates: a huge exponent is infinity or zero, never undefined.
    for (const Row& row : std::initializer_list<Row>{
             {u"1e2147483647", kInf, 0},
             {u"1e2147483648", kInf, 0},
             {u"1e99999999999999999999999", kInf, 0},
             {u"1e-2147483648", 0, 0},
             {u"1e-99999999999999999999999", 0, 0},
             {u"0e99999999999999999999999", kInf, 0},
         })
        check(row);
}

TEST(Val, FractionCountIsUsedInFull) {
    std::u16string zeros = u"0." + std::u16string(130, u'0') + u"1";
    std::int32_t s1 = -1, s2 = -1;
    double a = stored(zeros, s1);
    double b = stored(zeros + u"e0", s2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
    EXPECT_EQ(a, 1e-131);
    // Long digit runs keep accumulating past 2^64 and scale back down.
    check({u"1" + std::u16string(40, u'0') + u"e-40", 1, 0});
    check({u"0." + std::u16string(300, u'0') + u"1e300", 0.1, 0});
}

TEST(Val, EverydayTextsAreCorrectlyRoundedBeforeTheStore) {
    for (const Row& row : std::initializer_list<Row>{
             {u"1234.56", 1234.56, 0},
             {u"0.1", 0.1, 0},
             {u"2.675", 2.675, 0},
             {u"9007199254740993", 9007199254740992.0, 0},  // 2^53 + 1: a tie, to even
             {u"123456789012345678901234567", 1.2345678901234568e26, 0},
         })
        check(row);
}

TEST(Val, OverflowInsideVal) {
    const std::u16string nines(4933, u'9');
    for (const std::u16string& text : {std::u16string(u"1e5000"), std::u16string(u"1.19e4932"), nines,
                                       nines + u"x", nines + u"e-4000", std::u16string(u"1") + u"e4933"}) {
        std::int32_t status = 77;
        try {
            ppp::Val(text, status);
            ADD_FAILURE() << "no overflow for a text of " << text.size() << " characters";
        } catch (const ppp::FloatError& e) {
            EXPECT_EQ(e.fault(), ppp::FloatFault::Overflow);
        }
        EXPECT_EQ(status, 77) << "the status is left alone on overflow";
    }
}

TEST(Val, OverflowAtTheStore) {
    for (const char16_t* text : {u"1e400", u"-1e309", u"1.18e4932"}) {
        std::int32_t status = -1;
        const ppp::ext::ld v = ppp::Val(text, status);  // fits the extended range
        EXPECT_EQ(status, 0);
        EXPECT_THROW(ppp::StoreDouble(v), ppp::FloatError);
    }
    // A value just past the largest double that still rounds down to it is fine.
    std::int32_t status = -1;
    EXPECT_EQ(stored(u"1.7976931348623158e308", status), 1.7976931348623157e308);
}

TEST(Val, LargeExponentsStayAccurate) {
    // Beyond the exact powers of ten the scaling still lands on the nearest value.
    for (const Row& row : std::initializer_list<Row>{
             {u"1e100", 1e100, 0},
             {u"1e-100", 1e-100, 0},
             {u"1e308", 1e308, 0},
             {u"2.2250738585072014e-308", 2.2250738585072014e-308, 0},
             {u"4.9406564584124654e-324", 4.9406564584124654e-324, 0},
         })
        check(row);
}

}  // namespace

namespace {

// Random texts built from the characters that matter and a few that do not:
// every text gives a value and a status within the text, or the overflow.
TEST(Val, RandomTextsNeverMisbehave) {
    const std::u16string alphabet = u"0123456789 +-.eE,x\t\u00a0\u0000\uffff\U0001F600";
    std::uint64_t x = 0x243f6a8885a308d3ULL;
    auto next = [&x] { return x ^= x << 13, x ^= x >> 7, x ^= x << 17; };
    for (int i = 0; i < 50000; ++i) {
        std::u16string text;
        const std::size_t len = next() % 40;
        for (std::size_t k = 0; k < len; ++k) {
            if (next() % 8 == 0) {
                text += std::u16string(next() % 6000, u'9');  // long runs of digits
            } else {
                text += alphabet[next() % alphabet.size()];
            }
        }
        std::int32_t status = -1;
        try {
            const ppp::ext::ld v = ppp::Val(text, status);
            ASSERT_GE(status, 0);
            ASSERT_LE(static_cast<std::size_t>(status), text.size() + 1);
            ASSERT_FALSE(ppp::ext::isnan(v));
            if (status != 0) {
                ASSERT_GE(v, 0) << "a failure delivers the digits without their sign";
            }
        } catch (const ppp::FloatError& e) {
            ASSERT_EQ(e.fault(), ppp::FloatFault::Overflow);
        }
    }
}

}  // namespace

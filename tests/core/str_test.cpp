// Writing numbers: Str(value:8:2).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "numtext.hpp"

namespace {

struct Row {
    double value;
    const char* text;
};

void check(std::initializer_list<Row> rows) {
    for (const Row& row : rows)
        EXPECT_EQ(ppp::Str(row.value), row.text) << "value " << row.value;
}

TEST(Str, Plain) {
    check({
        {0, "    0.00"},
        {-0.0, "    0.00"},  // a negative zero has no sign
        {12.5, "   12.50"},
        {-12.5, "  -12.50"},
        {123456.78, "123456.78"},  // longer than 8: written whole, never cut
        {1234567890.125, "1234567890.13"},
    });
}

TEST(Str, HalvesRoundAwayFromZero) {
    check({
        {1.125, "    1.13"},
        {-1.125, "   -1.13"},
        {0.125, "    0.13"},
        {9.9951, "   10.00"},      // carries through nines into a new digit
        {99999.995, "99999.99"},  // stored just below the half
        {99999.996, "100000.00"},
    });
}

TEST(Str, EighteenDigitsDecideTheHalf) {
    check({
        {2.675, "    2.67"},      // 2.67499999999999982...: 18 digits keep it below
        {12.345, "   12.35"},     // 12.3450000000000006...
        {1000.005, " 1000.01"},   // 1000.00499999999999545...: 18 digits make it the half
        {0.015, "    0.01"},      // 0.01499999999999999944...
        {0.095, "    0.10"},
    });
}

TEST(Str, BelowTheHundredths) {
    check({
        {0.01, "    0.01"},
        {0.0099, "    0.00"},  // first digit below the hundredths: never rounded up
        {0.005, "    0.00"},
        {-0.001, "   -0.00"},  // a negative value keeps its sign
        {4.9406564584124654e-324, "    0.00"},
        {-1e-300, "   -0.00"},
    });
}

TEST(Str, BigFixedForm) {
    check({
        {12345678901234567890.0, "12345678901234567200.00"},  // digits past the 18th read 0
        {6.6e35, "660000000000000031000000000000000000.00"},
        {-1e40, "-10000000000000000300000000000000000000000.00"},  // negatives never switch
        {1e15, "1000000000000000.00"},
    });
    // The most negative double is written whole.
    std::string s = ppp::Str(-std::numeric_limits<double>::max());
    EXPECT_EQ(s.size(), 313u);
    EXPECT_EQ(s.substr(0, 19), "-179769313486231571");  // ...2315708145...: rounded up
    EXPECT_EQ(s.substr(s.size() - 3), ".00");
}

TEST(Str, ExponentForm) {
    check({
        {0x1p119, " 6.6E+0035"},  // the first value in exponent form
        {1e40, " 1.0E+0040"},
        {9.96e40, " 1.0E+0041"},  // the carry raises the exponent
        {std::numeric_limits<double>::max(), " 1.8E+0308"},
    });
    EXPECT_EQ(ppp::Str(std::nextafter(0x1p119, 0.0)).find('E'), std::string::npos);
}

TEST(Str, SpecialValues) {
    check({
        {std::numeric_limits<double>::infinity(), "    +Inf"},
        {-std::numeric_limits<double>::infinity(), "    -Inf"},
        {std::numeric_limits<double>::quiet_NaN(), "     Nan"},
    });
}

TEST(Str, ReadsBackAsItShows) {
    for (double v : {12.345, -7.5, 0.07, 1e40, 99999.996, 1e15}) {
        std::string s = ppp::Str(v);
        std::int32_t status = -1;
        double back = ppp::StoreDouble(ppp::Val(std::u16string(s.begin(), s.end()), status));
        EXPECT_EQ(status, 0) << s;
        EXPECT_EQ(ppp::Str(back), s);
    }
}

// The 18 significant digits, checked against the C library across magnitudes.
TEST(Str, AgreesWithTheCLibraryWhereItMustBeExact) {
    std::uint64_t x = 0x9e3779b97f4a7c15ULL;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        double mant = static_cast<double>(x >> 11) / 9007199254740992.0;
        double v = std::ldexp(mant, static_cast<int>(x % 80) - 20);  // about 1e-7 .. 1e18
        char buf[64];
        // %.17e is the 18-digit rounding; the C library rounds exactly, ties to even.
        std::snprintf(buf, sizeof buf, "%.17e", v);
        std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 17);
        int exp10 = std::atoi(buf + 20);
        // Rebuild the expected fixed text from those digits by the rounding rule.
        int d[18];
        for (int k = 0; k < 18; ++k) d[k] = digits[static_cast<std::size_t>(k)] - '0';
        int kk = exp10 + 2;
        if (kk >= 0 && kk <= 16 && d[kk + 1] >= 5) {
            int j = kk;
            while (j >= 0 && d[j] == 9) d[j--] = 0;
            if (j >= 0) {
                ++d[j];
            } else {
                for (int& q : d) q = 0;
                d[0] = 1;
                ++exp10;
            }
        }
        auto dig = [&](int k) { return static_cast<char>('0' + (k >= 0 && k <= 17 ? d[k] : 0)); };
        std::string expected;
        if (exp10 < 0) {
            expected = "0";
        } else {
            for (int k = 0; k <= exp10; ++k) expected += dig(k);
        }
        expected += '.';
        expected += dig(exp10 + 1);
        expected += dig(exp10 + 2);
        if (expected.size() < 8) expected.insert(0, 8 - expected.size(), ' ');
        ASSERT_EQ(ppp::Str(v), expected) << buf;
    }
}

}  // namespace

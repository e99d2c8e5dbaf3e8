// The calculator computes with 64-bit significands whatever precision control
// its caller left in the x87 control word (a Windows program may start at 53
// bits), and gives the caller's control word back.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "extended.hpp"
#include "fault.hpp"
#include "fpu.hpp"
#include "numtext.hpp"
#include "recalc.hpp"

namespace {

namespace ext = ppp::ext;

// Runs the test with the FPU set as a Windows loader may leave it.
class At53Bits : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ext::controlWord();
        ext::setControlWord(static_cast<std::uint16_t>((saved_ & ~ext::kPrecisionMask) | ext::kPrecision53));
        at53_ = ext::controlWord();
    }
    void TearDown() override { ext::setControlWord(saved_); }

    std::uint16_t saved_ = 0;
    std::uint16_t at53_ = 0;
};

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

TEST_F(At53Bits, TheFpuReallyRoundsTo53Bits) {
    // Without a guard the FPU drops what lies beyond 53 bits: the test below
    // would see a different number if the guard did nothing.
    volatile long double one = 1, tiny = 0x1p-60L;
    EXPECT_EQ(one + tiny, one);
    ext::ExtendedPrecision guard;
    EXPECT_NE(one + tiny, one);
}

TEST_F(At53Bits, ValReadsWithExtendedPrecisionAndRestoresTheWord) {
    std::int32_t code = -1;
    const double v = ppp::StoreDouble(ppp::Val(u"321.62538275", code));
    EXPECT_EQ(code, 0);
    // Rounded to extended, then to double (at 53 bits it would be the nearest
    // double, one unit above).
    EXPECT_EQ(bits(v), bits(321.62538274999997));
    EXPECT_EQ(bits(v) + 1, bits(321.62538275000003));
    EXPECT_EQ(ext::controlWord(), at53_);
}

TEST_F(At53Bits, StrAndRecalculationRestoreTheWord) {
    EXPECT_EQ(ppp::Str(1000.005), " 1000.01");
    EXPECT_EQ(ext::controlWord(), at53_);

    struct Window final : ppp::FieldWindow {
        std::u16string texts[ppp::kFieldCount] = {u"0", u"50", u"0", u"0", u"2", u"2", u"90", u"0", u"0"};
        std::u16string readout;
        std::u16string_view fieldText(ppp::Field f) const override { return texts[static_cast<int>(f)]; }
        bool activeField(ppp::Field& f) const override {
            f = ppp::Field::ci1;
            return true;
        }
        void setFieldText(ppp::Field f, std::u16string_view t) override { texts[static_cast<int>(f)] = t; }
        void setReadout(std::u16string_view t) override { readout = t; }
    } window;
    ppp::WorkingValues w;
    w.f = 2;
    ppp::recalculate(w, window);
    EXPECT_EQ(window.readout, u"   50.71");
    EXPECT_EQ(window.texts[static_cast<int>(ppp::Field::he)], u"   52.00");
    EXPECT_EQ(ext::controlWord(), at53_);
}

TEST(ExtendedPrecision, AFaultLeavesTheCallersWordBack) {
    const std::uint16_t saved = ext::controlWord();
    const auto at24 = static_cast<std::uint16_t>(saved & ~ext::kPrecisionMask);  // 24 bits
    ext::setControlWord(at24);
    std::int32_t code = 0;
    EXPECT_THROW(ppp::Val(u"1e5000", code), ppp::FloatError);
    EXPECT_EQ(ext::controlWord(), at24);
    ext::setControlWord(saved);
    EXPECT_TRUE(ext::extendedPrecision());
}

TEST(Fsin, RememberedSineAndCosineAreTheInstructionsOwn) {
    // Arguments a recalculation cascade repeats, interleaved, with the two
    // zeros (which compare equal but have sines of opposite signs) and
    // neighbours one unit apart.
    const long double a = 0.785398163397448309616L;
    const long double b = 1.5707963267948966L;
    const long double nextA = std::nextafter(a, 1.0L);
    const long double args[] = {a, b, a, nextA, a, 0.0L, -0.0L, 0.0L, b, -0.0L, 3.0L, b, a};
    for (long double x : args) {
        long double s, c;
        asm("fsin" : "=t"(s) : "0"(x));
        asm("fcos" : "=t"(c) : "0"(x));
        const long double sx = ext::sin(x);
        const long double cx = ext::cos(x);
        EXPECT_EQ(std::memcmp(&s, &sx, 10), 0) << static_cast<double>(x);
        EXPECT_EQ(std::memcmp(&c, &cx, 10), 0) << static_cast<double>(x);
    }
    EXPECT_TRUE(std::signbit(ext::sin(-0.0L)));
    EXPECT_FALSE(std::signbit(ext::sin(0.0L)));
}

}  // namespace

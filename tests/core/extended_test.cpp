// Checked extended arithmetic: which operations fault, and with which fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#include "extended.hpp"

namespace {

using ld = long double;
using ppp::FloatFault;
namespace ext = ppp::ext;

constexpr ld kInf = std::numeric_limits<ld>::infinity();
constexpr ld kMax = std::numeric_limits<ld>::max();

std::optional<FloatFault> faultOf(const std::function<void()>& op) {
    try {
        op();
    } catch (const ppp::FloatError& e) {
        return e.fault();
    }
    return std::nullopt;
}

TEST(Extended, Faults) {
    struct Row {
        const char* what;
        std::function<void()> op;
        std::optional<FloatFault> fault;
    };
    const Row rows[] = {
        {"max + max", [] { ext::add(kMax, kMax); }, FloatFault::Overflow},
        {"max * 2", [] { ext::mul(kMax, 2); }, FloatFault::Overflow},
        {"-max - max", [] { ext::sub(-kMax, kMax); }, FloatFault::Overflow},
        {"1 / tiny", [] { ext::div(1, std::numeric_limits<ld>::denorm_min()); }, FloatFault::Overflow},
        {"4 / 0", [] { ext::div(4, 0); }, FloatFault::ZeroDivide},
        {"-4 / -0", [] { ext::div(-4, -0.0L); }, FloatFault::ZeroDivide},
        {"0 / 0", [] { ext::div(0, 0); }, FloatFault::Invalid},
        {"inf - inf", [] { ext::sub(kInf, kInf); }, FloatFault::Invalid},
        {"inf + -inf", [] { ext::add(kInf, -kInf); }, FloatFault::Invalid},
        {"0 * inf", [] { ext::mul(0, kInf); }, FloatFault::Invalid},
        {"inf / inf", [] { ext::div(kInf, kInf); }, FloatFault::Invalid},
        {"sin(inf)", [] { ext::sin(kInf); }, FloatFault::Invalid},
        {"cos(-inf)", [] { ext::cos(-kInf); }, FloatFault::Invalid},
        {"store 1e309", [] { ext::store(1e309L); }, FloatFault::Overflow},
        {"store -max", [] { ext::store(-kMax); }, FloatFault::Overflow},
        // Exact infinite results from infinite operands, and underflow, are silent.
        {"inf / 0", [] { ext::div(kInf, 0); }, std::nullopt},
        {"inf * 2", [] { ext::mul(kInf, 2); }, std::nullopt},
        {"inf + 1", [] { ext::add(kInf, 1); }, std::nullopt},
        {"1 / inf", [] { ext::div(1, kInf); }, std::nullopt},
        {"tiny * tiny", [] { ext::mul(1e-4000L, 1e-4000L); }, std::nullopt},
        {"store 1e-400", [] { ext::store(1e-400L); }, std::nullopt},
        {"store inf", [] { ext::store(kInf); }, std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(faultOf(row.op), row.fault) << row.what;
}

TEST(Extended, StoreRoundsToNearestEven) {
    EXPECT_EQ(ext::store(1.0L + 0x1p-53L), 1.0);                     // a tie: to even
    EXPECT_EQ(ext::store(1.0L + 0x1p-53L + 0x1p-63L), 1.0 + 0x1p-52);  // past the tie
    EXPECT_EQ(ext::store(1e-400L), 0.0);
    EXPECT_TRUE(std::isinf(ext::store(-kInf)));
}

TEST(Extended, SineAndCosine) {
    // The FPU's own results for everyday angles agree with the C library.
    for (ld x : {0.0L, 0.5L, 1.0L, 0.785398163397448309616L, 1.5707963267948966L, 3.0L}) {
        EXPECT_NEAR(static_cast<double>(ext::sin(x)), std::sin(static_cast<double>(x)), 1e-15);
        EXPECT_NEAR(static_cast<double>(ext::cos(x)), std::cos(static_cast<double>(x)), 1e-15);
    }
    // Beyond 2^63 the argument is reduced first: a value in [-1, 1], not the argument.
    for (ld x : {0x1p63L, 1e30L, 1.5e306L}) {
        EXPECT_LE(std::fabs(ext::sin(x)), 1.0L);
        EXPECT_LE(std::fabs(ext::cos(x)), 1.0L);
    }
}

TEST(Extended, RememberedSineAndCosineAreTheInstructionsOwn) {
    // Arguments a recalculation cascade repeats, interleaved, with the two
    // zeros (which compare equal but have sines of opposite signs) and
    // neighbours one unit apart.
    const ld a = 0.785398163397448309616L;
    const ld b = 1.5707963267948966L;
    const ld nextA = std::nextafter(a, 1.0L);
    const ld args[] = {a, b, a, nextA, a, 0.0L, -0.0L, 0.0L, b, -0.0L, 3.0L, b, a};
    for (ld x : args) {
        ld s, c;
        asm("fsin" : "=t"(s) : "0"(x));
        asm("fcos" : "=t"(c) : "0"(x));
        const ld sx = ext::sin(x);
        const ld cx = ext::cos(x);
        EXPECT_EQ(std::memcmp(&s, &sx, 10), 0) << static_cast<double>(x);
        EXPECT_EQ(std::memcmp(&c, &cx, 10), 0) << static_cast<double>(x);
    }
    EXPECT_TRUE(std::signbit(ext::sin(-0.0L)));
    EXPECT_FALSE(std::signbit(ext::sin(0.0L)));
}

}  // namespace

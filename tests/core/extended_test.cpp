// Checked extended arithmetic: which operations fault, and with which fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "extended.hpp"

namespace {

using ppp::FloatFault;
using ppp::ext::ld;
namespace ext = ppp::ext;

constexpr ld kInf = ext::kInfinity;
constexpr ld kMax = ext::fromBits(0x7FFE, ~std::uint64_t{0});
constexpr ld kDenormMin = ext::fromBits(0, 1);
constexpr ld kTiny = ext::fromBits(0x0C17, std::uint64_t{1} << 63);  // 2^-13288, about 1e-4000
const ld kBeyondDouble = ld(1e308) * 10;                          // 1e309
const ld kBelowDouble = ld(0x1p-1000) * ld(0x1p-330);              // 2^-1330, about 1e-400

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
        {"1 / tiny", [] { ext::div(1, kDenormMin); }, FloatFault::Overflow},
        {"4 / 0", [] { ext::div(4, 0); }, FloatFault::ZeroDivide},
        {"-4 / -0", [] { ext::div(-4, -0.0); }, FloatFault::ZeroDivide},
        {"0 / 0", [] { ext::div(0, 0); }, FloatFault::Invalid},
        {"inf - inf", [] { ext::sub(kInf, kInf); }, FloatFault::Invalid},
        {"inf + -inf", [] { ext::add(kInf, -kInf); }, FloatFault::Invalid},
        {"0 * inf", [] { ext::mul(0, kInf); }, FloatFault::Invalid},
        {"inf / inf", [] { ext::div(kInf, kInf); }, FloatFault::Invalid},
        {"sin(inf)", [] { ext::sin(kInf); }, FloatFault::Invalid},
        {"cos(-inf)", [] { ext::cos(-kInf); }, FloatFault::Invalid},
        {"store 1e309", [] { ext::store(kBeyondDouble); }, FloatFault::Overflow},
        {"store -max", [] { ext::store(-kMax); }, FloatFault::Overflow},
        // Exact infinite results from infinite operands, and underflow, are silent.
        {"inf / 0", [] { ext::div(kInf, 0); }, std::nullopt},
        {"inf * 2", [] { ext::mul(kInf, 2); }, std::nullopt},
        {"inf + 1", [] { ext::add(kInf, 1); }, std::nullopt},
        {"1 / inf", [] { ext::div(1, kInf); }, std::nullopt},
        {"tiny * tiny", [] { ext::mul(kTiny, kTiny); }, std::nullopt},
        {"store 1e-400", [] { ext::store(kBelowDouble); }, std::nullopt},
        {"store inf", [] { ext::store(kInf); }, std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(faultOf(row.op), row.fault) << row.what;
}

TEST(Extended, StoreRoundsToNearestEven) {
    EXPECT_EQ(ext::store(ld(1.0) + ld(0x1p-53)), 1.0);                         // a tie: to even
    EXPECT_EQ(ext::store(ld(1.0) + ld(0x1p-53) + ld(0x1p-63)), 1.0 + 0x1p-52);  // past the tie
    EXPECT_EQ(ext::store(kBelowDouble), 0.0);
    EXPECT_TRUE(std::isinf(ext::store(-kInf)));
}

TEST(Extended, SineAndCosine) {
    // The FPU's own results for everyday angles agree with the C library.
    for (double x : {0.0, 0.5, 1.0, 0.7853981633974483, 1.5707963267948966, 3.0}) {
        EXPECT_NEAR(ext::toDouble(ext::sin(x)), std::sin(x), 1e-15);
        EXPECT_NEAR(ext::toDouble(ext::cos(x)), std::cos(x), 1e-15);
    }
    // Beyond 2^63 the argument is reduced first: a value in [-1, 1], not the argument.
    for (double x : {0x1p63, -0x1p63, 1e30, 1.5e306}) {
        EXPECT_LE(std::fabs(ext::toDouble(ext::sin(x))), 1.0);
        EXPECT_LE(std::fabs(ext::toDouble(ext::cos(x))), 1.0);
    }
    EXPECT_TRUE(ext::signbit(ext::sin(-0.0)));
    EXPECT_FALSE(ext::signbit(ext::sin(0.0)));
}

}  // namespace

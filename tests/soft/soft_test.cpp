// The software extended core against the x87 FPU (on x86) and GNU MPFR
// (anywhere): worked cases by phenomenon, then a fixed random sample of a
// million cases for each operation and conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "differential.hpp"

namespace {

using namespace softcheck;
using ppp::soft::Quad;

// The explicit integer bit of an 80-bit significand. With it alone set, the value is 2^(exponent
// field - 16383): 0x3FFF gives 1, and 0x3FBF, which is 64 lower, gives 2^-64.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
// The sign is bit 15 of se and the biased exponent the 15 bits below it, so 0xC000 with kTop is
// -2.
constexpr Extended bits(std::uint16_t se, std::uint64_t sig) { return Extended::fromBits(se, sig); }
const Extended kOne = bits(0x3FFF, kTop);
const Extended kMax = Extended::max();
const Extended kMinNormal = bits(0x0001, kTop);
const Extended kDenormMin = Extended::denormMin();
const Extended kInf = Extended::infinity();
const Extended kZero = bits(0, 0), kNegZero = bits(0x8000, 0);

// One worked operation. The expected value is held against the software core and, on x86, against
// the FPU too, so a wrong expectation shows up there.
struct Case {
    const char* what;
    Extended a;
    char op;
    Extended b;
    Extended expected;
};

// Any character other than '+', '-' and '*' divides. The FPU expression in check() makes the same
// choice and must change together with this one.
Extended apply(char op, Extended a, Extended b) {
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default: return a / b;
    }
}

void check(std::initializer_list<Case> cases) {
    Mpfr mpfr;
    for (const Case& c : cases) {
        const Extended r = apply(c.op, c.a, c.b);
        // Bits are compared, not values: == would take -0 for +0 and would fail on equal NaNs.
        EXPECT_PRED2(sameBits, r, c.expected) << c.what << ": " << hex(r) << ", expected " << hex(c.expected);
#if SOFTCHECK_X87
        // Must be alive while f is computed: it loads the control word for 64-bit significands and
        // rounding to nearest, and puts the caller's back at the end of each pass.
        const X87 fpu;
        const long double x = X87::to(c.a), y = X87::to(c.b);
        const long double f = c.op == '+' ? x + y : c.op == '-' ? x - y : c.op == '*' ? x * y : x / y;
        EXPECT_PRED2(sameBits, X87::from(f), c.expected) << c.what << " on the FPU: " << hex(X87::from(f));
#endif
    }
}

// One unit at 1 is 2^-63, so adding 2^-64 is exactly half a unit; just below 1 the units are half
// as large, so there the tie is 2^-65. The square is 2^64 + 2^33 + 1, which needs 65 bits: its
// last 1 is half a unit and drops to the even neighbour.
TEST(SoftExtended, ExactTies) {
    check({
        {"1 + 2^-64: a tie, even kept", kOne, '+', bits(0x3FBF, kTop), kOne},
        {"(1 + 2^-63) + 2^-64: a tie, odd rounded up", bits(0x3FFF, kTop | 1), '+', bits(0x3FBF, kTop),
         bits(0x3FFF, kTop | 2)},
        {"1 - 2^-65: a tie below a power of two", kOne, '-', bits(0x3FBE, kTop), kOne},
        {"(2^32 + 1)^2: the product's 65th bit alone", bits(0x401F, kTop | (kTop >> 32)), '*',
         bits(0x401F, kTop | (kTop >> 32)), bits(0x403F, kTop | (kTop >> 31))},
        {"1 / 3: never exact", kOne, '/', bits(0x4000, 0xC000000000000000), bits(0x3FFD, 0xAAAAAAAAAAAAAAAB)},
    });
}

// An exponent field of 0 has the same scale as a field of 1, so kTop - (kTop - 1) leaves one unit,
// 2^-16445, with no shift between the operands.
TEST(SoftExtended, Cancellation) {
    check({
        {"(1 + 2^-63) - 1", bits(0x3FFF, kTop | 1), '-', kOne, bits(0x3FC0, kTop)},
        {"x - x is +0", bits(0x4005, 0x9234567890ABCDEF), '-', bits(0x4005, 0x9234567890ABCDEF), kZero},
        {"-0 - -0 is +0", kNegZero, '-', kNegZero, kZero},
        {"-0 + -0 is -0", kNegZero, '+', kNegZero, kNegZero},
        {"2^-16382 - (2^-16382 - 2^-16445): down to the smallest denormal", kMinNormal, '-',
         bits(0x0000, kTop - 1), kDenormMin},
        {"1 - (1 - 2^-64): the borrow through every bit", kOne, '-', bits(0x3FFE, ~std::uint64_t{0}),
         bits(0x3FBF, kTop)},
    });
}

// Denormals round on a fixed grid of 2^-16445: half a unit goes to 0 and one and a half to 2, the
// even neighbours. A carry out of the largest denormal sets the integer bit and must also raise
// the exponent field to 1.
TEST(SoftExtended, OverflowAndUnderflow) {
    check({
        {"max + max", kMax, '+', kMax, kInf},
        {"max * -2", kMax, '*', bits(0xC000, kTop), -kInf},
        {"1 / smallest denormal", kOne, '/', kDenormMin, kInf},
        {"max + 1: far below half a unit", kMax, '+', kOne, kMax},
        {"2^-16382 / 4: an exact denormal", kMinNormal, '/', bits(0x4001, kTop), bits(0, kTop >> 2)},
        {"smallest denormal / 2: a tie to zero", kDenormMin, '/', bits(0x4000, kTop), kZero},
        {"1.5 * smallest denormal: a tie to two units", bits(0x3FFF, 0xC000000000000000), '*', kDenormMin,
         bits(0, 2)},
        {"largest denormal + smallest denormal: the smallest normal", bits(0, kTop - 1), '+', kDenormMin,
         kMinNormal},
        {"-tiny * tiny: -0", -kMinNormal, '*', kMinNormal, kNegZero},
    });
}

// Quieting a NaN sets bit 62 and keeps sign and payload, hence 0x8000000000000123 becoming
// 0xC000000000000123. Between two NaNs the significand decides, whatever the signs.
TEST(SoftExtended, InfinitiesZerosAndInvalid) {
    const Extended indefinite = Extended::indefinite();
    check({
        {"inf - inf", kInf, '-', kInf, indefinite},
        {"0 * inf", kZero, '*', -kInf, indefinite},
        {"0 / 0", kZero, '/', kZero, indefinite},
        {"inf / inf", kInf, '/', -kInf, indefinite},
        {"5 / -0", bits(0x4001, 0xA000000000000000), '/', kNegZero, -kInf},
        {"inf / 0", kInf, '/', kZero, kInf},
        {"-0 * 5", kNegZero, '*', bits(0x4001, 0xA000000000000000), kNegZero},
        {"1 / -inf", kOne, '/', -kInf, kNegZero},
        {"quiet NaN + 1: itself", bits(0x7FFF, 0xC000000000000123), '+', kOne, bits(0x7FFF, 0xC000000000000123)},
        {"signalling NaN * 1: made quiet", bits(0xFFFF, 0x8000000000000123), '*', kOne,
         bits(0xFFFF, 0xC000000000000123)},
        {"two NaNs: the larger significand", bits(0x7FFF, 0xC000000000000001), '-', bits(0xFFFF, 0xC000000000000002),
         bits(0xFFFF, 0xC000000000000002)},
    });
}

TEST(SoftExtended, Conversions) {
    EXPECT_PRED2(sameBits, Extended(0.1), bits(0x3FFB, 0xCCCCCCCCCCCCD000));
    // 2^-1074 is denormal as a double but normal here, so it has to be normalised: 0x3BCD is 16383
    // - 1074.
    EXPECT_PRED2(sameBits, Extended(5e-324), bits(0x3BCD, kTop));
    EXPECT_PRED2(sameBits, Extended(-0.0), kNegZero);
    EXPECT_PRED2(sameBits, Extended(std::uint64_t{0xFFFFFFFFFFFFFFFF}), bits(0x403E, ~std::uint64_t{0}));
    EXPECT_PRED2(sameBits, Extended(std::int64_t{-1} << 63), bits(0xC03E, kTop));
    // A double keeps 53 of the 64 bits and drops 11. kTop >> 53 is bit 10, the highest dropped
    // one, so alone it is exactly half a unit.
    EXPECT_EQ(bits(0x3FFF, kTop | (kTop >> 53)).toDouble(), 1.0);                 // a tie: even kept
    EXPECT_EQ(bits(0x3FFF, kTop | (kTop >> 53) | 1).toDouble(), 1.0 + 0x1p-52);   // past it
    EXPECT_EQ(bits(0x43FE, ~std::uint64_t{0}).toDouble(), HUGE_VAL);              // rounds past the largest double
    EXPECT_EQ(bits(0x3BCC, kTop).toDouble(), 0.0);                                // half the smallest: to even, 0
    EXPECT_EQ(bits(0x3BCC, kTop | 1).toDouble(), 5e-324);
    // The operand is -(2^63 - 0.5). Truncation gives -(2^63 - 1), where rounding to nearest would
    // give -2^63.
    EXPECT_EQ(bits(0xC03D, 0xFFFFFFFFFFFFFFFF).toInt64(), -0x7FFFFFFFFFFFFFFF);
    EXPECT_EQ(bits(0x403E, kTop).toInt64(), INT64_MIN);  // 2^63: out of range
    EXPECT_EQ(bits(0xBFFE, kTop).toInt64(), 0);          // -0.5 truncates to 0
}

// A million random cases for each kind against each reference.
constexpr std::uint64_t kSample = 1000000;

#if SOFTCHECK_X87
TEST(SoftExtended, AgreesWithTheFpu) {
    for (Kind kind : kKinds) {
        // The kind is added to the seed, so each kind has its own repeatable draws, and a failure
        // comes back on the next run.
        const Outcome o = againstX87(kind, kSample, 0x5EED0000 + static_cast<unsigned>(kind));
        EXPECT_EQ(o.differing, 0u) << name(kind) << ": " << o.differing << " of " << o.cases << ", first " << o.first;
    }
}
#endif

TEST(SoftExtended, AgreesWithMpfr) {
    for (Kind kind : kKinds) {
        // A different seed base from the FPU test, so on x86 the two tests do not start from the
        // same draws.
        const Outcome o = againstMpfr(kind, kSample, 0xA9F00000 + static_cast<unsigned>(kind));
        EXPECT_EQ(o.differing, 0u) << name(kind) << ": " << o.differing << " of " << o.cases << ", first " << o.first;
    }
}

// Quad: the binary128 steps of reading a number's decimal exponent.
TEST(SoftQuad, AgreesWithMpfrAndFloat128) {
    Mpfr mpfr;
    Random rng(0x0DDBA11);
    std::uint64_t differing = 0;
    std::string first;
    // Draws again until the operand is neither NaN nor infinite.
    const auto finite = [&rng] {
        Extended x = anyOperand(rng);
        while (!x.isFinite()) x = anyOperand(rng);
        return x;
    };
    for (int i = 0; i < 200000; ++i) {
        // Full 113-bit significands: products of extended values. Quad takes
        // no NaN: 0/0 and 0*inf are never asked of it.
        const Quad a = Quad(finite()) * Quad(normal(rng, 16383 + static_cast<int>(rng.below(64))));
        const Quad b = Quad(finite()) * Quad(normal(rng, normalExponent(rng)));
        // Drops the operands that could lead to inf/inf, 0*inf or x/0. A zero a stays in, since
        // 0/b and 0*b are defined for the b that remain.
        if (a.isInf() || b.isInf() || b.isZero()) continue;
        const bool divide = rng.coin();
        const Quad r = divide ? a / b : a * b;
        bool same = r.bits() == mpfr.quad(divide ? Mpfr::Op::Div : Mpfr::Op::Mul, a, b);
        // Checks a second rounding, from 113 bits to 64, on the result just computed.
        same = same && sameBits(r.toExtended(), mpfr.quadToExtended(r));
#if SOFTCHECK_X87
        // Copies the bytes, so the __float128 has exactly the bits of q with no conversion. It
        // serves as a second reference beside MPFR.
        const auto f128 = [](const Quad& q) {
            const u128 v = q.bits();
            __float128 f;
            std::memcpy(&f, &v, 16);
            return f;
        };
        const __float128 fr = divide ? f128(a) / f128(b) : f128(a) * f128(b);
        u128 fb;
        std::memcpy(&fb, &fr, 16);
        same = same && fb == r.bits() && sameBits(r.toExtended(), X87::from(static_cast<long double>(fr)));
#endif
        // The increment runs just for differing cases, and it yields 0 once, so all are counted
        // but the text is built for the first alone.
        if (!same && differing++ == 0) {
            const auto h = [](u128 v) {
                char buf[40];
                std::snprintf(buf, sizeof buf, "%016llX%016llX", static_cast<unsigned long long>(v >> 64),
                              static_cast<unsigned long long>(v));
                return std::string(buf);
            };
            first = h(a.bits()) + (divide ? " / " : " * ") + h(b.bits()) + ": soft " + h(r.bits()) + ", MPFR " +
                    h(mpfr.quad(divide ? Mpfr::Op::Div : Mpfr::Op::Mul, a, b));
        }
    }
    EXPECT_EQ(differing, 0u) << "first: " << first;
}

// The reference reduces by the same 66-bit pi as the model. A library sine, which reduces by a
// closer pi, is no substitute: the two part near multiples of pi.
TEST(SoftTrig, ModelIsTheCorrectlyRoundedSineOfTheReducedArgument) {
    Mpfr mpfr;
    Random rng(0x7216);
    for (int i = 0; i < 100000; ++i) {
        const Extended x = trigArgument(rng);
        const Extended s = ppp::soft::sinModel(x), c = ppp::soft::cosModel(x);
        ASSERT_PRED2(sameBits, s, mpfr.trigModel(x, true)) << "sin " << hex(x);
        ASSERT_PRED2(sameBits, c, mpfr.trigModel(x, false)) << "cos " << hex(x);
    }
    // Edges: signed zeros, the smallest denormal, and what the instructions leave alone.
    EXPECT_PRED2(sameBits, ppp::soft::sinModel(kNegZero), kNegZero);
    EXPECT_PRED2(sameBits, ppp::soft::cosModel(kNegZero), kOne);
    // For tiny x, sin x is x - x^3/6, and the cubic term is far below half a unit, so x comes
    // back.
    EXPECT_PRED2(sameBits, ppp::soft::sinModel(kDenormMin), kDenormMin);
    EXPECT_PRED2(sameBits, ppp::soft::sinModel(bits(0x403E, kTop)), bits(0x403E, kTop));  // 2^63: out of range
    EXPECT_TRUE(ppp::soft::sinModel(kInf).isNan());
    // A remainder whose square lies just past a half unit of the result:
    // cos(2^-32 + 2^-95) = 1 - 2^-65 - 2^-127 + ... rounds down to 1 - 2^-64.
    EXPECT_PRED2(sameBits, ppp::soft::cosModel(bits(0x3FDF, kTop | 1)), bits(0x3FFE, ~std::uint64_t{0}));
    // This argument is one unit below the previous one, yet the two results fall on opposite sides
    // of the tie at 1 - 2^-65. Terms as small as 2^-127 therefore have to reach the rounding.
    EXPECT_PRED2(sameBits, ppp::soft::cosModel(bits(0x3FDF, kTop)), kOne);  // 1 - 2^-65 + 2^-128/24: up to 1
}

TEST(SoftTrig, ExactRemainderModuloTwoPi) {
    Mpfr mpfr;
    Random rng(0xF30D);
    const Extended twoPi = bits(0x4001, 0xC90FDAA22168C235);
    for (int i = 0; i < 20000; ++i) {
        // The second argument runs from 16446 to 32765, as below(16320) gives at most 16319.
        const Extended x = normal(rng, 16383 + 63 + static_cast<int>(rng.below(16383 - 63)));
        const Extended r = ppp::soft::fmod(x, twoPi);
        // isFinite() is needed as well, because a NaN would pass both negated comparisons.
        ASSERT_TRUE(r.isFinite() && !(r > twoPi) && !(-r > twoPi)) << hex(x);
        // The remainder takes the sign of x, even when it is zero.
        ASSERT_EQ(r.negative(), x.negative()) << hex(x);
#if SOFTCHECK_X87
        // fmod is exact by definition, so the bits must agree with no tolerance.
        ASSERT_PRED2(sameBits, r, X87::from(std::fmod(X87::to(x), X87::to(twoPi)))) << hex(x);
#endif
    }
}

#if SOFTCHECK_X87
// The model against this machine's FSIN and FCOS, over every domain: within
// one unit in the last place (the instructions are only faithfully rounded).
TEST(SoftTrig, ModelWithinOneUnitOfTheFpu) {
    for (TrigDomain d : kTrigDomains) {
        const TrigOutcome o = trigAgainstX87(d, 50000, 0x51 + static_cast<unsigned>(d));
        EXPECT_EQ(o.more, 0u) << name(d) << ": " << o.firstMore;
        // Each argument yields a sine and a cosine, hence twice the cases. The sum also shows that
        // no result went uncounted.
        EXPECT_EQ(o.equal + o.oneUnit, 2 * o.cases) << name(d);
    }
}
#endif

}  // namespace

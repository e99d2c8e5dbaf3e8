// The exact remainder and the sine and cosine model of softext.hpp.
#include "softext.hpp"

#include <array>
#include <cstddef>

namespace ppp::soft {

namespace {

// The magnitude as a normalised significand (top bit set) times 2^q.
struct Normalised {
    std::uint64_t m;
    int q;
};
Normalised normalise(Extended x) {
    std::uint64_t m = x.significand();
    int q = x.lsbExponent();
    const int z = std::countl_zero(m);
    return {m << z, q - z};
}

}  // namespace

Extended fmod(Extended x, Extended y) {
    const Normalised a = normalise(x), b = normalise(y);
    if (a.q < b.q || (a.q == b.q && a.m < b.m)) return x;  // |x| < |y|
    // (a.m * 2^(a.q - b.q)) mod b.m, doubling at most 64 times a step.
    std::uint64_t r = a.m % b.m;
    for (int d = a.q - b.q; d > 0 && r != 0;) {
        const int s = d < 64 ? d : 64;
        r = static_cast<std::uint64_t>((u128{r} << s) % b.m);
        d -= s;
    }
    return Extended::round(x.negative(), r, b.q, false);
}

namespace {

// ---------------------------------------------------------------------------
// Reduction by the FPU's pi/2

// pi/2 as the FPU takes it: 0xC90FDAA22168C234C * 2^-67 (66 bits of pi).
constexpr u128 kHalfPi = (u128{0xC90FDAA22168C234} << 4) | 0xC;
// 2/pi * 2^64, rounded down: only estimates the multiple, which the exact
// remainder then corrects.
constexpr std::uint64_t kTwoOverPi = 0xA2F9836E4E441529;

// |x| = k * pi/2 + r, |r| <= pi/4, r exactly as mant * 2^(s - 128), mant's
// top bit set (r != 0).
struct Reduced {
    unsigned quadrant;  // k mod 4
    bool negative;      // r < 0
    u128 mant;
    int s;
};

Reduced reduce(Extended x) {  // x finite, not zero, |x| < 2^63
    const Normalised a = normalise(x);
    const int lead = a.q + 63;  // |x| in [2^lead, 2^(lead + 1))
    if (lead < -1 || (lead == -1 && (u128{a.m} << 4) < kHalfPi))  // |x| < pi/4: x itself
        return {0, false, u128{a.m} << 64, lead + 1};

    // |x| * 2^67 as a whole number, modulo 2^128: the remainder is small, so
    // the wrap-around cancels.
    const u128 big = u128{a.m} << (a.q + 67);
    const u128 t = u128{a.m} * kTwoOverPi;  // |x| * 2/pi * 2^(64 - a.q)
    const int shift = 64 - a.q;             // 65 .. 128
    std::uint64_t k = shift >= 128 ? 0 : static_cast<std::uint64_t>(t >> shift);
    if ((t >> (shift - 1)) & 1) ++k;
    auto r = static_cast<i128>(big - u128{k} * kHalfPi);
    const auto half = static_cast<i128>(kHalfPi >> 1);
    while (r > half) {
        r -= static_cast<i128>(kHalfPi);
        ++k;
    }
    while (r < -half) {
        r += static_cast<i128>(kHalfPi);
        --k;
    }
    // r != 0: k * kHalfPi has more than 64 significant bits.
    const bool negative = r < 0;
    const u128 mag = static_cast<u128>(negative ? -r : r);
    const int z = 128 - bitLength(mag);
    return {static_cast<unsigned>(k & 3), negative, mag << z, 61 - z};
}

// ---------------------------------------------------------------------------
// The series. sin(r) = r - r^3 T'(u) and cos(r) = 1 - u T(u), u = r^2,
//
//   T'(u) = 1/3! - u/5! + u^2/7! - ...     T(u) = 1/2! - u/4! + u^2/6! - ...
//
// summed to u^16 (the next terms are below 2^-140 for |r| <= pi/4) in fixed
// point Q1.127 (1.0 = 2^127). The corrections r^3 T' and u T are formed in
// floating point with 128-bit significands, so that their relative error stays
// near 2^-124 however small r is, and then taken from r or 1 exactly, the
// bits below the last kept going into the rounding as sticky: a remainder
// whose square lies just off a half unit (cos(2^-32 + 2^-95) = 1 - 2^-65 -
// 2^-127 + ..., which rounds down to 1 - 2^-64) comes out right. Rounded to
// 64 bits, the result is the correctly rounded one unless the true value lies
// within some 2^-123 relative of a half unit, a chance of about 2^-58.

// 1/n! in Q1.127, n = 0..35.
constexpr std::array<u128, 36> kInverseFactorial = [] {
    std::array<u128, 36> t{};
    u128 v = u128{1} << 127;
    for (std::size_t n = 0; n < t.size(); ++n) {
        if (n) v /= n;
        t[n] = v;
    }
    return t;
}();

// m * 2^e, m's top bit set (m = 0 for zero).
struct Float {
    u128 m;
    int e;
};

Float normaliseFloat(u128 m, int e) {
    if (m == 0) return {0, 0};
    const int z = 128 - bitLength(m);
    return {m << z, e - z};
}

Float multiply(Float a, Float b) {
    const Wide p = mulWide(a.m, b.m);
    if (p.hi >> 127) return {p.hi, a.e + b.e + 128};
    return {(p.hi << 1) | (p.lo >> 127), a.e + b.e + 127};
}

// u in Q0.128 (truncated) for the sums.
u128 fixedQ128(Float u) {
    const int shift = -(u.e + 128);  // u < 1
    return shift >= 128 ? 0 : u.m >> shift;
}

// sum_{n >= 1} (-1)^(n+1) u^(n-1) / (2n + first)!, in Q1.127: T' (first = 1) or T (first = 0).
u128 series(u128 u, std::size_t first) {
    u128 t = kInverseFactorial[32 + 2 + first];
    for (std::size_t n = 17; n-- > 1;) t = kInverseFactorial[2 * n + first] - mulHigh(u, t);
    return t;
}

// x - d * 2^(e - scale) rounded, x at 2^scale, d >= 0 below x: the sticky
// bits of d below 2^scale borrow one unit, as in a subtraction.
Extended subtractRounded(bool negative, u128 x, int scale, Float d) {
    if (d.m == 0) return Extended::round(negative, x, scale, false);
    const int shift = scale - d.e;  // >= 1
    u128 aligned = 0;
    bool sticky = true;
    if (shift < 128) {
        aligned = d.m >> shift;
        sticky = (d.m & ((u128{1} << shift) - 1)) != 0;
    }
    return Extended::round(negative, x - aligned - (sticky ? 1 : 0), scale, sticky);
}

Extended sinOf(const Reduced& r, bool negative) {
    const Float x = {r.mant, r.s - 128};
    const Float u = multiply(x, x);
    const Float correction = multiply(multiply(x, u), normaliseFloat(series(fixedQ128(u), 1), -127));
    return subtractRounded(negative, r.mant, r.s - 128, correction);
}

Extended cosOf(const Reduced& r, bool negative) {
    const Float x = {r.mant, r.s - 128};
    const Float u = multiply(x, x);
    const Float correction = multiply(u, normaliseFloat(series(fixedQ128(u), 0), -127));
    return subtractRounded(negative, u128{1} << 127, -127, correction);
}

// sin(k * pi/2 + r) and cos(k * pi/2 + r) by quadrant.
Extended sinReduced(const Reduced& r, bool negative) {
    switch (r.quadrant) {
    case 0: return sinOf(r, negative != r.negative);
    case 1: return cosOf(r, negative);
    case 2: return sinOf(r, negative == r.negative);
    default: return cosOf(r, !negative);
    }
}
Extended cosReduced(const Reduced& r) {
    switch (r.quadrant) {
    case 0: return cosOf(r, false);
    case 1: return sinOf(r, !r.negative);
    case 2: return cosOf(r, true);
    default: return sinOf(r, r.negative);
    }
}

bool outOfRange(Extended x) { return x.biasedExponent() >= Extended::kBias + 63; }  // |x| >= 2^63, inf, NaN

Extended special(Extended x) {  // what FSIN and FCOS give for a NaN, an infinity, or |x| >= 2^63
    if (x.isNan()) return Extended::fromBits(x.signExponent(), x.significand() | Extended::kQuietBit);
    if (x.isInf()) return Extended::indefinite();
    return x;
}

}  // namespace

Extended sinModel(Extended x) {
    if (outOfRange(x)) return special(x);
    if (x.isZero()) return x;
    return sinReduced(reduce(x), x.negative());
}

Extended cosModel(Extended x) {
    if (outOfRange(x)) return special(x);
    if (x.isZero()) return 1;
    return cosReduced(reduce(x));
}

}  // namespace ppp::soft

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
// Taylor series in fixed point: Q1.127 (1.0 = 2^127), u = r^2 in Q0.128.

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

// r^2 in Q0.128 from r = mant * 2^(s - 128), s <= 0.
u128 square(const Reduced& r) {
    const int shift = -2 * r.s;
    return shift >= 128 ? 0 : mulHigh(r.mant, r.mant) >> shift;
}

// sin(r)/r = 1 - u/3! + u^2/5! - ... , to u^17/35! (below 2^-140 for r <= pi/4).
u128 sinOverR(u128 u) {
    u128 t = kInverseFactorial[35];
    for (std::size_t n = 17; n-- > 0;) t = kInverseFactorial[2 * n + 1] - mulHigh(u, t);
    return t;
}

// 1 - cos(r) = u/2! - u^2/4! + ... , to u^17/34!.
u128 oneMinusCos(u128 u) {
    u128 t = kInverseFactorial[34];
    for (std::size_t n = 17; n-- > 1;) t = kInverseFactorial[2 * n] - mulHigh(u, t);
    return mulHigh(u, t);
}

// The error of these sums is a few units of 2^-127; rounded to 64 bits, the
// result is the correctly rounded one unless the true value lies within that
// of a half unit, a chance of about 2^-58 for an argument.
Extended sinOf(const Reduced& r, bool negative) {
    const u128 u = square(r);
    if (u == 0) return Extended::round(negative, r.mant, r.s - 128, false);  // r^3/6 far below r's last bit
    return Extended::round(negative, mulHigh(r.mant, sinOverR(u)), r.s - 127, true);
}

Extended cosOf(const Reduced& r, bool negative) {
    const u128 d = oneMinusCos(square(r));
    return Extended::round(negative, (u128{1} << 127) - d, -127, d != 0);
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

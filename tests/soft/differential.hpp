// The differential checks of the software extended core, shared by the fixed
// sample of the tests (ppp-soft-tests) and the long check (ppp-soft-proof):
// each draws `count` random cases of one kind from a seed, computes them with
// soft::Extended and with a reference, and counts the cases that differ.
#pragma once

#include <cstdint>
#include <cmath>
#include <string>

#include "operands.hpp"
#include "reference.hpp"

namespace softcheck {

using ppp::soft::i128;

struct Outcome {
    std::uint64_t cases = 0;
    std::uint64_t differing = 0;
    std::string first;  // the first case that differed
    void differ(std::string what) {
        if (differing++ == 0) first = std::move(what);
    }
};

// The kinds of case, by name: the four operations, the comparisons, and the
// conversions to and from double and 64-bit integers.
enum class Kind { Add, Sub, Mul, Div, Compare, FromDouble, ToDouble, FromInteger, ToInt64 };
inline constexpr Kind kKinds[] = {Kind::Add,        Kind::Sub,      Kind::Mul,         Kind::Div,    Kind::Compare,
                                  Kind::FromDouble, Kind::ToDouble, Kind::FromInteger, Kind::ToInt64};
inline const char* name(Kind k) {
    switch (k) {
    case Kind::Add: return "add";
    case Kind::Sub: return "sub";
    case Kind::Mul: return "mul";
    case Kind::Div: return "div";
    case Kind::Compare: return "compare";
    case Kind::FromDouble: return "from-double";
    case Kind::ToDouble: return "to-double";
    case Kind::FromInteger: return "from-integer";
    default: return "to-int64";
    }
}

inline Op opOf(Kind k) {
    switch (k) {
    case Kind::Sub: return Op::Sub;
    case Kind::Mul: return Op::Mul;
    case Kind::Div: return Op::Div;
    default: return Op::Add;
    }
}

inline Extended softApply(Op op, Extended a, Extended b) {
    switch (op) {
    case Op::Add: return a + b;
    case Op::Sub: return a - b;
    case Op::Mul: return a * b;
    default: return a / b;
    }
}

inline const char* symbol(Op op) {
    switch (op) {
    case Op::Add: return " + ";
    case Op::Sub: return " - ";
    case Op::Mul: return " * ";
    default: return " / ";
    }
}

// A double of any class: zeros, subnormals, normals of every size,
// infinities, NaNs.
inline double anyDouble(Random& rng) {
    std::uint64_t b = rng.next();
    switch (rng.below(8)) {
    case 0: b &= 0x800FFFFFFFFFFFFFULL; break;           // subnormal or zero
    case 1: b |= 0x7FF0000000000000ULL; break;           // infinity or NaN
    case 2: b &= 0x8000000000000000ULL; break;           // zero
    default: break;
    }
    double d;
    std::memcpy(&d, &b, 8);
    return d;
}

// An extended value whose rounding to double is interesting: near the ends
// of the double range (overflow, subnormals, underflow to zero) and ties at
// the 53rd bit.
inline Extended forDouble(Random& rng) {
    const auto sign = static_cast<std::uint16_t>(rng.coin() ? 0x8000 : 0);
    int e;
    switch (rng.below(4)) {
    case 0: e = 16383 + 1024 - static_cast<int>(rng.below(4)); break;   // around the largest double
    case 1: e = 16383 - 1022 - static_cast<int>(rng.below(60)); break;  // subnormal doubles
    case 2: e = 16383 - 1075 + static_cast<int>(rng.below(4)) - 2; break;
    default: return anyOperand(rng);
    }
    std::uint64_t m = (std::uint64_t{1} << 63) | significandBits(rng);
    if (rng.coin()) m = (m & ~std::uint64_t{0x7FF}) | (rng.coin() ? 0x400 : 0);  // a tie, or exact
    return Extended::fromBits(static_cast<std::uint16_t>(sign | e), m);
}

inline std::int64_t anyInteger(Random& rng) {
    const std::uint64_t v = rng.next();
    switch (rng.below(4)) {
    case 0: return static_cast<std::int64_t>(v >> rng.below(64));
    case 1: return static_cast<std::int64_t>(std::uint64_t{1} << 63) + static_cast<std::int64_t>(rng.below(4));
    default: return static_cast<std::int64_t>(v);
    }
}

// Values around the int64 range and fractions, for truncation.
inline Extended forInteger(Random& rng) {
    const auto sign = static_cast<std::uint16_t>(rng.coin() ? 0x8000 : 0);
    if (rng.below(4) == 0) return anyOperand(rng);
    const int e = 16383 + static_cast<int>(rng.below(66)) - 2;
    return Extended::fromBits(static_cast<std::uint16_t>(sign | e), (std::uint64_t{1} << 63) | significandBits(rng));
}

// Arguments of the sine and cosine, by domain.
enum class TrigDomain { FormAngles, NearPiOver4, Tiny, Around1, Large, Huge };
inline constexpr TrigDomain kTrigDomains[] = {TrigDomain::FormAngles, TrigDomain::NearPiOver4, TrigDomain::Tiny,
                                             TrigDomain::Around1,    TrigDomain::Large,       TrigDomain::Huge};
inline const char* name(TrigDomain d) {
    switch (d) {
    case TrigDomain::FormAngles: return "form angles";
    case TrigDomain::NearPiOver4: return "near j*pi/4";
    case TrigDomain::Tiny: return "tiny (2^-100..2^-1)";
    case TrigDomain::Around1: return "around 1 (1/4..4)";
    case TrigDomain::Large: return "large (1..2^63)";
    default: return "huge (2^63..2^16384)";
    }
}

inline Extended trigArgument(Random& rng, TrigDomain d) {
    const Extended pi = Extended::fromBits(0x4000, 0xC90FDAA22168C235);
    switch (d) {
    case TrigDomain::FormAngles: {  // the half angle pi*a/360 and the full angle 3.14159*a/180
        const double a = static_cast<double>(rng.below(36000001)) / 100000.0;  // 0 .. 360, 5 decimals
        return rng.coin() ? pi * Extended(a) / Extended(360)
                          : Extended::fromBits(0x4000, 0xC90FCF80DC33721D) * Extended(a) / Extended(180);
    }
    case TrigDomain::NearPiOver4: {  // j * pi/4, a few units off
        const Extended j(static_cast<int>(rng.below(64)) - 32);
        const Extended x = pi * j / Extended(4);
        return x.isZero() ? x : Extended::fromBits(x.signExponent(), x.significand() + rng.below(9) - 4);
    }
    case TrigDomain::Tiny: return normal(rng, 16383 - 1 - static_cast<int>(rng.below(100)));
    case TrigDomain::Around1: return normal(rng, 16383 + static_cast<int>(rng.below(4)) - 2);
    case TrigDomain::Large: return normal(rng, 16383 + static_cast<int>(rng.below(63)));
    default: return normal(rng, 16383 + 63 + static_cast<int>(rng.below(16383 - 63)));
    }
}

// Any of the domains but the huge one (the model's own range).
inline Extended trigArgument(Random& rng) { return trigArgument(rng, kTrigDomains[rng.below(5)]); }

// How the sine and cosine model compares with FSIN and FCOS over a domain.
struct TrigOutcome {
    std::uint64_t cases = 0;      // arguments (each gives a sine and a cosine)
    std::uint64_t equal = 0;      // results bit for bit the FPU's
    std::uint64_t oneUnit = 0;    // one unit in the last place apart
    std::uint64_t more = 0;       // further apart
    std::string firstMore;
};

#if SOFTCHECK_X87

// The model as the calculator uses it (arguments from 2^63 on reduced first
// modulo 2*pi, the nearest extended value) against the instructions.
inline TrigOutcome trigAgainstX87(TrigDomain d, std::uint64_t count, std::uint64_t seed) {
    const X87 controlWord;
    Random rng(seed);
    TrigOutcome out;
    const Extended twoPi = Extended::fromBits(0x4001, 0xC90FDAA22168C235);
    const long double twoPiX87 = X87::to(twoPi);
    for (std::uint64_t i = 0; i < count; ++i) {
        const Extended x = trigArgument(rng, d);
        const bool huge = x.biasedExponent() >= 16383 + 63;
        const Extended xs = huge ? ppp::soft::fmod(x, twoPi) : x;
        const long double xf = huge ? std::fmod(X87::to(x), twoPiX87) : X87::to(x);
        for (bool sine : {true, false}) {
            const Extended m = sine ? ppp::soft::sinModel(xs) : ppp::soft::cosModel(xs);
            const Extended f = X87::from(sine ? X87::sin(xf) : X87::cos(xf));
            if (sameBits(m, f)) {
                ++out.equal;
                continue;
            }
            // Apart by units: the difference of the two as ordered integers
            // (same sign: both results are the same function's).
            const auto key = [](Extended v) {  // consecutive values, consecutive keys
                return static_cast<i128>((static_cast<u128>(v.biasedExponent()) << 63) |
                                         (v.significand() & ~(std::uint64_t{1} << 63)));
            };
            i128 units = key(m) - key(f);
            if (m.negative() != f.negative()) units = key(m) + key(f);
            if (units == 1 || units == -1) {
                ++out.oneUnit;
            } else if (out.more++ == 0) {
                out.firstMore = std::string(sine ? "sin " : "cos ") + hex(x) + ": model " + hex(m) + ", FPU " + hex(f);
            }
        }
        ++out.cases;
    }
    return out;
}

// Against the FPU's own instructions.
inline Outcome againstX87(Kind kind, std::uint64_t count, std::uint64_t seed) {
    const X87 controlWord;
    Random rng(seed);
    Outcome out;
    for (std::uint64_t i = 0; i < count; ++i) {
        switch (kind) {
        case Kind::Add:
        case Kind::Sub:
        case Kind::Mul:
        case Kind::Div: {
            const Op op = opOf(kind);
            const auto [a, b] = operands(rng, op);
            const long double x = X87::to(a), y = X87::to(b);
            long double r;
            switch (op) {
            case Op::Add: r = x + y; break;
            case Op::Sub: r = x - y; break;
            case Op::Mul: r = x * y; break;
            default: r = x / y; break;
            }
            const Extended s = softApply(op, a, b);
            if (!sameBits(s, X87::from(r)))
                out.differ(hex(a) + symbol(op) + hex(b) + ": soft " + hex(s) + ", x87 " + hex(X87::from(r)));
            break;
        }
        case Kind::Compare: {
            const auto [a, b] = operands(rng, Op::Sub);
            const long double x = X87::to(a), y = X87::to(b);
            const unsigned fpu = (x == y) | (x < y) << 1 | (x <= y) << 2 | (x > y) << 3 | (x >= y) << 4 | (x != y) << 5;
            const unsigned soft = (a == b) | (a < b) << 1 | (a <= b) << 2 | (a > b) << 3 | (a >= b) << 4 | (a != b) << 5;
            if (fpu != soft) out.differ("compare " + hex(a) + ", " + hex(b));
            break;
        }
        case Kind::FromDouble: {
            const double d = anyDouble(rng);
            const long double x = d;
            if (!sameBits(Extended(d), X87::from(x))) out.differ("from double " + hex(X87::from(x)));
            break;
        }
        case Kind::ToDouble: {
            const Extended a = forDouble(rng);
            const double fpu = static_cast<double>(X87::to(a));
            const double soft = a.toDouble();
            if (std::memcmp(&fpu, &soft, 8) != 0) out.differ("to double " + hex(a));
            break;
        }
        case Kind::FromInteger: {
            const std::int64_t v = anyInteger(rng);
            const auto u = static_cast<std::uint64_t>(v);
            const long double x = v, y = u;
            if (!sameBits(Extended(v), X87::from(x)) || !sameBits(Extended(u), X87::from(y)))
                out.differ("from integer " + std::to_string(v));
            break;
        }
        case Kind::ToInt64: {
            const Extended a = forInteger(rng);
            if (a.toInt64() != X87::toInt64(X87::to(a))) out.differ("to int64 " + hex(a));
            break;
        }
        }
        ++out.cases;
    }
    return out;
}

#endif

// Against MPFR (no NaN payloads there: a NaN is only checked to be a NaN).
inline Outcome againstMpfr(Kind kind, std::uint64_t count, std::uint64_t seed) {
    Mpfr mpfr;
    Random rng(seed);
    Outcome out;
    for (std::uint64_t i = 0; i < count; ++i) {
        switch (kind) {
        case Kind::Add:
        case Kind::Sub:
        case Kind::Mul:
        case Kind::Div: {
            const Op op = opOf(kind);
            const auto [a, b] = operands(rng, op);
            const Extended s = softApply(op, a, b);
            const Extended m = mpfr.apply(static_cast<Mpfr::Op>(op), a, b);
            if (s.isNan() ? !m.isNan() : !sameBits(s, m))
                out.differ(hex(a) + symbol(op) + hex(b) + ": soft " + hex(s) + ", MPFR " + hex(m));
            break;
        }
        case Kind::Compare: {
            const auto [a, b] = operands(rng, Op::Sub);
            if (Extended::compare(a, b) != mpfr.compare(a, b)) out.differ("compare " + hex(a) + ", " + hex(b));
            break;
        }
        case Kind::ToDouble: {
            const Extended a = forDouble(rng);
            const Extended s(a.toDouble());
            const Extended m = mpfr.toDouble(a);
            if (s.isNan() ? !m.isNan() : !sameBits(s, m)) out.differ("to double " + hex(a));
            break;
        }
        case Kind::FromDouble: {
            const double d = anyDouble(rng);
            const Extended m = mpfr.fromDouble(d);
            if (d != d ? !Extended(d).isNan() : !sameBits(Extended(d), m)) out.differ("from double " + hex(m));
            break;
        }
        case Kind::FromInteger: {
            const std::int64_t v = anyInteger(rng);
            const auto u = static_cast<std::uint64_t>(v);
            if (!sameBits(Extended(v), mpfr.fromInteger(v, false)) || !sameBits(Extended(u), mpfr.fromInteger(v, true)))
                out.differ("from integer " + std::to_string(v));
            break;
        }
        case Kind::ToInt64: {
            const Extended a = forInteger(rng);
            if (a.toInt64() != mpfr.toInt64(a)) out.differ("to int64 " + hex(a));
            break;
        }
        }
        ++out.cases;
    }
    return out;
}

}  // namespace softcheck

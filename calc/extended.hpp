// Checked arithmetic in the x87 80-bit extended format.
//
// Every intermediate of the calculator is an `ext::ld` (64-bit significand,
// 15-bit exponent, rounding to nearest, ties to even); a result is rounded to
// double only when it is stored into a working value. Two implementations of
// `ld` give the same bits, chosen when building:
//
//   PPP_SOFT_EXTENDED=0   `long double` on the x87 FPU (extended_x87.hpp), the
//                         default on x86 and x86-64;
//   PPP_SOFT_EXTENDED=1   soft::Extended, portable C++20 (extended_soft.hpp,
//                         softext.hpp), on every other processor (aarch64,
//                         wasm32), and on x86 with `cmake --preset soft`.
//
// Each operation checks its own result instead of reading the FPU's sticky
// flags, so that the outcome does not depend on how the compiler schedules the
// code (-O0, -O2, -O3 agree):
//
//   add(1e4932, 1e4932)          -> FloatError(Overflow)   finite operands, infinite result
//   div(4, 0)                    -> FloatError(ZeroDivide) finite non-zero over zero
//   div(0, 0)                    -> FloatError(Invalid)
//   div(+inf, 0)                 -> +inf                   exact infinite result, no fault
//   sub(+inf, +inf)              -> FloatError(Invalid)
//   mul(+inf, 2)                 -> +inf                   infinities pass through silently
//   sin(+inf)                    -> FloatError(Invalid)
//   store(1e309)                 -> FloatError(Overflow)   beyond the double range
//   store(1e-400)                -> 0.0                    underflow is silent
//   store(+inf)                  -> +inf                   an infinity stays an infinity
//
// No NaN ever enters the calculator: the operations that would make one fault
// instead. A NaN operand (which only a caller outside the calculator can pass)
// propagates quietly, as a quiet NaN does on the FPU.
#pragma once

#include <cmath>
#include <cstdint>

#include "fault.hpp"

#ifndef PPP_SOFT_EXTENDED
#if defined(__x86_64__) || defined(__i386__)
#define PPP_SOFT_EXTENDED 0
#else
#define PPP_SOFT_EXTENDED 1
#endif
#endif

#if PPP_SOFT_EXTENDED
#include "extended_soft.hpp"
#else
#include "extended_x87.hpp"
#endif

namespace ppp::ext {

inline constexpr ld kInfinity = fromBits(0x7FFF, 0x8000000000000000);

namespace detail {
inline void check(ld r, ld a, ld b) {
    if (isfinite(r)) [[likely]]
        return;
    if (isnan(r)) {
        if (!isnan(a) && !isnan(b)) raise(FloatFault::Invalid);
    } else if (isfinite(a) && isfinite(b)) {
        raise(FloatFault::Overflow);
    }
}
}  // namespace detail

inline ld add(ld a, ld b) { ld r = a + b; detail::check(r, a, b); return r; }
inline ld sub(ld a, ld b) { ld r = a - b; detail::check(r, a, b); return r; }
inline ld mul(ld a, ld b) { ld r = a * b; detail::check(r, a, b); return r; }

inline ld div(ld a, ld b) {
    if (b == 0 && !isnan(a)) {
        if (a == 0) raise(FloatFault::Invalid);
        if (isfinite(a)) raise(FloatFault::ZeroDivide);
    }
    ld r = a / b;
    detail::check(r, a, b);
    return r;
}

// Rounds to the nearest double, ties to even, as the FPU does when it stores.
inline double store(ld v) {
    double d = toDouble(v);
    if (std::isinf(d) && isfinite(v)) raise(FloatFault::Overflow);
    return d;
}

// Sine and cosine of an extended argument, computed by the FPU's own
// instructions, or by the software model of them (softext.hpp). Arguments
// beyond the instructions' range (|x| >= 2^63) are first reduced exactly
// modulo 2*pi (the nearest extended value to it).
ld sin(ld x);
ld cos(ld x);

namespace detail {
// The instruction, or its model, for an argument that is not infinite;
// |x| >= kTrigLimit reduced first (extended_x87.cpp, extended_soft.cpp).
ld sinInstruction(ld x);
ld cosInstruction(ld x);
}  // namespace detail

// Arguments from 2^63 on are out of the instructions' range.
inline constexpr ld kTrigLimit = fromBits(0x403E, 0x8000000000000000);
// 2*pi, the nearest extended value.
inline constexpr ld kTwoPi = fromBits(0x4001, 0xC90FDAA22168C235);

}  // namespace ppp::ext

// Checked arithmetic in the x87 80-bit extended format.
//
// Every intermediate of the calculator is a `long double` (64-bit significand,
// rounding to nearest, ties to even); a result is rounded to double only when
// it is stored into a working value. Each operation checks its own result
// instead of reading the FPU's sticky flags, so that the outcome does not
// depend on how the compiler schedules the code (-O0, -O2, -O3 agree):
//
//   add(1e4932L, 1e4932L)        -> FloatError(Overflow)   finite operands, infinite result
//   div(4.0L, 0.0L)              -> FloatError(ZeroDivide) finite non-zero over zero
//   div(0.0L, 0.0L)              -> FloatError(Invalid)
//   div(+inf, 0.0L)              -> +inf                   exact infinite result, no fault
//   sub(+inf, +inf)              -> FloatError(Invalid)
//   mul(+inf, 2.0L)              -> +inf                   infinities pass through silently
//   sin(+inf)                    -> FloatError(Invalid)
//   store(1e309L)                -> FloatError(Overflow)   beyond the double range
//   store(1e-400L)               -> 0.0                    underflow is silent
//   store(+inf)                  -> +inf                   an infinity stays an infinity
//
// No NaN ever enters the calculator: the operations that would make one fault
// instead. A NaN operand (which only a caller outside the calculator can pass)
// propagates quietly, as a quiet NaN does on the FPU.
#pragma once

#include <cfloat>
#include <cmath>

#include "fault.hpp"

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "the calculator needs the x87 80-bit extended long double");
static_assert(DBL_MANT_DIG == 53, "the working values are IEEE 754 doubles");

namespace ppp::ext {

using ld = long double;

namespace detail {
inline void check(ld r, ld a, ld b) {
    if (std::isfinite(r)) [[likely]]
        return;
    if (std::isnan(r)) {
        if (!std::isnan(a) && !std::isnan(b)) raise(FloatFault::Invalid);
    } else if (std::isfinite(a) && std::isfinite(b)) {
        raise(FloatFault::Overflow);
    }
}
}  // namespace detail

inline ld add(ld a, ld b) { ld r = a + b; detail::check(r, a, b); return r; }
inline ld sub(ld a, ld b) { ld r = a - b; detail::check(r, a, b); return r; }
inline ld mul(ld a, ld b) { ld r = a * b; detail::check(r, a, b); return r; }

inline ld div(ld a, ld b) {
    if (b == 0 && !std::isnan(a)) {
        if (a == 0) raise(FloatFault::Invalid);
        if (std::isfinite(a)) raise(FloatFault::ZeroDivide);
    }
    ld r = a / b;
    detail::check(r, a, b);
    return r;
}

// Rounds to the nearest double, ties to even, as the FPU does when it stores.
inline double store(ld v) {
    double d = static_cast<double>(v);
    if (std::isinf(d) && std::isfinite(v)) raise(FloatFault::Overflow);
    return d;
}

// Sine and cosine of an extended argument, computed by the FPU's own
// instructions (the same at every optimisation level). Arguments beyond the
// instructions' range (|x| >= 2^63) are first reduced exactly modulo 2*pi.
ld sin(ld x);
ld cos(ld x);

}  // namespace ppp::ext

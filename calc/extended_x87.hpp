// The extended value type on the x87 FPU: `long double`, computed by the
// processor's own instructions. Included by extended.hpp when the build does
// not ask for the software core (PPP_SOFT_EXTENDED=0, x86 only).
#pragma once

#if !defined(__x86_64__) && !defined(__i386__)
#error "no x87 FPU on this processor: build with PPP_SOFT_EXTENDED=1 (the software extended core)"
#endif

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "the calculator needs the x87 80-bit extended long double");

namespace ppp::ext {

using ld = long double;
// binary128, for the decimal scaling of number text.
using quad = __float128;

inline constexpr bool kSoftware = false;

// (sign+exponent, significand), as the register holds them.
constexpr ld fromBits(std::uint16_t signExponent, std::uint64_t significand) {
    struct Bits {
        std::uint64_t significand;
        std::uint16_t signExponent;
        std::uint16_t padding[3];
    };
    return std::bit_cast<ld>(Bits{significand, signExponent, {0, 0, 0}});
}

inline bool isnan(ld x) { return std::isnan(x); }
inline bool isinf(ld x) { return std::isinf(x); }
inline bool isfinite(ld x) { return std::isfinite(x); }
inline bool signbit(ld x) { return std::signbit(x); }
inline double toDouble(ld x) { return static_cast<double>(x); }
inline ld fromQuad(quad q) { return static_cast<ld>(q); }

}  // namespace ppp::ext

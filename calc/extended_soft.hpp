// The extended value type in software: soft::Extended (softext.hpp), the same
// bits as the x87 FPU gives, on any processor. Included by extended.hpp when
// the build asks for it (PPP_SOFT_EXTENDED=1, forced where there is no x87).
#pragma once

#include "softext.hpp"

namespace ppp::ext {

using ld = soft::Extended;
using quad = soft::Quad;

inline constexpr bool kSoftware = true;

constexpr ld fromBits(std::uint16_t signExponent, std::uint64_t significand) {
    return ld::fromBits(signExponent, significand);
}

constexpr bool isnan(ld x) { return x.isNan(); }
constexpr bool isinf(ld x) { return x.isInf(); }
constexpr bool isfinite(ld x) { return x.isFinite(); }
constexpr bool signbit(ld x) { return x.negative(); }
constexpr double toDouble(ld x) { return x.toDouble(); }
constexpr ld fromQuad(quad q) { return q.toExtended(); }

}  // namespace ppp::ext

// The C library's long double as the reference of the val and str targets.
// They are built where long double is the x87 extended format (x86): there
// the calculator's extended values, from either core, are long doubles bit
// for bit.
#pragma once

#include <cstdint>
#include <cstring>

#include "extended.hpp"

namespace fuzz {

#if PPP_SOFT_EXTENDED
inline long double toLongDouble(ppp::ext::ld x) {
    const std::uint64_t significand = x.significand();
    const std::uint16_t signExponent = x.signExponent();
    long double r = 0;
    std::memcpy(&r, &significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&r) + 8, &signExponent, 2);
    return r;
}
inline ppp::ext::ld fromLongDouble(long double x) {
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::memcpy(&significand, &x, 8);
    std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
    return ppp::ext::fromBits(signExponent, significand);
}
#else
inline long double toLongDouble(long double x) { return x; }
inline long double fromLongDouble(long double x) { return x; }
#endif

}  // namespace fuzz

// The x87 control word under which the calculator computes.
//
// Every `long double` operation of the calculator must run with 64-bit
// significands and rounding to nearest, and with the FPU's exceptions masked
// (the arithmetic of extended.hpp checks each result itself). The x87 control
// word decides that, and it is the process's, not ours: a Windows program may
// start with the precision control at 53 bits (the x64 default there), and a
// library loaded later may change it again (some graphics drivers set 24
// bits). At 53 bits a decimal such as "321.62538275" is rounded twice and
// reads as 321.62538275000003 instead of 321.62538274999997.
//
// So each entry point of the calculator (Val, StrTo and Str, recalculate)
// holds an ExtendedPrecision guard for its duration: it reads the control word
// and, only when it differs from what the calculator needs, sets it and puts
// the caller's back on the way out (an exception included). When the word is
// already right, which is the usual case, the guard costs one FNSTCW and a
// compare; guards nest freely.
//
// The software core (PPP_SOFT_EXTENDED=1) has no control word: it always
// computes with 64-bit significands, and its guard does nothing.
#pragma once

#include <cstdint>

#include "extended.hpp"

namespace ppp::ext {

#if PPP_SOFT_EXTENDED

class ExtendedPrecision {
public:
    ExtendedPrecision() noexcept {}  // NOLINT: user-provided, a guard held for its scope
    ~ExtendedPrecision() {}          // NOLINT
    ExtendedPrecision(const ExtendedPrecision&) = delete;
    ExtendedPrecision& operator=(const ExtendedPrecision&) = delete;
};

#else

// Control word fields.
inline constexpr std::uint16_t kPrecisionMask = 0x0300;  // bits 8-9: 00 = 24, 10 = 53, 11 = 64 bits
inline constexpr std::uint16_t kPrecision53 = 0x0200;
inline constexpr std::uint16_t kPrecision64 = 0x0300;
inline constexpr std::uint16_t kRoundingMask = 0x0C00;  // bits 10-11: 00 = to nearest
inline constexpr std::uint16_t kExceptionMasks = 0x003F;  // bits 0-5: all six masked

// The bits the calculator fixes, and the values it wants in them.
inline constexpr std::uint16_t kFixedBits = kPrecisionMask | kRoundingMask | kExceptionMasks;
inline constexpr std::uint16_t kWantedBits = kPrecision64 | kExceptionMasks;

inline std::uint16_t controlWord() noexcept {
    std::uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

inline void setControlWord(std::uint16_t cw) noexcept { asm volatile("fldcw %0" : : "m"(cw)); }

// Whether the FPU now computes as the calculator needs.
inline bool extendedPrecision() noexcept { return (controlWord() & kFixedBits) == kWantedBits; }

class ExtendedPrecision {
public:
    ExtendedPrecision() noexcept : saved_(controlWord()) {
        if ((saved_ & kFixedBits) != kWantedBits) setControlWord((saved_ & ~kFixedBits) | kWantedBits);
    }
    ~ExtendedPrecision() {
        if ((saved_ & kFixedBits) != kWantedBits) setControlWord(saved_);
    }
    ExtendedPrecision(const ExtendedPrecision&) = delete;
    ExtendedPrecision& operator=(const ExtendedPrecision&) = delete;

private:
    std::uint16_t saved_;
};

#endif

}  // namespace ppp::ext

#include "extended.hpp"

namespace ppp::ext {

namespace {

constexpr ld kTwoPi = 6.28318530717958647692528676655900577L;

// FSIN/FCOS set C2 in the status word when the operand is out of range and
// then leave it unchanged.
constexpr unsigned short kC2 = 0x0400;

ld reduce(ld x) { return std::fmod(x, kTwoPi); }

}  // namespace

ld sin(ld x) {
    if (std::isinf(x)) raise(FloatFault::Invalid);
    ld r;
    unsigned short sw;
    asm("fsin\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(x));
    if (sw & kC2) asm("fsin" : "=t"(r) : "0"(reduce(x)));
    return r;
}

ld cos(ld x) {
    if (std::isinf(x)) raise(FloatFault::Invalid);
    ld r;
    unsigned short sw;
    asm("fcos\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(x));
    if (sw & kC2) asm("fcos" : "=t"(r) : "0"(reduce(x)));
    return r;
}

}  // namespace ppp::ext

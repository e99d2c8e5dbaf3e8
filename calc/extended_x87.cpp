// Sine and cosine by the FPU's FSIN and FCOS.
#include "extended.hpp"
#include "recalc.hpp"

namespace ppp::ext::detail {

static_assert(kTwoPi == 6.28318530717958647692528676655900577L, "2*pi must be the nearest extended value");
static_assert(kTrigLimit == 0x1p63L);
static_assert(kPi == 3.141592653589793238462643383279502884L, "pi must be the nearest extended value");
static_assert(kPi5 == 3.14159L);
static_assert(kInfinity == __builtin_infl());

namespace {

// FSIN/FCOS set C2 in the status word when the operand is out of range and
// then leave it unchanged.
constexpr unsigned short kC2 = 0x0400;

ld reduce(ld x) { return std::fmod(x, kTwoPi); }

}  // namespace

ld sinInstruction(ld x) {
    ld r;
    unsigned short sw;
    asm("fsin\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(x));
    if (sw & kC2) asm("fsin" : "=t"(r) : "0"(reduce(x)));
    return r;
}

ld cosInstruction(ld x) {
    ld r;
    unsigned short sw;
    asm("fcos\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(x));
    if (sw & kC2) asm("fcos" : "=t"(r) : "0"(reduce(x)));
    return r;
}

}  // namespace ppp::ext::detail

// Sine and cosine by the software model of FSIN and FCOS (softext.hpp).
#include "extended.hpp"

namespace ppp::ext::detail {

namespace {

// As the FPU build does: an argument out of the instructions' range is first
// reduced exactly modulo 2*pi.
ld reduce(ld x) {
    const ld a = x.negative() ? -x : x;
    return a >= kTrigLimit && !isnan(x) ? soft::fmod(x, kTwoPi) : x;
}

}  // namespace

ld sinInstruction(ld x) { return soft::sinModel(reduce(x)); }
ld cosInstruction(ld x) { return soft::cosModel(reduce(x)); }

}  // namespace ppp::ext::detail

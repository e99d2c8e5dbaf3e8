#include "extended.hpp"

#include <array>
#include <cstring>

namespace ppp::ext {

namespace {

constexpr ld kTwoPi = 6.28318530717958647692528676655900577L;

// FSIN/FCOS set C2 in the status word when the operand is out of range and
// then leave it unchanged.
constexpr unsigned short kC2 = 0x0400;

ld reduce(ld x) { return std::fmod(x, kTwoPi); }

ld fsin(ld x) {
    ld r;
    unsigned short sw;
    asm("fsin\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(x));
    if (sw & kC2) asm("fsin" : "=t"(r) : "0"(reduce(x)));
    return r;
}

ld fcos(ld x) {
    ld r;
    unsigned short sw;
    asm("fcos\n\tfnstsw %1" : "=t"(r), "=a"(sw) : "0"(x));
    if (sw & kC2) asm("fcos" : "=t"(r) : "0"(reduce(x)));
    return r;
}

// FSIN and FCOS take some hundred cycles, and a cascade of recalculations asks
// for the same few angles again and again (the half angle and the full angle
// in degrees). The last two arguments of each function are remembered with
// their results, compared bit for bit (so that -0 and +0 stay apart); the
// instructions' results do not depend on the precision control, so a result
// remembered is the one the instruction would give again.
class Memo {
public:
    template <class F>
    ld operator()(ld x, F compute) {
        Bits key;
        std::memcpy(key.data(), &x, key.size());
        for (Entry& e : entries_)
            if (e.valid && e.key == key) return e.result;
        Entry& e = entries_[next_];
        next_ ^= 1;
        e.result = compute(x);
        e.key = key;
        e.valid = true;
        return e.result;
    }

private:
    using Bits = std::array<unsigned char, 10>;  // sign, exponent and significand
    struct Entry {
        Bits key{};
        ld result = 0;
        bool valid = false;
    };
    std::array<Entry, 2> entries_{};
    unsigned next_ = 0;
};

thread_local Memo sinMemo;
thread_local Memo cosMemo;

}  // namespace

ld sin(ld x) {
    if (std::isinf(x)) raise(FloatFault::Invalid);
    return sinMemo(x, fsin);
}

ld cos(ld x) {
    if (std::isinf(x)) raise(FloatFault::Invalid);
    return cosMemo(x, fcos);
}

}  // namespace ppp::ext

#include "extended.hpp"

#include <array>
#include <cstring>

namespace ppp::ext {

namespace {

// FSIN and FCOS take some hundred cycles, and a cascade of recalculations asks
// for the same few angles again and again (the half angle and the full angle
// in degrees). The last two arguments of each function are remembered with
// their results, compared bit for bit (so that -0 and +0 stay apart); the
// instructions' results do not depend on the precision control, so a result
// remembered is the one the instruction would give again. The software model
// costs more than the instruction, and is remembered the same way.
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
    using Bits = std::array<unsigned char, 10>;  // significand, then sign and exponent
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
    if (isinf(x)) raise(FloatFault::Invalid);
    return sinMemo(x, detail::sinInstruction);
}

ld cos(ld x) {
    if (isinf(x)) raise(FloatFault::Invalid);
    return cosMemo(x, detail::cosInstruction);
}

}  // namespace ppp::ext

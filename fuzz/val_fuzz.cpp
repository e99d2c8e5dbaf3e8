// Val on any UTF-16 text: it never crashes, and what it gives agrees with a
// recogniser of the number grammar written here on its own, as a table of
// states, and with the C library's correctly rounded reading:
//   - the status is 0 exactly when the text is a number, otherwise the
//     position where the grammar breaks (length + 1 when the text ends early);
//   - on failure the value is the integer and fraction digits read before the
//     stop, run together as one whole number (no sign, no scaling);
//   - on success the value is sign * digits * 10^(exponent - fraction count),
//     within one unit in the last place of the extended format (exact for an
//     everyday text);
//   - the only fault is the overflow, and only when the digits or the scaled
//     value leave the extended range; the status is then left untouched.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fault.hpp"
#include "fuzz_input.hpp"
#include "numtext.hpp"
#include "x87_reference.hpp"

namespace {

using ld = long double;

enum State { Blanks, Sign, Whole, Fraction, Letter, ExpSign, ExpDigits, Bad };
enum Class { Blank, PlusMinus, Digit, Point, E, Other };

Class classOf(char16_t c) {
    if (c == u' ') return Blank;
    if (c == u'+' || c == u'-') return PlusMinus;
    if (c >= u'0' && c <= u'9') return Digit;
    if (c == u'.') return Point;
    if (c == u'e' || c == u'E') return E;
    return Other;
}

// The grammar as a transition table: [state][class] -> next state.
constexpr State kNext[7][6] = {
    /* Blanks    */ {Blanks, Sign, Whole, Fraction, Letter, Bad},
    /* Sign      */ {Bad, Bad, Whole, Fraction, Letter, Bad},
    /* Whole     */ {Bad, Bad, Whole, Fraction, Letter, Bad},
    /* Fraction  */ {Bad, Bad, Fraction, Bad, Letter, Bad},
    /* Letter    */ {Bad, ExpSign, ExpDigits, Bad, Bad, Bad},
    /* ExpSign   */ {Bad, Bad, ExpDigits, Bad, Bad, Bad},
    /* ExpDigits */ {Bad, Bad, ExpDigits, Bad, Bad, Bad},
};
// Where the text may end.
constexpr bool kFinal[7] = {false, false, true, true, false, false, true};

struct Reading {
    std::int32_t status = 0;
    std::string digits;      // integer and fraction digits, in order
    long fractionCount = 0;
    bool negative = false;
    bool negativeExponent = false;
    std::string exponent;    // exponent digits
};

Reading recognise(std::u16string_view text) {
    std::size_t len = text.find(u'\0');
    if (len == std::u16string_view::npos) len = text.size();
    Reading r;
    State s = Blanks;
    for (std::size_t i = 0; i < len; ++i) {
        const char16_t c = text[i];
        const State next = kNext[s][classOf(c)];
        if (next == Bad) {
            r.status = static_cast<std::int32_t>(i + 1);
            return r;
        }
        if (next == Sign) r.negative = c == u'-';
        if (next == ExpSign) r.negativeExponent = c == u'-';
        if (classOf(c) == Digit) {
            if (next == ExpDigits) {
                r.exponent.push_back(static_cast<char>(c));
            } else {
                r.digits.push_back(static_cast<char>(c));
                if (next == Fraction) ++r.fractionCount;
            }
        }
        s = next;
    }
    if (!kFinal[s]) r.status = static_cast<std::int32_t>(len + 1);
    return r;
}

// The digits run together, rounded to extended after each step (+inf when
// they leave its range).
ld accumulate(const std::string& digits) {
    ld a = 0;
    for (char d : digits) {
        a = a * 10;
        a = a + (d - '0');
    }
    return a;
}

bool sameBits(ld a, ld b) { return a == b && std::signbit(a) == std::signbit(b); }

std::string hex(ld v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%La", v);
    return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::u16string text = in.rest();
    const Reading r = recognise(text);
    const ld a = accumulate(r.digits);
    const std::string shown = fuzz::quoted(text);

    // The scale, saturated far beyond any limit; a 32-bit overflow of the
    // exponent leaves the result open (a value or the overflow fault).
    bool exponentIn32Bits = r.exponent.size() < 10 || std::strtoll(r.exponent.c_str(), nullptr, 10) <= INT32_MAX;
    long long e = 0;
    for (char d : r.exponent) e = e < 1000000000000LL ? e * 10 + (d - '0') : e;
    const long long scale = (r.negativeExponent ? -e : e) - r.fractionCount;

    // The expected value of a number, by the C library: the accumulated
    // digits written out exactly, then read with the scale.
    ld expected = 0;
    bool overflow = std::isinf(a);
    bool mayOverflow = overflow;
    bool exact = true;
    if (r.status == 0 && !overflow) {
        if (scale >= 5120) {
            expected = HUGE_VALL;
        } else if (scale <= -5120 || a == 0) {
            expected = 0;
        } else {
            char whole[5000];
            std::snprintf(whole, sizeof whole, "%.0Lf", a);
            const std::string t = fuzz::concat(std::string(whole), "e", std::to_string(scale));
            errno = 0;
            expected = std::strtold(t.c_str(), nullptr);
            overflow = std::isinf(expected);
            mayOverflow = overflow || expected == LDBL_MAX;
            // One correctly rounded operation for an exact power of ten; the
            // wider scalings may be one unit off.
            exact = scale >= -27 && scale <= 27;
        }
        if (r.negative) expected = -expected;
    }

    std::int32_t code = -7;
    ld v;
    try {
        v = fuzz::toLongDouble(ppp::Val(text, code));
    } catch (const ppp::FloatError& err) {
        if (err.fault() != ppp::FloatFault::Overflow) fuzz::fail("Val raised another fault than overflow: ", shown);
        if (code != -7) fuzz::fail("Val changed the status before its overflow: ", shown);
        if (!mayOverflow && exponentIn32Bits) fuzz::fail("Val overflowed on ", shown, ", expected ", hex(expected));
        return 0;
    }
    if (overflow && exponentIn32Bits && std::fabs(v) != LDBL_MAX)
        fuzz::fail("Val gave ", hex(v), " for ", shown, " instead of its overflow");
    if (code != r.status)
        fuzz::fail("status ", std::to_string(code), " for ", shown, ", expected ", std::to_string(r.status));
    if (r.status != 0) {
        if (!sameBits(v, a)) fuzz::fail("partial value ", hex(v), " for ", shown, ", expected ", hex(a));
        return 0;
    }
    if (!exponentIn32Bits || overflow) return 0;
    if (exact ? !sameBits(v, expected)
              : !(sameBits(v, expected) || (std::signbit(v) == std::signbit(expected) &&
                                            (v == std::nextafterl(expected, HUGE_VALL) ||
                                             v == std::nextafterl(expected, -HUGE_VALL)))))
        fuzz::fail("value ", hex(v), " for ", shown, ", expected ", hex(expected));
    return 0;
}

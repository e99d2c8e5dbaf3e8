// Str on any 64-bit pattern (every 8 bytes of the input make one double):
//   - the text has the shape of its form: "    +Inf", "    -Inf", "     Nan";
//     the exponent form " d.dE+dddd" (10 characters) for positive values from
//     2^119; otherwise the fixed form [-]digits.dd, blanks in front up to 8,
//     never cut, within kStrMax; StrTo writes the same text;
//   - the digits are those of an independent layout of the value's 18
//     significant digits taken from the C library's correctly rounded printf
//     (from 10^15 up, the 18th digit may be one unit off);
//   - a finite value's text reads back through Val with status 0 as the
//     number it shows, and below 2^43 (where a double holds every hundredth
//     closely enough) Str of what was read gives the same text again.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fault.hpp"
#include "fuzz_input.hpp"
#include "numtext.hpp"
#include "x87_reference.hpp"

namespace {

using ld = long double;

std::string bitsOf(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, 8);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%016llx (%.17g)", static_cast<unsigned long long>(b), x);
    return buf;
}

// 18 significant digits and the decimal exponent of |x| (x finite, not zero).
struct Digits {
    char d[18];
    int x;
};

Digits digitsOf(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(static_cast<ld>(v)));  // d.ddd...e+XX
    Digits g{};
    g.d[0] = buf[0];
    std::memcpy(g.d + 1, buf + 2, 17);
    g.x = std::atoi(buf + 20);
    return g;
}

// Adds `delta` (-1, 0 or +1) to the 18-digit number, keeping 18 digits.
bool nudge(Digits& g, int delta) {
    if (delta == 0) return true;
    int i = 17;
    if (delta > 0) {
        while (i >= 0 && g.d[i] == '9') g.d[i--] = '0';
        if (i < 0) return false;
        ++g.d[i];
    } else {
        while (i >= 0 && g.d[i] == '0') g.d[i--] = '9';
        if (i < 0 || (i == 0 && g.d[0] == '1' && std::strspn(g.d + 1, "9") >= 17)) return false;
        --g.d[i];
    }
    return true;
}

std::string padded(std::string s) { return s.size() < 8 ? std::string(8 - s.size(), ' ') + s : s; }

// The fixed form laid out from the digits: round to the hundredths (halves
// away from zero, only when the hundredths lie among the first 17 digits),
// then integer part, point and two decimals.
std::string fixedForm(bool negative, Digits g) {
    int k = g.x + 2;
    if (k >= 0 && k <= 16 && g.d[k + 1] >= '5') {
        int i = k;
        while (i >= 0 && g.d[i] == '9') g.d[i--] = '0';
        if (i >= 0) {
            ++g.d[i];
        } else {
            std::memset(g.d, '0', 18);
            g.d[0] = '1';
            ++g.x;
        }
    }
    auto at = [&](int i) { return i >= 0 && i <= 17 ? g.d[i] : '0'; };
    std::string s = negative ? "-" : "";
    if (g.x < 0) {
        s += '0';
    } else {
        for (int i = 0; i <= g.x; ++i) s += at(i);
    }
    s += '.';
    s += at(g.x + 1);
    s += at(g.x + 2);
    return padded(s);
}

std::string exponentForm(Digits g) {
    int a = g.d[0] - '0', b = g.d[1] - '0';
    if (g.d[2] >= '5' && ++b == 10) {
        b = 0;
        if (++a == 10) {
            a = 1;
            ++g.x;
        }
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, " %d.%dE%c%04d", a, b, g.x < 0 ? '-' : '+', g.x < 0 ? -g.x : g.x);
    return buf;
}

// The texts the value may take: the exact layout, and from 10^15 up those of
// the 18 digits one unit either way.
bool oneOfTheLayouts(double v, const std::string& s) {
    const bool exponent = v >= 0x1p119;
    if (v == 0) return s == "    0.00";
    const Digits g = digitsOf(v);
    for (int delta : {0, -1, 1}) {
        if (delta != 0 && std::fabs(v) < 1e15) break;
        Digits n = g;
        if (!nudge(n, delta)) continue;
        if (s == (exponent ? exponentForm(n) : fixedForm(v < 0, n))) return true;
    }
    return false;
}

bool shapeIsRight(double v, const std::string& s) {
    if (s.size() < 8 || s.size() > ppp::kStrMax) return false;
    if (v >= 0x1p119) {
        return s.size() == 10 && s[0] == ' ' && s[1] >= '1' && s[1] <= '9' && s[2] == '.' &&
               std::isdigit(static_cast<unsigned char>(s[3])) && s[4] == 'E' && s[5] == '+' &&
               std::strspn(s.c_str() + 6, "0123456789") == 4;
    }
    std::size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos || (s.size() > 8 && i != 0)) return false;
    if (s[i] == '-') ++i;
    std::size_t whole = std::strspn(s.c_str() + i, "0123456789");
    if (whole == 0 || (whole > 1 && s[i] == '0')) return false;
    i += whole;
    return s.size() == i + 3 && s[i] == '.' && std::isdigit(static_cast<unsigned char>(s[i + 1])) &&
           std::isdigit(static_cast<unsigned char>(s[i + 2]));
}

void check(double v) {
    const std::string s = ppp::Str(v);
    char buf[ppp::kStrMax];
    const std::size_t n = ppp::StrTo(v, buf);
    if (std::string(buf, n) != s) fuzz::fail("StrTo and Str differ for ", bitsOf(v));

    if (std::isnan(v)) {
        if (s != "     Nan") fuzz::fail("Str of a NaN gave \"", s, "\"");
        return;
    }
    if (std::isinf(v)) {
        if (s != (v > 0 ? "    +Inf" : "    -Inf")) fuzz::fail("Str of an infinity gave \"", s, "\"");
        return;
    }
    if (!shapeIsRight(v, s)) fuzz::fail("Str gave \"", s, "\" for ", bitsOf(v), ": not the shape of its form");
    if (!oneOfTheLayouts(v, s)) fuzz::fail("Str gave \"", s, "\" for ", bitsOf(v), ": not its digits");

    // Reading back.
    const std::u16string text(s.begin(), s.end());
    std::int32_t code = -1;
    ld back;
    try {
        back = fuzz::toLongDouble(ppp::Val(text, code));
    } catch (const ppp::FloatError&) {
        fuzz::fail("Val of \"", s, "\" faulted");
    }
    if (code != 0) fuzz::fail("Val of \"", s, "\" gave status ", std::to_string(code));
    const ld shown = std::strtold(s.c_str(), nullptr);  // the C library's correctly rounded reading
    // One unit in the last place; Val rounds after each digit past the 19th.
    const std::size_t digits = std::count_if(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    const ld tolerance = std::fabs(shown) * (digits <= 19 ? 0x1p-63L : 0x1p-50L);
    if (!(std::fabs(back - shown) <= tolerance))
        fuzz::fail("Val of \"", s, "\" read ", std::to_string(static_cast<double>(back)));
    if (std::fabs(v) < 0x1p43 && shown != 0) {
        const std::string again = ppp::Str(ppp::StoreDouble(fuzz::fromLongDouble(back)));
        if (again != s) fuzz::fail("Str(Val(\"", s, "\")) gave \"", again, "\"");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; i += 8) {
        std::uint8_t bytes[8] = {};
        std::memcpy(bytes, data + i, size - i < 8 ? size - i : 8);
        double v;
        std::memcpy(&v, bytes, 8);
        check(v);
    }
    return 0;
}

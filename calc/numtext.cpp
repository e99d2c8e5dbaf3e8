#include "numtext.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "extended.hpp"
#include "fpu.hpp"
#include "softext.hpp"

namespace ppp {

namespace {

using ext::ld;
using u128 = unsigned __int128;
using f128 = ext::quad;

// ---------------------------------------------------------------------------
// Powers of ten

// base^0 .. base^(N-1), each exact in T.
template <class T, std::size_t N>
constexpr std::array<T, N> powers(T base) {
    std::array<T, N> t{};
    T p = 1;
    for (auto& v : t) {
        v = p;
        p = p * base;
    }
    return t;
}

// 10^0 .. 10^27 are exact in the extended format (5^27 < 2^64).
constexpr int kExactPow10 = 27;
constexpr auto kPow10 = powers<ld, kExactPow10 + 1>(10);

// The largest power of ten below the extended range is 10^4932.
constexpr int kMaxPow10 = 4932;
// Scales from this magnitude on give infinity (up) or zero (down) outright.
constexpr std::int64_t kScaleLimit = 5120;

// 10^(2^i) in binary128, i = 0..12. Their 113-bit significands keep the
// products below within a few units of 2^-106 of the true power, far inside
// the half unit of the extended format that they are rounded to.
const std::array<f128, 13>& pow10Squares() {
    static const auto table = [] {
        std::array<f128, 13> t{};
        f128 p = 10;
        for (auto& v : t) {
            v = p;
            p = p * p;
        }
        return t;
    }();
    return table;
}

f128 pow10q(int n) {  // 0 <= n <= kMaxPow10
    const auto& sq = pow10Squares();
    f128 r = 1;
    for (int i = 0; n != 0; ++i, n >>= 1)
        if (n & 1) r = r * sq[static_cast<std::size_t>(i)];
    return r;
}

ld fromQuad(f128 q) {
    ld r = ext::fromQuad(q);
    if (ext::isinf(r)) raise(FloatFault::Overflow);
    return r;
}

// x * 10^n for a whole number x >= 0 (finite) and any scale n.
ld scaleByPow10(ld x, std::int64_t n) {
    if (n == 0) return x;
    if (n >= kScaleLimit) return ext::kInfinity;
    if (n <= -kScaleLimit) return 0;
    if (n > 0) {
        if (n <= kExactPow10) return ext::mul(x, kPow10[static_cast<std::size_t>(n)]);
        if (x == 0) return 0;
        if (n > kMaxPow10) raise(FloatFault::Overflow);  // x >= 1
        return fromQuad(f128(x) * pow10q(static_cast<int>(n)));
    }
    std::int64_t m = -n;
    if (m <= kExactPow10) return ext::div(x, kPow10[static_cast<std::size_t>(m)]);
    f128 q = x;
    if (m > kMaxPow10) {
        q = q / pow10q(kMaxPow10);
        m -= kMaxPow10;
    }
    return fromQuad(q / pow10q(static_cast<int>(m)));
}

// ---------------------------------------------------------------------------
// Reading

// The digits read so far, run together as one whole number. Exact in 64 bits
// for up to 19 digits; from there on in extended, rounding after each step.
class Accumulator {
public:
    void push(unsigned digit) {
        if (!wide_) {
            if (small_ < 1000000000000000000ULL) {
                small_ = small_ * 10 + digit;
                return;
            }
            wide_ = true;
            big_ = ld(small_);
        }
        big_ = big_ * 10;
        big_ = big_ + digit;
    }
    // Called after each run of digits: a run that left the extended range is
    // an overflow, whatever follows.
    void checkRange() const {
        if (wide_ && ext::isinf(big_)) raise(FloatFault::Overflow);
    }
    ld value() const { return wide_ ? big_ : ld(small_); }

private:
    std::uint64_t small_ = 0;
    ld big_ = 0;
    bool wide_ = false;
};

inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::int32_t position(std::size_t index) {  // 0-based index -> 1-based status
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(index >= kMax ? kMax : index + 1);
}

}  // namespace

ext::ld Val(std::u16string_view text, std::int32_t& code) {
    const ext::ExtendedPrecision precision;
    // Reading ends at the end of the text or at its first U+0000.
    std::size_t len = 0;
    while (len < text.size() && text[len] != u'\0') ++len;
    const char16_t* s = text.data();

    std::size_t i = 0;
    Accumulator acc;
    auto fail = [&](std::size_t at) {
        acc.checkRange();
        code = position(at);
        return acc.value();
    };

    while (i < len && s[i] == u' ') ++i;
    bool negative = false;
    if (i < len && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i == len) return fail(len);

    while (i < len && isDigit(s[i])) acc.push(static_cast<unsigned>(s[i++] - u'0'));
    acc.checkRange();

    std::int64_t scale = 0;  // the fraction count, then the exponent added
    if (i < len && s[i] == u'.') {
        ++i;
        while (i < len && isDigit(s[i])) {
            acc.push(static_cast<unsigned>(s[i++] - u'0'));
            --scale;
        }
        acc.checkRange();
    }
    if (i < len) {
        if (s[i] != u'e' && s[i] != u'E') return fail(i);
        ++i;
        bool negativeExponent = false;
        if (i < len && (s[i] == u'-' || s[i] == u'+')) {
            negativeExponent = s[i] == u'-';
            ++i;
        }
        if (i == len) return fail(len);
        if (!isDigit(s[i])) return fail(i);
        // Gathered with saturation: past 10^12 the scale is beyond any limit.
        std::int64_t exponent = 0;
        for (; i < len && isDigit(s[i]); ++i)
            if (exponent < 1000000000000LL) exponent = exponent * 10 + (s[i] - u'0');
        if (i < len) return fail(i);
        scale += negativeExponent ? -exponent : exponent;
    }

    ld value = scaleByPow10(acc.value(), scale);
    code = 0;
    return negative ? -value : value;
}

double StoreDouble(ext::ld value) { return ext::store(value); }

// ---------------------------------------------------------------------------
// Writing

namespace {

constexpr std::uint64_t kP17 = 100000000000000000ULL;
constexpr std::uint64_t kP18 = 1000000000000000000ULL;

constexpr auto kPow5 = powers<u128, 28>(5);      // 5^27 < 2^63
constexpr auto kPow10u = powers<u128, 39>(10);   // 10^38 < 2^127

// 18 significant digits n (10^17 <= n < 10^18) and the decimal exponent x of a
// positive finite value: value ~ n * 10^(x - 17), n rounded ties to even.
struct Digits {
    std::uint64_t n;
    int x;
};

u128 roundShiftRight(u128 v, int s) {  // v / 2^s, ties to even; s >= 1
    if (s >= 128) return 0;  // v < 2^116 here, far below half of 2^s
    u128 q = v >> s;
    u128 rem = v & ((u128{1} << s) - 1);
    u128 half = u128{1} << (s - 1);
    if (rem > half || (rem == half && (q & 1))) ++q;
    return q;
}

// round(m * 2^e * 10^k), ties to even, when 128-bit arithmetic does it exactly.
bool scaledExact(std::uint64_t m, int e, int k, u128& out) {
    if (k >= 0) {
        if (k > 27) return false;
        u128 p = m * kPow5[static_cast<std::size_t>(k)];  // < 2^53 * 2^63
        int s = e + k;
        if (s < 0) {
            out = roundShiftRight(p, -s);
        } else {
            if (s > 10) return false;  // beyond what 18 digits can need
            out = p << s;
        }
        return true;
    }
    int j = -k;
    if (j > 38 || e < 0 || e > 74) return false;  // m * 2^e < 2^127
    u128 v = u128{m} << e;
    u128 d = kPow10u[static_cast<std::size_t>(j)];
    u128 q = v / d;
    u128 r = v - q * d;
    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    out = q;
    return true;
}

// Exact decimal digits of the whole number m * 2^e (e >= 0), rounded to 18.
Digits digitsOfLargeInteger(std::uint64_t m, int e) {
    std::vector<std::uint32_t> words((static_cast<std::size_t>(e) + 64) / 32 + 1, 0);
    std::size_t w = static_cast<std::size_t>(e) / 32;
    int b = e % 32;
    u128 shifted = u128{m} << b;
    for (std::size_t i = 0; i < 4 && w + i < words.size(); ++i)
        words[w + i] = static_cast<std::uint32_t>(shifted >> (32 * i));

    std::string dec;  // least significant first
    while (!words.empty()) {
        std::uint64_t rem = 0;
        for (std::size_t i = words.size(); i-- > 0;) {
            std::uint64_t cur = (rem << 32) | words[i];
            words[i] = static_cast<std::uint32_t>(cur / 1000000000u);
            rem = cur % 1000000000u;
        }
        while (!words.empty() && words.back() == 0) words.pop_back();
        for (int i = 0; i < 9; ++i) {
            dec.push_back(static_cast<char>('0' + rem % 10));
            rem /= 10;
        }
    }
    while (dec.size() > 1 && dec.back() == '0') dec.pop_back();

    int len = static_cast<int>(dec.size());
    Digits d{0, len - 1};
    for (int i = 0; i < 18; ++i) {
        int idx = len - 1 - i;
        d.n = d.n * 10 + (idx >= 0 ? static_cast<std::uint64_t>(dec[static_cast<std::size_t>(idx)] - '0') : 0);
    }
    if (len > 18) {
        int first = dec[static_cast<std::size_t>(len - 19)] - '0';
        bool restNonZero = false;
        for (int idx = len - 20; idx >= 0 && !restNonZero; --idx) restNonZero = dec[static_cast<std::size_t>(idx)] != '0';
        if (first > 5 || (first == 5 && (restNonZero || (d.n & 1)))) ++d.n;
        if (d.n == kP18) {
            d.n = kP17;
            ++d.x;
        }
    }
    return d;
}

// For 1e-9 <= v (finite).
Digits digits18(double v) {
    std::uint64_t bits = soft::bitCast<std::uint64_t>(v);
    int be = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    int e;
    if (be == 0) {
        e = -1074;
    } else {
        m |= std::uint64_t{1} << 52;
        e = be - 1075;
    }
    int log2v = 63 - std::countl_zero(m) + e;  // floor(log2 v)
    int x = (log2v * 78913) >> 18;           // floor(log2v * log10(2)): x or x - 1
    for (;;) {
        u128 n;
        if (!scaledExact(m, e, 17 - x, n)) return digitsOfLargeInteger(m, e);
        if (n < kP17) {
            --x;
        } else if (n > kP18) {
            ++x;
        } else if (n == kP18) {
            return {kP17, x + 1};
        } else {
            return {static_cast<std::uint64_t>(n), x};
        }
    }
}

void toDigits(std::uint64_t n, unsigned char (&d)[18]) {
    std::uint32_t hi = static_cast<std::uint32_t>(n / 1000000000u);
    std::uint32_t lo = static_cast<std::uint32_t>(n % 1000000000u);
    for (int i = 17; i >= 9; --i) {
        d[i] = static_cast<unsigned char>(lo % 10);
        lo /= 10;
    }
    for (int i = 8; i >= 0; --i) {
        d[i] = static_cast<unsigned char>(hi % 10);
        hi /= 10;
    }
}

// 2^119: from here on positive values take the exponent form.
constexpr double kExponentFormFrom = 0x1p119;
constexpr double kTiny = 1e-9;  // below this, the fixed form shows zero

// Right-aligns the n characters at out in 8 columns; returns the new length.
std::size_t padTo8(char* out, std::size_t n) {
    if (n >= 8) return n;
    std::memmove(out + (8 - n), out, n);
    std::memset(out, ' ', 8 - n);
    return 8;
}

std::size_t exponentForm(double v, char* out) {
    Digits dg = digits18(v);
    unsigned char d[18];
    toDigits(dg.n, d);
    int x = dg.x;
    if (d[2] >= 5 && ++d[1] == 10) {
        d[1] = 0;
        if (++d[0] == 10) {
            d[0] = 1;
            ++x;
        }
    }
    out[0] = ' ';
    out[1] = static_cast<char>('0' + d[0]);
    out[2] = '.';
    out[3] = static_cast<char>('0' + d[1]);
    out[4] = 'E';
    out[5] = x < 0 ? '-' : '+';
    int ax = x < 0 ? -x : x;
    for (int i = 9; i >= 6; --i) {
        out[i] = static_cast<char>('0' + ax % 10);
        ax /= 10;
    }
    return 10;
}

std::size_t fixedForm(double v, char* out) {
    const bool negative = v < 0;
    const double a = negative ? -v : v;
    std::size_t n = 0;
    if (negative) out[n++] = '-';

    if (a < kTiny) {  // the first significant digit lies far below the hundredths
        std::memcpy(out + n, "0.00", 4);
        return padTo8(out, n + 4);
    }

    Digits dg = digits18(a);
    unsigned char d[18];
    toDigits(dg.n, d);
    int x = dg.x;

    // Round to the hundredths, halves away from zero.
    int k = x + 2;
    if (k >= 0 && k <= 16 && d[k + 1] >= 5) {
        int i = k;
        while (i >= 0 && d[i] == 9) d[i--] = 0;
        if (i >= 0) {
            ++d[i];
        } else {
            std::memset(d, 0, sizeof d);
            d[0] = 1;
            ++x;
        }
    }

    auto digit = [&](int i) { return static_cast<char>('0' + (i >= 0 && i <= 17 ? d[i] : 0)); };
    if (x < 0) {
        out[n++] = '0';
    } else {
        for (int i = 0; i <= x; ++i) out[n++] = digit(i);
    }
    out[n++] = '.';
    out[n++] = digit(x + 1);
    out[n++] = digit(x + 2);
    return padTo8(out, n);
}

}  // namespace

std::size_t StrTo(double value, char* out) {
    const ext::ExtendedPrecision precision;
    auto put = [out](const char (&text)[9]) {
        std::memcpy(out, text, 8);
        return std::size_t{8};
    };
    if (std::isnan(value)) return put("     Nan");
    if (std::isinf(value)) return put(value > 0 ? "    +Inf" : "    -Inf");
    if (value >= kExponentFormFrom) return exponentForm(value, out);
    return fixedForm(value, out);
}

std::string Str(double value) {
    char buf[kStrMax];
    return std::string(buf, StrTo(value, buf));
}

}  // namespace ppp

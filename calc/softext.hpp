// The x87 80-bit extended format in portable C++20, bit for bit.
//
// `soft::Extended` holds what an x87 register holds: a sign, a 15-bit biased
// exponent and a 64-bit significand whose top bit is written out (set for a
// normal number, clear for a denormal). Its + - * / round to nearest, ties to
// even, on 64 bits, with the FPU's denormals, infinities and NaNs, and give
// the same bits as FADD, FSUB, FMUL and FDIV under the control word of
// fpu.hpp (64-bit precision, exceptions masked). It keeps no flags: the
// checked operations of extended.hpp look at each result, as on the FPU.
//
// Values are written here as (sign+exponent, significand) in hex:
//
//   1.0                  0x3FFF 8000000000000000
//   pi (nearest)         0x4000 C90FDAA22168C235
//   largest finite       0x7FFE FFFFFFFFFFFFFFFF   ~1.19e4932
//   smallest normal      0x0001 8000000000000000   2^-16382
//   largest denormal     0x0000 7FFFFFFFFFFFFFFF
//   smallest denormal    0x0000 0000000000000001   2^-16445
//   +inf                 0x7FFF 8000000000000000
//   indefinite (NaN)     0xFFFF C000000000000000   what an invalid operation gives
//
// Worked examples, grouped by what they show:
//
//   exact ties           1 + 2^-64            -> 1                 (tie, even kept)
//                        (1 + 2^-63) + 2^-64  -> 1 + 2^-62         (tie, odd rounded up)
//   cancellation         (1 + 2^-63) - 1      -> 2^-63             (exact, no rounding)
//                        x - x                -> +0                (also -0 - -0)
//   signed zeros         -0 + -0 -> -0        -0 + +0 -> +0        -0 * 5 -> -0
//   overflow             max + max -> +inf    max * -2 -> -inf     1 / 2^-16445 -> +inf
//   underflow            2^-16382 / 4         -> 0x0000 2000000000000000 (exact denormal)
//                        2^-16445 / 2         -> +0                (tie, even: zero)
//                        1.5 * 2^-16445       -> 2^-16444          (tie, even: 2 units)
//   invalid              inf - inf, 0 * inf, 0 / 0, inf / inf -> indefinite
//   division by zero     5 / -0 -> -inf       inf / 0 -> +inf
//   NaN operands         a NaN operand is given back quiet (top two significand bits
//                        set); of a quiet and a signalling NaN the quiet one; of two
//                        quiet or two signalling NaNs the one with the larger significand
//
// Only canonical encodings are taken as operands: the unnormals, pseudo-
// denormals and pseudo-infinities of the 8087 never arise here.
//
// `soft::Quad` is IEEE binary128 reduced to what reading a number needs:
// finite values, zeros and infinities, products and quotients rounded to 113
// bits, and the rounding to Extended. It has no NaN: 0/0, inf/inf and 0*inf
// are never asked of it. __float128 does the same on x86 (the
// tests compare them), and neither aarch64 g++ 12 nor wasm32 has it.
#pragma once

#include <bit>
#include <utility>
#include <concepts>
#include <cstdint>

namespace ppp::soft {

using u128 = unsigned __int128;
using i128 = __int128;

// std::bit_cast, which some C++20 libraries still lack (emscripten's libc++);
// the builtin behind it is in g++ and clang alike.
template <class To, class From>
constexpr To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}

// ---------------------------------------------------------------------------
// Wide integers

// The number of significant bits of v (0 for 0).
constexpr int bitLength(u128 v) {
    const auto hi = static_cast<std::uint64_t>(v >> 64);
    return hi ? 64 + std::bit_width(hi) : std::bit_width(static_cast<std::uint64_t>(v));
}

// The 256-bit product of two 128-bit numbers, as high and low halves.
struct Wide {
    u128 hi, lo;
};
constexpr Wide mulWide(u128 a, u128 b) {
    const u128 m = ~std::uint64_t{0};
    const u128 a0 = a & m, a1 = a >> 64, b0 = b & m, b1 = b >> 64;
    const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const u128 mid = (p00 >> 64) + (p01 & m) + (p10 & m);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (mid << 64) | (p00 & m)};
}
// The high 128 bits of a * b.
constexpr u128 mulHigh(u128 a, u128 b) { return mulWide(a, b).hi; }

// ---------------------------------------------------------------------------
// Rounding

// A rounded magnitude: kept * 2^lsb.
struct Rounded {
    u128 kept;
    int lsb;
};

// Rounds (m + s) * 2^q to `precision` significant bits, to nearest, ties to
// even, with no unit below 2^minLsb (the denormals of the format), where s is
// some amount strictly between 0 and 1 when `sticky` (the bits of an exact
// result below m's last). With `sticky`, m must keep at least one bit below
// the rounded result's last (all callers keep many more). m > 0.
//
//   m = 11, q = 0, precision 2            -> kept 3, lsb 2   (11 -> 12)
//   m = 10, q = 0, precision 2            -> kept 2, lsb 2   (a tie between 8 and 12: the even 8)
//   m = 3, q = -16447, 64, minLsb -16445  -> kept 1, lsb -16445 (3/4 of the smallest unit -> 1 unit)
constexpr Rounded roundNearestEven(u128 m, int q, bool sticky, int precision, int minLsb) {
    int lsb = q + bitLength(m) - precision;
    if (lsb < minLsb) lsb = minLsb;
    const int shift = lsb - q;
    if (shift <= 0) return {m << -shift, lsb};  // exact
    if (shift > 128) return {0, lsb};           // below half the lowest unit
    u128 kept = shift == 128 ? 0 : m >> shift;
    const u128 rem = shift == 128 ? m : m & ((u128{1} << shift) - 1);
    const u128 half = u128{1} << (shift - 1);
    if (rem > half || (rem == half && (sticky || (kept & 1)))) ++kept;
    if (bitLength(kept) > precision) {  // carried into a new top bit: kept is a power of two
        kept >>= 1;
        ++lsb;
    }
    return {kept, lsb};
}

// ---------------------------------------------------------------------------
// Extended

class Extended {
public:
    static constexpr std::uint16_t kSign = 0x8000;
    static constexpr std::uint16_t kMaxExponent = 0x7FFF;
    static constexpr int kBias = 16383;
    static constexpr int kMinLsb = -16445;  // the smallest denormal, 2^-16445
    static constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

    constexpr Extended() = default;  // +0

    // Every double, exactly.
    constexpr Extended(double d) {  // NOLINT: a double widens implicitly, as to long double
        const auto b = bitCast<std::uint64_t>(d);
        const auto sign = static_cast<std::uint16_t>((b >> 63) ? kSign : 0);
        const int e = static_cast<int>((b >> 52) & 0x7FF);
        const std::uint64_t f = b & ((std::uint64_t{1} << 52) - 1);
        if (e == 0x7FF) {  // infinity, or a NaN made quiet (as FLD does)
            *this = fromBits(sign | kMaxExponent, kTop | (f << 11) | (f ? kQuietBit : 0));
        } else if (e == 0) {
            *this = f ? fromMagnitude(sign, f, -1074) : fromBits(sign, 0);
        } else {
            *this = fromMagnitude(sign, f | (std::uint64_t{1} << 52), e - 1075);
        }
    }
    // Every 64-bit integer, exactly.
    template <std::integral T>
    constexpr Extended(T v) {  // NOLINT: an integer widens implicitly
        if constexpr (std::signed_integral<T>) {
            const bool negative = v < 0;
            const auto a = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            *this = a ? fromMagnitude(negative ? kSign : 0, a, 0) : Extended{};
        } else {
            const auto a = static_cast<std::uint64_t>(v);
            *this = a ? fromMagnitude(0, a, 0) : Extended{};
        }
    }

    static constexpr Extended fromBits(std::uint16_t signExponent, std::uint64_t significand) {
        Extended x;
        x.se_ = signExponent;
        x.sig_ = significand;
        return x;
    }
    static constexpr Extended infinity(bool negative = false) {
        return fromBits(static_cast<std::uint16_t>((negative ? kSign : 0) | kMaxExponent), kTop);
    }
    static constexpr Extended indefinite() { return fromBits(kSign | kMaxExponent, kTop | kQuietBit); }
    static constexpr Extended max() { return fromBits(0x7FFE, ~std::uint64_t{0}); }
    static constexpr Extended denormMin() { return fromBits(0, 1); }

    constexpr std::uint16_t signExponent() const { return se_; }
    constexpr std::uint64_t significand() const { return sig_; }
    constexpr bool negative() const { return se_ & kSign; }
    constexpr int biasedExponent() const { return se_ & kMaxExponent; }
    constexpr bool isNan() const { return biasedExponent() == kMaxExponent && (sig_ << 1) != 0; }
    constexpr bool isInf() const { return biasedExponent() == kMaxExponent && (sig_ << 1) == 0; }
    constexpr bool isFinite() const { return biasedExponent() != kMaxExponent; }
    constexpr bool isZero() const { return biasedExponent() == 0 && sig_ == 0; }

    // The rounded (sign, m * 2^q), or an infinity beyond the largest finite.
    static constexpr Extended fromRounded(bool negative, Rounded r) {
        const auto sign = static_cast<std::uint16_t>(negative ? kSign : 0);
        if (r.kept == 0) return fromBits(sign, 0);
        const auto sig = static_cast<std::uint64_t>(r.kept);
        if (!(sig & kTop)) return fromBits(sign, sig);  // a denormal: lsb is kMinLsb
        const int e = r.lsb + 63 + kBias;
        if (e >= kMaxExponent) return infinity(negative);
        return fromBits(static_cast<std::uint16_t>(sign | e), sig);
    }
    static constexpr Extended round(bool negative, u128 m, int q, bool sticky) {
        if (m == 0) return fromBits(negative ? kSign : 0, 0);
        return fromRounded(negative, roundNearestEven(m, q, sticky, 64, kMinLsb));
    }

    // The magnitude as m * 2^q, m the significand as stored (finite values).
    constexpr int lsbExponent() const {
        const int e = biasedExponent();
        return (e == 0 ? 1 : e) - kBias - 63;
    }

    friend constexpr Extended operator-(Extended a) {
        a.se_ ^= kSign;
        return a;
    }
    friend constexpr Extended operator+(Extended a, Extended b) { return add(a, b, false); }
    friend constexpr Extended operator-(Extended a, Extended b) { return add(a, b, true); }
    friend constexpr Extended operator*(Extended a, Extended b) {
        if (a.isNan() || b.isNan()) return pickNan(a, b);
        const bool negative = a.negative() != b.negative();
        if (a.isInf() || b.isInf()) {
            if (a.isZero() || b.isZero()) return indefinite();
            return infinity(negative);
        }
        if (a.isZero() || b.isZero()) return fromBits(negative ? kSign : 0, 0);
        return round(negative, u128{a.sig_} * b.sig_, a.lsbExponent() + b.lsbExponent(), false);
    }
    friend constexpr Extended operator/(Extended a, Extended b) {
        if (a.isNan() || b.isNan()) return pickNan(a, b);
        const bool negative = a.negative() != b.negative();
        if (a.isInf()) return b.isInf() ? indefinite() : infinity(negative);
        if (b.isInf()) return fromBits(negative ? kSign : 0, 0);
        if (b.isZero()) return a.isZero() ? indefinite() : infinity(negative);
        if (a.isZero()) return fromBits(negative ? kSign : 0, 0);
        // Normalised significands (top bit set), denormals included.
        int qa = a.lsbExponent(), qb = b.lsbExponent();
        std::uint64_t ma = a.sig_, mb = b.sig_;
        const int za = std::countl_zero(ma), zb = std::countl_zero(mb);
        ma <<= za;
        mb <<= zb;
        qa -= za;
        qb -= zb;
        // 65 quotient bits when ma >= mb, else 128, and the exact remainder.
        const u128 q1 = (u128{ma} << 64) / mb;
        const u128 r1 = (u128{ma} << 64) - q1 * mb;
        if (ma >= mb) return round(negative, q1, qa - qb - 64, r1 != 0);
        const u128 q2 = (r1 << 64) / mb;
        const u128 r2 = (r1 << 64) - q2 * mb;
        return round(negative, (q1 << 64) | q2, qa - qb - 128, r2 != 0);
    }

    // IEEE comparisons: -0 == +0, a NaN is unordered (every comparison false
    // but !=).
    friend constexpr bool operator==(Extended a, Extended b) { return compare(a, b) == 0; }
    friend constexpr bool operator<(Extended a, Extended b) { return compare(a, b) == -1; }
    friend constexpr bool operator>(Extended a, Extended b) { return compare(a, b) == 1; }
    friend constexpr bool operator<=(Extended a, Extended b) {
        const int c = compare(a, b);
        return c == -1 || c == 0;
    }
    friend constexpr bool operator>=(Extended a, Extended b) {
        const int c = compare(a, b);
        return c == 1 || c == 0;
    }

    // -1, 0, 1, or 2 when unordered.
    static constexpr int compare(Extended a, Extended b) {
        if (a.isNan() || b.isNan()) return 2;
        if (a.isZero() && b.isZero()) return 0;
        const auto key = [](Extended x) {  // an order-preserving integer for non-NaNs
            // A denormal's exponent counts as 1, as in its value (so that a
            // pseudo-denormal, top bit set, compares by its value as on the FPU).
            const int e = x.biasedExponent() == 0 ? 1 : x.biasedExponent();
            const i128 mag = (i128{e} << 64) | x.sig_;
            return x.negative() ? -mag : mag;
        };
        const i128 ka = key(a), kb = key(b);
        return ka < kb ? -1 : ka > kb ? 1 : 0;
    }

    // Rounded to the nearest double, ties to even, as FST m64 does: a finite
    // value beyond the double range gives an infinity, a NaN stays a NaN
    // (quiet, its top payload bits kept).
    constexpr double toDouble() const {
        const std::uint64_t sign = negative() ? std::uint64_t{1} << 63 : 0;
        if (!isFinite()) {
            const std::uint64_t payload = isNan() ? ((sig_ >> 11) & ((std::uint64_t{1} << 52) - 1)) |
                                                        (std::uint64_t{1} << 51)
                                                  : 0;
            return bitCast<double>(sign | (std::uint64_t{0x7FF} << 52) | payload);
        }
        if (sig_ == 0) return bitCast<double>(sign);
        const Rounded r = roundNearestEven(sig_, lsbExponent(), false, 53, -1074);
        const auto m = static_cast<std::uint64_t>(r.kept);
        if (m == 0) return bitCast<double>(sign);
        if (!(m >> 52)) return bitCast<double>(sign | m);  // a subnormal double
        const int e = r.lsb + 52 + 1023;
        if (e >= 0x7FF) return bitCast<double>(sign | (std::uint64_t{0x7FF} << 52));
        return bitCast<double>(sign | (std::uint64_t(e) << 52) | (m & ((std::uint64_t{1} << 52) - 1)));
    }
    constexpr explicit operator double() const { return toDouble(); }

    // Truncated toward zero, as a C++ cast does; out of range (and NaN) gives
    // the integer indefinite 0x8000000000000000, as FISTTP does.
    constexpr std::int64_t toInt64() const {
        constexpr auto kIndefinite = static_cast<std::int64_t>(std::uint64_t{1} << 63);
        if (!isFinite()) return kIndefinite;
        const int q = lsbExponent();
        if (q <= -64) return 0;
        if (q > 0) return kIndefinite;
        const std::uint64_t mag = q == 0 ? sig_ : sig_ >> -q;
        if (negative()) return mag <= kTop ? static_cast<std::int64_t>(std::uint64_t{0} - mag) : kIndefinite;
        return mag < kTop ? static_cast<std::int64_t>(mag) : kIndefinite;
    }

private:
    // sign, m * 2^q for 0 < m < 2^64: exact when it fits (always for doubles and integers).
    static constexpr Extended fromMagnitude(std::uint16_t sign, std::uint64_t m, int q) {
        return round(sign != 0, m, q, false);
    }

    // The NaN an operation on NaNs gives, as the FPU chooses it: a single NaN
    // operand, made quiet; of a quiet and a signalling one, the quiet one; of
    // two of a kind, the one with the larger significand (the first on a tie).
    static constexpr Extended pickNan(Extended a, Extended b) {
        const auto quiet = [](Extended x) { return fromBits(x.se_, x.sig_ | kQuietBit); };
        if (!b.isNan()) return quiet(a);
        if (!a.isNan()) return quiet(b);
        const bool qa = a.sig_ & kQuietBit, qb = b.sig_ & kQuietBit;
        if (qa != qb) return qa ? a : b;
        return quiet(a.sig_ >= b.sig_ ? a : b);
    }

    static constexpr Extended add(Extended a, Extended b, bool subtract) {
        if (a.isNan() || b.isNan()) return pickNan(a, b);
        const bool nb = b.negative() != subtract;  // b's effective sign
        if (a.isInf() || b.isInf()) {
            if (a.isInf() && b.isInf() && a.negative() != nb) return indefinite();
            return a.isInf() ? a : infinity(nb);
        }
        if (b.isZero()) {
            if (a.isZero()) return fromBits(a.negative() && nb ? kSign : 0, 0);
            return a;
        }
        if (a.isZero()) return fromBits(static_cast<std::uint16_t>((nb ? kSign : 0) | (b.se_ & kMaxExponent)), b.sig_);

        bool na = a.negative();
        int qa = a.lsbExponent(), qb = b.lsbExponent();
        u128 ma = a.sig_, mb = b.sig_;
        bool bigNegative = na, smallNegative = nb;
        if (qa < qb || (qa == qb && ma < mb)) {  // a holds the larger magnitude
            std::swap(qa, qb);
            std::swap(ma, mb);
            std::swap(bigNegative, smallNegative);
        }
        // Both at 2^(qa - 63): the larger exactly, the smaller with the bits
        // shifted out gathered as sticky.
        const int d = qa - qb;
        const u128 big = ma << 63;
        u128 small = 0;
        bool sticky = false;
        if (d < 128) {
            small = (mb << 63) >> d;
            sticky = d > 63 && ((mb << 63) & ((u128{1} << d) - 1)) != 0;
        } else {
            sticky = true;  // mb != 0
        }
        const int q = qa - 63;
        if (bigNegative == smallNegative) return round(bigNegative, big + small, q, sticky);
        // (big - (small + s)) = (big - small - 1) + (1 - s)
        const u128 diff = big - small - (sticky ? 1 : 0);
        if (diff == 0 && !sticky) return Extended{};  // exact cancellation: +0
        return round(bigNegative, diff, q, sticky);
    }

    std::uint64_t sig_ = 0;
    std::uint16_t se_ = 0;
};

// The exact remainder x - n * y, n = trunc(x / y), as fmodl: the sign of x,
// smaller than y in magnitude. x and y finite, y not zero.
Extended fmod(Extended x, Extended y);

// Sine and cosine, as the FPU's FSIN and FCOS are described: for |x| < 2^63
// the argument is reduced exactly by the multiple k of pi/2 nearest to it,
// with pi taken as the 66-bit 0xC90FDAA22168C234C * 2^-66, and the sine or
// cosine of the remainder (by k's quadrant) is rounded correctly to 64 bits.
// Larger arguments are given back unchanged (the FPU leaves them and sets
// C2). The FPU itself is only faithfully rounded: its last bit may differ.
//
//   sinModel(0x1p-40)           -> 0x1p-40   (x - x^3/6 rounds to x)
//   cosModel(0x1p-40)           -> 1
//   sinModel(-0)                -> -0
//   sinModel(pi, nearest)       -> -2^-64    (k = 2, remainder pi - P = 2^-64 exactly;
//                                             the true sine is -5.0165e-20)
//   cosModel(pi, nearest)       -> -1
Extended sinModel(Extended x);
Extended cosModel(Extended x);

// ---------------------------------------------------------------------------
// Quad: binary128 for the decimal scaling of number text

class Quad {
public:
    static constexpr int kPrecision = 113;
    static constexpr int kMinLsb = -16494;
    static constexpr int kMaxLeading = 16383;  // the largest finite is below 2^16384

    constexpr Quad() = default;  // +0
    template <std::integral T>
    constexpr Quad(T v) : Quad(Extended(v)) {}  // NOLINT: exact
    constexpr Quad(Extended x) : negative_(x.negative()) {  // NOLINT: exact
        if (x.isInf()) {
            inf_ = true;
        } else if (!x.isZero()) {
            m_ = x.significand();
            q_ = x.lsbExponent();
        }
    }

    constexpr bool isInf() const { return inf_; }
    constexpr bool isZero() const { return !inf_ && m_ == 0; }

    friend constexpr Quad operator*(Quad a, Quad b) {
        const bool negative = a.negative_ != b.negative_;
        if (a.inf_ || b.inf_) return infinity(negative);
        if (a.isZero() || b.isZero()) return zero(negative);
        const Wide p = mulWide(a.m_, b.m_);
        // Down to 128 bits with the rest as sticky, then rounded.
        const int extra = p.hi ? bitLength(p.hi) : 0;
        u128 m = p.lo;
        bool sticky = false;
        if (extra) {
            m = (p.hi << (128 - extra)) | (p.lo >> extra);
            sticky = (p.lo & ((u128{1} << extra) - 1)) != 0;
        }
        return make(negative, m, a.q_ + b.q_ + extra, sticky);
    }
    friend constexpr Quad operator/(Quad a, Quad b) {
        const bool negative = a.negative_ != b.negative_;
        if (a.inf_) return infinity(negative);
        if (b.inf_ || a.isZero()) return zero(negative);
        if (b.isZero()) return infinity(negative);
        // Both significands to 113 bits, then 117 quotient bits by long division.
        u128 ma = a.m_, mb = b.m_;
        int qa = a.q_, qb = b.q_;
        const int za = kPrecision - bitLength(ma), zb = kPrecision - bitLength(mb);
        ma <<= za;
        mb <<= zb;
        qa -= za;
        qb -= zb;
        u128 quotient = 0, rem = ma;
        for (int i = 0; i < 117; ++i) {
            quotient <<= 1;
            if (rem >= mb) {
                rem -= mb;
                quotient |= 1;
            }
            rem <<= 1;
        }
        return make(negative, quotient, qa - qb - 116, rem != 0);
    }

    // Rounded to Extended (an infinity beyond its range).
    constexpr Extended toExtended() const {
        if (inf_) return Extended::infinity(negative_);
        return Extended::round(negative_, m_, q_, false);
    }

    // IEEE binary128 bits (high, low), for comparing with __float128.
    constexpr u128 bits() const {
        u128 b = u128{negative_} << 127;
        if (inf_) return b | (u128{0x7FFF} << 112);
        if (m_ == 0) return b;
        const int leading = q_ + bitLength(m_) - 1;
        if (bitLength(m_) < kPrecision) return b | m_;  // subnormal: q_ is kMinLsb
        return b | (u128(leading + 16383) << 112) | (m_ & ((u128{1} << 112) - 1));
    }

private:
    static constexpr Quad zero(bool negative) {
        Quad z;
        z.negative_ = negative;
        return z;
    }
    static constexpr Quad infinity(bool negative) {
        Quad z;
        z.negative_ = negative;
        z.inf_ = true;
        return z;
    }
    static constexpr Quad make(bool negative, u128 m, int q, bool sticky) {
        const Rounded r = roundNearestEven(m, q, sticky, kPrecision, kMinLsb);
        if (r.kept == 0) return zero(negative);
        if (r.lsb + bitLength(r.kept) - 1 > kMaxLeading) return infinity(negative);
        Quad x;
        x.negative_ = negative;
        x.m_ = r.kept;
        x.q_ = r.lsb;
        return x;
    }

    u128 m_ = 0;  // the value is m_ * 2^q_ (m_ below 2^113)
    int q_ = 0;
    bool negative_ = false;
    bool inf_ = false;
};

}  // namespace ppp::soft

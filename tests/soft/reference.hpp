// The two references of the software extended core: the x87 FPU itself
// (x86 only) and GNU MPFR (anywhere), each giving the bits of an Extended.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include <gmp.h>
#include <mpfr.h>

#include "softext.hpp"

#if defined(__x86_64__) || defined(__i386__)
#define SOFTCHECK_X87 1
#else
#define SOFTCHECK_X87 0
#endif

namespace softcheck {

using ppp::soft::Extended;
using ppp::soft::Quad;
using ppp::soft::u128;

inline bool sameBits(Extended a, Extended b) {
    return a.signExponent() == b.signExponent() && a.significand() == b.significand();
}

inline std::string hex(Extended x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04X:%016llX", static_cast<unsigned>(x.signExponent()),
                  static_cast<unsigned long long>(x.significand()));
    return buf;
}

#if SOFTCHECK_X87

// The FPU, under the control word the calculator computes with: 64-bit
// significands, rounding to nearest, every exception masked. Restores the
// caller's word.
class X87 {
public:
    X87() {
        asm volatile("fnstcw %0" : "=m"(saved_));
        const std::uint16_t cw = 0x037F;
        asm volatile("fldcw %0" : : "m"(cw));
    }
    ~X87() { asm volatile("fldcw %0" : : "m"(saved_)); }
    X87(const X87&) = delete;
    X87& operator=(const X87&) = delete;

    static long double to(Extended x) {
        long double r = 0;
        const std::uint64_t sig = x.significand();
        const std::uint16_t se = x.signExponent();
        std::memcpy(&r, &sig, 8);
        std::memcpy(reinterpret_cast<unsigned char*>(&r) + 8, &se, 2);
        return r;
    }
    static Extended from(long double x) {
        std::uint64_t sig;
        std::uint16_t se;
        std::memcpy(&sig, &x, 8);
        std::memcpy(&se, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
        return Extended::fromBits(se, sig);
    }
    // FISTTP: truncation, 0x8000000000000000 when out of range.
    static std::int64_t toInt64(long double x) {
        std::int64_t r;
        asm("fisttpll %0" : "=m"(r) : "t"(x) : "st");
        return r;
    }
    static long double sin(long double x) {
        long double r;
        asm("fsin" : "=t"(r) : "0"(x));
        return r;
    }
    static long double cos(long double x) {
        long double r;
        asm("fcos" : "=t"(r) : "0"(x));
        return r;
    }

private:
    std::uint16_t saved_ = 0;
};

#endif

// MPFR with the precision and exponent range of a binary format, rounding to
// nearest and then to its denormals (mpfr_subnormalize), as IEEE 754 asks.
class Mpfr {
public:
    // Extended: 64 bits, 2^-16445 to below 2^16384.
    static constexpr int kExtendedPrecision = 64, kExtendedEmin = -16444, kExtendedEmax = 16384;
    // binary128: 113 bits, 2^-16494 to below 2^16384.
    static constexpr int kQuadPrecision = 113, kQuadEmin = -16493, kQuadEmax = 16384;
    // double: 53 bits, 2^-1074 to below 2^1024.
    static constexpr int kDoublePrecision = 53, kDoubleEmin = -1073, kDoubleEmax = 1024;

    Mpfr() {
        mpfr_inits2(kWork, a_, b_, r_, nullptr);
        mpz_init(z_);
    }
    ~Mpfr() {
        mpfr_clears(a_, b_, r_, nullptr);
        mpz_clear(z_);
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;

    enum class Op { Add, Sub, Mul, Div };

    Extended apply(Op op, Extended a, Extended b) {
        set(a_, a);
        set(b_, b);
        return roundedTo(kExtendedPrecision, kExtendedEmin, kExtendedEmax, [&](mpfr_ptr r) {
            switch (op) {
            case Op::Add: return mpfr_add(r, a_, b_, MPFR_RNDN);
            case Op::Sub: return mpfr_sub(r, a_, b_, MPFR_RNDN);
            case Op::Mul: return mpfr_mul(r, a_, b_, MPFR_RNDN);
            default: return mpfr_div(r, a_, b_, MPFR_RNDN);
            }
        });
    }
    // -1, 0, 1, or 2 when unordered.
    int compare(Extended a, Extended b) {
        set(a_, a);
        set(b_, b);
        if (mpfr_unordered_p(a_, b_)) return 2;
        const int c = mpfr_cmp(a_, b_);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Rounded to double: the bits of the double, as an Extended (exact).
    Extended toDouble(Extended a) {
        set(a_, a);
        return roundedTo(kDoublePrecision, kDoubleEmin, kDoubleEmax,
                         [&](mpfr_ptr r) { return mpfr_set(r, a_, MPFR_RNDN); });
    }
    Extended fromDouble(double d) {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
        mpfr_set_d(a_, d, MPFR_RNDN);  // exact
        return roundedTo(kExtendedPrecision, kExtendedEmin, kExtendedEmax,
                         [&](mpfr_ptr r) { return mpfr_set(r, a_, MPFR_RNDN); });
    }
    // v, or v's bits read as unsigned.
    Extended fromInteger(std::int64_t v, bool asUnsigned) {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
        const auto u = static_cast<std::uint64_t>(v);
        const std::uint64_t magnitude = asUnsigned || v >= 0 ? u : std::uint64_t{0} - u;
        setMagnitude(a_, magnitude, 0);
        if (!asUnsigned && v < 0) mpfr_neg(a_, a_, MPFR_RNDN);
        return roundedTo(kExtendedPrecision, kExtendedEmin, kExtendedEmax,
                         [&](mpfr_ptr r) { return mpfr_set(r, a_, MPFR_RNDN); });
    }
    // Truncated; 0x8000000000000000 out of range, as FISTTP.
    std::int64_t toInt64(Extended a) {
        set(a_, a);
        const auto indefinite = static_cast<std::int64_t>(std::uint64_t{1} << 63);
        if (mpfr_nan_p(a_) || mpfr_inf_p(a_)) return indefinite;
        mpfr_trunc(b_, a_);
        if (mpfr_cmp_si_2exp(b_, 1, 63) >= 0 || mpfr_cmp_si_2exp(b_, -1, 63) < 0) return indefinite;
        mpfr_get_z(z_, b_, MPFR_RNDZ);
        const bool negative = mpz_sgn(z_) < 0;
        mpz_abs(z_, z_);
        const auto m = static_cast<std::uint64_t>(magnitude());
        return negative ? static_cast<std::int64_t>(std::uint64_t{0} - m) : static_cast<std::int64_t>(m);
    }
    Extended quadToExtended(const Quad& q) {
        setQuad(a_, q);
        return roundedTo(kExtendedPrecision, kExtendedEmin, kExtendedEmax,
                         [&](mpfr_ptr r) { return mpfr_set(r, a_, MPFR_RNDN); });
    }
    // A binary128 product or quotient, as (m, q, sign) through an Extended-free path:
    // returns the IEEE bits.
    u128 quad(Op op, const Quad& a, const Quad& b) {
        setQuad(a_, a);
        setQuad(b_, b);
        const int emin = mpfr_get_emin(), emax = mpfr_get_emax();
        mpfr_set_emin(kQuadEmin);
        mpfr_set_emax(kQuadEmax);
        mpfr_set_prec(r_, kQuadPrecision);
        int t = op == Op::Mul ? mpfr_mul(r_, a_, b_, MPFR_RNDN) : mpfr_div(r_, a_, b_, MPFR_RNDN);
        t = mpfr_check_range(r_, t, MPFR_RNDN);
        mpfr_subnormalize(r_, t, MPFR_RNDN);
        u128 bits = u128{mpfr_signbit(r_) ? 1u : 0u} << 127;
        if (mpfr_inf_p(r_)) {
            bits |= u128{0x7FFF} << 112;
        } else if (!mpfr_zero_p(r_)) {
            const mpfr_exp_t e = mpfr_get_z_2exp(z_, r_);  // |r| = |z| * 2^e
            mpz_abs(z_, z_);
            u128 m = magnitude();
            // Normalise to 113 bits, or to the subnormal grid.
            int q = static_cast<int>(e);
            while (ppp::soft::bitLength(m) < 113 && q > -16494) {
                m <<= 1;
                --q;
            }
            while (q < -16494) {  // cannot happen after subnormalize, kept for safety
                m >>= 1;
                ++q;
            }
            if (ppp::soft::bitLength(m) < 113) {
                bits |= m;
            } else {
                bits |= (u128(q + 112 + 16383) << 112) | (m & ((u128{1} << 112) - 1));
            }
        }
        mpfr_set_prec(r_, kWork);
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
        return bits;
    }

    // The model of FSIN and FCOS computed anew: the exact remainder of x by the
    // nearest multiple k of P/2 (P = 0xC90FDAA22168C234C * 2^-66), then MPFR's
    // correctly rounded sine or cosine of it, as sin(x) = sin(r + k pi/2).
    Extended trigModel(Extended x, bool sine) {
        set(a_, x);
        mpfr_t half, k, t;
        mpfr_inits2(512, half, k, t, nullptr);
        mpfr_set_str(half, "C90FDAA22168C234C", 16, MPFR_RNDN);
        mpfr_mul_2si(half, half, -67, MPFR_RNDN);  // exact
        mpfr_div(k, a_, half, MPFR_RNDN);
        mpfr_round(k, k);                          // the nearest multiple (never a tie)
        mpfr_mul(t, k, half, MPFR_RNDN);           // exact in 512 bits
        mpfr_sub(t, a_, t, MPFR_RNDN);             // exact: the remainder r
        mpfr_get_z(z_, k, MPFR_RNDN);
        const unsigned long quadrant = mpz_fdiv_ui(z_, 4);
        const bool useSine = sine ? quadrant % 2 == 0 : quadrant % 2 == 1;
        const bool negate = sine ? quadrant >= 2 : (quadrant == 1 || quadrant == 2);
        Extended r = roundedTo(kExtendedPrecision, kExtendedEmin, kExtendedEmax, [&](mpfr_ptr out) {
            return useSine ? mpfr_sin(out, t, MPFR_RNDN) : mpfr_cos(out, t, MPFR_RNDN);
        });
        mpfr_clears(half, k, t, nullptr);
        return negate ? -r : r;
    }

private:
    static constexpr int kWork = 256;  // holds every operand exactly

    void set(mpfr_ptr v, Extended x) {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
        if (x.isNan()) {
            mpfr_set_nan(v);
        } else if (x.isInf()) {
            mpfr_set_inf(v, x.negative() ? -1 : 1);
        } else if (x.isZero()) {
            mpfr_set_zero(v, x.negative() ? -1 : 1);
        } else {
            setMagnitude(v, x.significand(), x.lsbExponent());
            if (x.negative()) mpfr_neg(v, v, MPFR_RNDN);
        }
    }
    void setQuad(mpfr_ptr v, const Quad& q) {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
        const u128 bits = q.bits();
        const bool negative = bits >> 127;
        const int e = static_cast<int>((bits >> 112) & 0x7FFF);
        const u128 f = bits & ((u128{1} << 112) - 1);
        if (e == 0x7FFF) {
            mpfr_set_inf(v, negative ? -1 : 1);
        } else if (e == 0 && f == 0) {
            mpfr_set_zero(v, negative ? -1 : 1);
        } else {
            const u128 m = e == 0 ? f : f | (u128{1} << 112);
            const int q2 = (e == 0 ? 1 : e) - 16383 - 112;
            mpfr_set_ui_2exp(v, 0, 0, MPFR_RNDN);
            mpfr_t hi;
            mpfr_init2(hi, kWork);
            setMagnitude(hi, static_cast<std::uint64_t>(m >> 64), q2 + 64);
            setMagnitude(v, static_cast<std::uint64_t>(m), q2);
            mpfr_add(v, v, hi, MPFR_RNDN);  // exact at kWork bits
            mpfr_clear(hi);
            if (negative) mpfr_neg(v, v, MPFR_RNDN);
        }
    }
    // v = m * 2^q, exactly.
    void setMagnitude(mpfr_ptr v, std::uint64_t m, int q) {
        mpz_import(z_, 1, 1, sizeof m, 0, 0, &m);
        mpfr_set_z_2exp(v, z_, q, MPFR_RNDN);
    }
    u128 magnitude() {  // z_ >= 0, below 2^128
        std::uint64_t words[2] = {0, 0};
        std::size_t count = 0;
        mpz_export(words, &count, -1, sizeof words[0], 0, 0, z_);
        return (u128{words[1]} << 64) | words[0];
    }

    template <class F>
    Extended roundedTo(int precision, int emin, int emax, F compute) {
        mpfr_set_prec(r_, precision);
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
        int t = compute(r_);
        t = mpfr_check_range(r_, t, MPFR_RNDN);
        mpfr_subnormalize(r_, t, MPFR_RNDN);
        Extended out;
        if (mpfr_nan_p(r_)) {
            out = Extended::indefinite();
        } else if (mpfr_inf_p(r_)) {
            out = Extended::infinity(mpfr_signbit(r_));
        } else if (mpfr_zero_p(r_)) {
            out = Extended::fromBits(mpfr_signbit(r_) ? 0x8000 : 0, 0);
        } else {
            const mpfr_exp_t e = mpfr_get_z_2exp(z_, r_);
            const bool negative = mpz_sgn(z_) < 0;
            mpz_abs(z_, z_);
            out = Extended::round(negative, magnitude(), static_cast<int>(e), false);  // exact
        }
        mpfr_set_prec(r_, kWork);
        return out;
    }

    mpfr_t a_, b_, r_;
    mpz_t z_;
};

}  // namespace softcheck

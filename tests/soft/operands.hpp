// Random operands of every class for the differential checks of the software
// extended core: the draws are the same on every machine for a given seed.
#pragma once

#include <cstdint>
#include <utility>

#include "random.hpp"
#include "softext.hpp"

namespace softcheck {

using ppp::soft::Extended;

// A significand (without the top bit's meaning): random, with its low bits
// cleared (few significant bits give exact results and exact ties), all ones,
// a power of two, or just above or below one.
inline std::uint64_t significandBits(Random& rng) {
    switch (rng.below(8)) {
    case 0: return ~std::uint64_t{0};
    case 1: return 0;
    case 2: return rng.below(16);                         // just above a power of two
    case 3: return ~std::uint64_t{0} - rng.below(16);     // just below the next
    case 4:
    case 5: return rng.next() & (~std::uint64_t{0} << rng.below(64));  // few bits
    default: return rng.next();
    }
}

// The biased exponent of a normal number: anywhere, at either end of the
// range, or around 1.
inline int normalExponent(Random& rng) {
    switch (rng.below(6)) {
    case 0: return 1 + static_cast<int>(rng.below(70));       // smallest
    case 1: return 0x7FFE - static_cast<int>(rng.below(70));  // largest
    case 2: return 16383 - 80 + static_cast<int>(rng.below(160));
    default: return 1 + static_cast<int>(rng.below(0x7FFE));
    }
}

inline Extended normal(Random& rng, int exponent) {
    const auto sign = static_cast<std::uint16_t>(rng.coin() ? 0x8000 : 0);
    return Extended::fromBits(static_cast<std::uint16_t>(sign | exponent),
                              significandBits(rng) | (std::uint64_t{1} << 63));
}

// One operand of any class.
inline Extended anyOperand(Random& rng) {
    const auto sign = static_cast<std::uint16_t>(rng.coin() ? 0x8000 : 0);
    switch (rng.below(32)) {
    case 0: return Extended::fromBits(sign, 0);                                        // zero
    case 1: return Extended::fromBits(sign | 0x7FFF, std::uint64_t{1} << 63);          // infinity
    case 2: {                                                                         // NaN, quiet or signalling
        std::uint64_t payload = rng.next() >> 2;
        if (payload == 0) payload = 1;
        return Extended::fromBits(sign | 0x7FFF, (std::uint64_t{1} << 63) | (rng.coin() ? std::uint64_t{1} << 62 : 0) | payload);
    }
    case 3:
    case 4:
    case 5: {                                                                         // denormal
        std::uint64_t m = significandBits(rng) >> (1 + rng.below(63));
        if (m == 0) m = 1;
        return Extended::fromBits(sign, m);
    }
    default: return normal(rng, normalExponent(rng));
    }
}

// A pair for an operation: independent operands, or a second one placed to
// make the operation interesting: close exponents (alignment, ties,
// cancellation: b = a give or take a few units), or exponents whose sum or
// difference reaches the ends of the range (overflow, underflow, denormals).
enum class Op { Add, Sub, Mul, Div };

inline std::pair<Extended, Extended> operands(Random& rng, Op op) {
    Extended a = anyOperand(rng);
    if (!a.isFinite() || a.isZero() || rng.below(4) == 0) return {a, anyOperand(rng)};
    const int ea = a.biasedExponent() == 0 ? 1 : a.biasedExponent();
    int eb;
    switch (op) {
    case Op::Add:
    case Op::Sub:
        if (rng.below(3) == 0) {  // a few units apart: cancellation
            // Canonical encodings only: a denormal that gains the top bit is
            // the smallest normal exponent's, a normal keeps its top bit.
            std::uint64_t m = a.significand() + rng.below(8) - 4;
            auto se = static_cast<std::uint16_t>(a.signExponent() ^ (rng.coin() ? 0x8000 : 0));
            if (a.biasedExponent() == 0) {
                if (m >> 63) se |= 1;
            } else if (!(m >> 63)) {
                m = a.significand();
            }
            return {a, Extended::fromBits(se, m)};
        }
        eb = ea + static_cast<int>(rng.below(140)) - 70;
        break;
    case Op::Mul:  // the product near the top, near the bottom, or around 1
        switch (rng.below(3)) {
        case 0: eb = 0x7FFE + 16383 - ea + static_cast<int>(rng.below(8)) - 4; break;
        case 1: eb = 16383 - ea + static_cast<int>(rng.below(140)) - 70; break;
        default: eb = 2 * 16383 - ea + static_cast<int>(rng.below(10)) - 5; break;
        }
        break;
    case Op::Div:
    default:
        switch (rng.below(3)) {
        case 0: eb = ea - 16383 + static_cast<int>(rng.below(8)) - 4; break;  // quotient near the top
        case 1: eb = ea + 16383 + static_cast<int>(rng.below(140)) - 70; break;  // near the bottom
        default: eb = ea + static_cast<int>(rng.below(10)) - 5; break;
        }
        break;
    }
    if (eb < 1 || eb > 0x7FFE) {  // beyond the range: a denormal or any operand
        if (eb < 1 && eb > -63) {  // a shift of at most 63
            std::uint64_t m = significandBits(rng) >> (1 - eb);
            return {a, Extended::fromBits(static_cast<std::uint16_t>(rng.coin() ? 0x8000 : 0), m ? m : 1)};
        }
        return {a, anyOperand(rng)};
    }
    return {a, normal(rng, eb)};
}

}  // namespace softcheck

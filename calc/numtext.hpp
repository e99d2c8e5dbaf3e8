// Number text: reading a field's text into a number (Val) and writing a
// number as the text of a field (Str).
//
// Both use one fixed format whatever the user's locale: "." is the only
// decimal separator, no thousands separator, only ASCII digits, the exponent
// letter is "e" or "E". Both compute in the x87 extended format (ext::ld).
//
// Val(text, code) reads UTF-16 text and always gives a value. `code` is 0 when
// the whole text is a number, otherwise the 1-based position (in UTF-16 code
// units) of the first character that does not fit, or length + 1 when the text
// ends where more was needed. On failure the value is the digits read so far
// run together as one whole number, with no sign and no scaling:
//
//   "12.5"   -> 12.5, 0          " 7"     -> 7, 0        (leading blanks skipped)
//   ""       -> 0, 1             "7 "     -> 7, 2        (a trailing blank stops)
//   "12.5 "  -> 125, 5           "-3x"    -> 3, 3        (partial digits, no sign)
//   "3,5"    -> 3, 2             "ep"     -> 0, 2        ("e" starts an exponent)
//   "."      -> 0, 0             "-."     -> -0, 0       ".e5" -> 0, 0
//   "1e"     -> 1, 3             "1.5e5x" -> 15, 6       "1.2.3" -> 12, 4
//   "0e5120" -> +inf, 0          "1e-5120" -> +0, 0      (scale beyond +-5119)
//   "1e5000" -> FloatError(Overflow)                      (beyond the extended range)
//
// Reading stops at a U+0000 unit. Only the blank U+0020 is skipped; a tab or a
// no-break space stops the reading. Exponents beyond the 32-bit range saturate:
// "1e99999999999" is +inf and "1e-99999999999" is +0.
//
// Str(x) is Pascal's Str(x:8:2): two decimals, right-aligned in 8 characters,
// never cut. It works from 18 significant digits of x (ties to even), then
// rounds to the hundredths with halves away from zero, except that a value
// whose first significant digit lies below the hundredths shows as zero:
//
//   12.5     -> "   12.50"          -12.5   -> "  -12.50"
//   2.675    -> "    2.67"          (stored as 2.67499999999999982...)
//   1000.005 -> " 1000.01"          (stored as 1000.00499999999999545..., whose
//                                     18-digit form is exactly the half)
//   0.005    -> "    0.00"          0.095   -> "    0.10"
//   -0.001   -> "   -0.00"          -0.0    -> "    0.00"
//   99999.996 -> "100000.00"        (longer than 8: written whole)
//   2^119    -> " 6.6E+0035"        (positive values from 2^119: exponent form)
//   +inf     -> "    +Inf"          NaN     -> "     Nan"
//
// Every negative value takes the fixed form, whatever its magnitude, and is
// written whole (-1e40 gives 45 characters; the most negative double 313).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extended.hpp"

namespace ppp {

// Reads `text`. Throws FloatError(Overflow) when the digits or the scaling
// exceed the extended range; then `code` is left as it was.
ext::ld Val(std::u16string_view text, std::int32_t& code);

// Stores the extended value of Val into a double working value: rounds to
// nearest, ties to even; a finite value beyond the double range throws
// FloatError(Overflow); an infinity stays an infinity.
double StoreDouble(ext::ld value);

// Str(value:8:2). Single-byte text of blanks, digits, ".", "-", "+", "E" and
// the letters of "Inf" and "Nan".
std::string Str(double value);

// The longest text Str gives: the most negative double in the fixed form.
inline constexpr std::size_t kStrMax = 320;
// Str into a caller's buffer of kStrMax characters; returns the length.
std::size_t StrTo(double value, char* out);

}  // namespace ppp

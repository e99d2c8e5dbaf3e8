// The recalculation: from the texts of the nine entry fields, the field the
// user works in and the neutral-fibre divisor, derive the dependent
// dimensions and the developed (flat) length of a part with one bend.
//
// One call reads every field, checks the angle, computes the half-angle
// tangent and the developed length, writes the dimensions that follow from
// the active field, and shows the developed length last. Writing a field whose
// text changes runs the change handling, and so the recalculation, again at
// once: calls nest, share the working values, and end because a nested call
// computes the texts that are already in place.
#pragma once

#include <cstdint>
#include <string_view>

#include "extended.hpp"

namespace ppp {

// The nine entry fields, in the order of the form's controls.
enum class Field : std::uint8_t { ce1, ci1, ci2, ce2, ep, ray, ang, hi, he };
inline constexpr int kFieldCount = 9;

// What the recalculation needs from the window.
class FieldWindow {
public:
    // The field's current text; valid until that field is written.
    virtual std::u16string_view fieldText(Field field) const = 0;
    // The entry field that is the form's active control; false when the active
    // control is not an entry field (a radio button, or nothing).
    virtual bool activeField(Field& field) const = 0;
    // Sets a field's text; when it differs from the current one, the field's
    // change handling runs before this returns.
    virtual void setFieldText(Field field, std::u16string_view text) = 0;
    // Sets the caption of the developed-length read-out `de`.
    virtual void setReadout(std::u16string_view text) = 0;

protected:
    ~FieldWindow() = default;
};

// The form's working values. Each is a double; every intermediate is extended.
struct WorkingValues {
    double rce1 = 0;  // outer dimension of the inclined flange
    double rci1 = 0;  // inner dimension of the inclined flange
    double rci2 = 0;  // inner dimension of the horizontal flange
    double rce2 = 0;  // outer dimension of the horizontal flange
    double rep = 0;   // sheet thickness
    double rray = 0;  // inner bend radius
    double rang = 0;  // angle between the flanges, degrees
    double rhi = 0;   // inner height
    double rhe = 0;   // outer height
    double rde = 0;   // developed length
    double v1 = 0;    // tangent of half the angle between the flanges
    double f = 0;     // neutral fibre divisor: 2 at half the thickness, 3 at a third
    std::int32_t code = 0;  // parse status of the last field read (never consulted)
};

// One recalculation. Throws FloatError on an arithmetic fault: the working
// value being stored keeps its previous value and the rest of the call is
// abandoned, texts already written staying as they are.
void recalculate(WorkingValues& w, FieldWindow& window);

// pi rounded to the extended format: 3.14159265358979323851...
inline constexpr ext::ld kPi = ext::fromBits(0x4000, 0xC90FDAA22168C235);
// The five-digit pi of the height formulas (sine and cosine of the full angle):
// 3.14159 rounded to the extended format.
inline constexpr ext::ld kPi5 = ext::fromBits(0x4000, 0xC90FCF80DC33721D);

}  // namespace ppp

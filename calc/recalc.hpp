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

namespace ppp {

// The nine entry fields, in the order of the form's controls.
enum class Field : std::uint8_t { ce1, ci1, ci2, ce2, ep, ray, ang, hi, he };
inline constexpr int kFieldCount = 9;

// The fields the recalculation writes when `active` is the active field, in
// the order of Field (step 5 of a call); none for ray or no active field.
struct FieldSet {
    std::uint16_t bits = 0;
    constexpr bool has(Field f) const { return (bits >> static_cast<unsigned>(f)) & 1u; }
};
FieldSet derivedFields(Field active);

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

// One recalculation. Returns true when it ran to the read-out, false when it
// stopped at the angle guard (nothing written). Throws FloatError on an
// arithmetic fault: the working value being stored keeps its previous value
// and the rest of the call is abandoned, texts already written staying as
// they are.
bool recalculate(WorkingValues& w, FieldWindow& window);

// pi rounded to the extended format.
inline constexpr long double kPi = 3.14159265358979323851L;
// The five-digit pi of the height formulas (sine and cosine of the full angle).
inline constexpr long double kPi5 = 3.14159L;

}  // namespace ppp

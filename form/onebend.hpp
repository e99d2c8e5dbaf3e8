// The one-bend window's part as a profile of one bend, so that its sheet can
// say where the bend line goes on the blank and draw the part to scale with
// the profile's arithmetic and drawing.
//
// The part is read from the window's fields as the recalculation reads them:
// the inner dimensions, the inclined flange (ci1) first, then the angle and
// the horizontal flange (ci2); the thickness, the inner radius and the
// window's fibre (1/2 or 1/3 of the thickness).
#pragma once

#include <optional>
#include <string_view>

#include "Ppp.hpp"
#include "profile.hpp"
#include "profile_picture.hpp"

namespace ppp {

profile::Profile oneBendProfile(const TForm1& form);

// Its results: none while a flange dimension is 0 (not given yet, as the
// window's flanges when first shown) or when the profile refuses the part
// (a flat part at 180°, a value no part can have).
std::optional<profile::Result> oneBendResult(const TForm1& form);

// The part drawn to scale in `area`: the section, the horizontal flange
// lying to the right of the bend and the inclined one rising at the angle
// typed, and under it the blank with the bend line dashed and its place
// written. Empty when the profile has no results (see the sheet's bend line).
picture::ProfilePicture oneBendPicture(const TForm1& form, const picture::Box& area);

// What the printed sheet writes where the part cannot be drawn and no
// remark says why.
std::u16string_view noDrawingWords();

}  // namespace ppp

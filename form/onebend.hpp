// The one-bend window's part as a profile of one bend, so that its sheet can
// say where the bend line goes on the blank and draw the part to scale
// (sheetlayout.hpp) with the profile's arithmetic and drawing.
//
// The part is read from the window's fields as the recalculation reads them:
// the inner dimensions, the inclined flange (ci1) first, then the angle and
// the horizontal flange (ci2); the thickness, the inner radius and the
// window's fibre (1/2 or 1/3 of the thickness).
#pragma once

#include <optional>

#include "Ppp.hpp"
#include "profile.hpp"

namespace ppp {

profile::Profile oneBendProfile(const TForm1& form);

// Its results: none while a flange dimension is 0 (not given yet, as the
// window's flanges when first shown) or when the profile refuses the part
// (a flat part at 180°, a value no part can have).
std::optional<profile::Result> oneBendResult(const TForm1& form);

}  // namespace ppp

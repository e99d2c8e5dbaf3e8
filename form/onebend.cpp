#include "onebend.hpp"

namespace ppp {

profile::Profile oneBendProfile(const TForm1& form) {
    profile::Profile part;
    part.thickness = form.reading(Field::ep).value;
    part.radius = form.reading(Field::ray).value;
    part.fibre = form.r1.checked() ? profile::Fibre::Half : profile::Fibre::Third;
    part.dims = profile::Dims::Inner;
    part.flanges = {form.reading(Field::ci1).value, form.reading(Field::ci2).value};
    profile::Bend bend;
    bend.angle = form.reading(Field::ang).value;
    part.bends = {bend};
    return part;
}

std::optional<profile::Result> oneBendResult(const TForm1& form) {
    const profile::Profile part = oneBendProfile(form);
    if (part.flanges[0] == 0 || part.flanges[1] == 0) return std::nullopt;
    return profile::compute(part).result;
}

picture::ProfilePicture oneBendPicture(const TForm1& form, const picture::Box& area) {
    const std::optional<profile::Result> result = oneBendResult(form);
    if (!result) return {};
    const profile::Profile part = oneBendProfile(form);
    // The first flange (the inclined one) points so that the second lies
    // horizontal, going right: the bend turns it by 180° minus the angle.
    return picture::profilePicture(part, *result, area, part.bends.front().angle - 180.0);
}

std::u16string_view noDrawingWords() {
    return u"Pas de dessin à l'échelle : il faut les deux ailes et un angle de moins de 180°.";
}

}  // namespace ppp

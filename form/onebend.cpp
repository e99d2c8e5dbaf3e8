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

}  // namespace ppp

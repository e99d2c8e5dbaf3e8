#include "marks.hpp"

#include <cmath>
#include <exception>

#include "numtext.hpp"

namespace ppp {

FieldReading readingOf(Field field, std::u16string_view text) noexcept {
    FieldReading r;
    try {
        r.value = StoreDouble(Val(text, r.code));
    } catch (...) {  // the overflow, in Val or at the store: no value, no status
        r.kind = Reading::Overflow;
        r.code = 0;
        r.value = 0;
        return r;
    }
    if (r.code != 0) {
        // Val stops at `code` (1-based); the digits before it are what it read.
        const std::size_t stop = static_cast<std::size_t>(r.code) - 1;
        bool blanks = true, digit = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != u' ') blanks = false;
            if (i < stop && text[i] >= u'0' && text[i] <= u'9') digit = true;
        }
        r.kind = blanks ? Reading::Empty : digit ? Reading::Partial : Reading::NotANumber;
        return r;
    }
    if (std::isinf(r.value)) {
        r.kind = Reading::Infinite;
    } else if (field == Field::ep && !(r.value > 0)) {
        r.kind = Reading::NotPositive;
    } else if (field == Field::ray && r.value < 0) {
        r.kind = Reading::Negative;
    }
    return r;
}

}  // namespace ppp

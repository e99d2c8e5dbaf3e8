// The form's texts and places as Qt takes them, for the window and the
// printed page alike.
#pragma once

#include <QRect>
#include <QString>

#include <string_view>

#include "controls.hpp"

namespace ppp::ui {

inline QString q(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// A control's place in the form description.
inline QRect placeOf(const vcl::Control& c) {
    const vcl::Bounds& b = c.bounds();
    return {b.left, b.top, b.width, b.height};
}

}  // namespace ppp::ui

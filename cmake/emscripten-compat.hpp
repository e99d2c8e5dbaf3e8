// Included first in every file of the browser build: what Debian's
// emscripten 3.1.6 (its libc++) lacks of C++20.
#pragma once

#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
// Its clang has the builtin that later libc++ versions implement it with.
template <class To, class From>
[[nodiscard]] constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

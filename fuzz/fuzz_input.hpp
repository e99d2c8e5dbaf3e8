// Turning a fuzzer's bytes into what the calculator reads.
//
// Text: a byte below 0xF0 is the UTF-16 code unit of the same value (ASCII
// and Latin-1: digits, signs, the no-break space); a byte from 0xF0 up takes
// the next two bytes, little-endian, as one code unit, so that every unit,
// surrogates and U+0000 included, can be reached while the seed files stay
// readable text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

    bool empty() const { return p_ == end_; }
    std::uint8_t byte() { return p_ == end_ ? 0 : *p_++; }

    char16_t unit() {
        std::uint8_t b = byte();
        if (b < 0xF0) return b;
        std::uint8_t lo = byte();
        return static_cast<char16_t>(lo | (byte() << 8));
    }
    // At most `count` units, fewer when the input runs out.
    std::u16string text(std::size_t count) {
        std::u16string t;
        while (t.size() < count && !empty()) t.push_back(unit());
        return t;
    }
    std::u16string rest() { return text(static_cast<std::size_t>(end_ - p_)); }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// A printable form of a text for failure reports: ASCII as is, others \uXXXX.
inline std::string show(std::u16string_view t) {
    std::string s;
    for (char16_t c : t) {
        if (c >= 0x20 && c < 0x7F) {
            s.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            s += buf;
        }
    }
    return s;
}

inline std::string quoted(std::u16string_view t) { return '"' + show(t) + '"'; }

// Joins the parts of a message (appends, which keep GCC's -O3 string
// warnings quiet).
template <class... Parts>
std::string concat(const Parts&... parts) {
    std::string s;
    (s.append(parts), ...);
    return s;
}

// A broken property: says which, and aborts so that the fuzzer keeps the input.
template <class... Parts>
[[noreturn]] void fail(const Parts&... parts) {
    std::fprintf(stderr, "property broken: %s\n", concat(parts...).c_str());
    std::abort();
}

}  // namespace fuzz

// The seeded draws of the software core's checks: splitmix64, small, fast and
// the same on every machine for a given seed.
#pragma once

#include <cstdint>

namespace softcheck {

class Random {
public:
    explicit Random(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    bool coin() { return next() & 1; }

private:
    std::uint64_t s_;
};

}  // namespace softcheck

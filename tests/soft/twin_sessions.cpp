// ppp-twin-cores: every text the calculator shows, from the FPU core and from
// the software core side by side in one program.
//
//   ppp-twin-cores FILE.ppp...            plays each scenario file through both
//                                         cores; with FILE.out beside it, both
//                                         must also give that output
//   ppp-twin-cores --random N [--seed S]  plays N random sessions: typed fields
//                                         (angles 0-360, numbers, texts that are
//                                         not numbers, values that fault), both
//                                         fibres, focus moves and keys, with
//                                         every text shown after each event
//
// Prints what it compared; a session whose texts differ is printed whole with
// its first differing line. Exit status 1 when any text differs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "random.hpp"

namespace ppp {
// Declared by hand because no header offers it: the signature here and in the ppp_soft twin below
// must stay equal to the definition in twin_core.cpp, or the program stops linking.
std::string twinPlay(const std::string& script);
}
namespace ppp_soft {
std::string twinPlay(const std::string& script);
}

namespace {

// Binary mode keeps the bytes as they are on disk, so a comparison with a .out file is exact down
// to its line ends.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Counts line ends, so a last line without one is not counted: "a\nb" gives 1.
std::size_t lines(const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

std::size_t errorReports(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t at = s.find("error ["); at != std::string::npos; at = s.find("error [", at + 1)) ++n;
    return n;
}

// Steps through both texts a line at a time and returns at the first pair that differs, or where
// one text ends before the other. The result is empty when both run out together. Line numbers
// start at 1.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ga = static_cast<bool>(std::getline(x, la)), gb = static_cast<bool>(std::getline(y, lb));
        if (!ga && !gb) return "";
        if (!ga || !gb || la != lb) return "line " + std::to_string(n) + ": FPU [" + la + "], soft [" + lb + "]";
    }
}

using softcheck::Random;

const char* const kFields[] = {"ce1", "ci1", "ci2", "ce2", "ep", "ray", "ang", "hi", "he"};

// A number with 0 to 4 decimals below `whole`.
std::string number(Random& rng, std::uint64_t whole) {
    // The + 1 lets `whole` itself be drawn, and decimals may follow it: 20 can give "20.75", and
    // 359 stays under 360 whatever the decimals.
    std::string s = std::to_string(rng.below(whole + 1));
    const auto decimals = rng.below(5);
    if (decimals) {
        s += '.';
        for (std::uint64_t i = 0; i < decimals; ++i) s += static_cast<char>('0' + rng.below(10));
    }
    return s;
}

std::string typed(Random& rng, const char* field) {
    // Out-of-range texts aim at different limits: 1e400 is too large for a double but fits the x87
    // extended format, 1e5000 exceeds both, and 5e-324 is the smallest subnormal double. An entry
    // must hold no line break, since it is pasted into one script line.
    static const char* const kOdd[] = {"",       "-",     ".",      "abc",    "3,5",   " 7",    "7 ",
                                       "1e400",  "1e5000", "-1e309", "1e-320", "5e-324", "1e5120", "0",
                                       "-0",     "1e",    "2.5e-3", "1E+05",  "-12.5", "0.005",  "1e-5120",
                                       "99999.996", "180", "360",  "0.0001", "1e308", "-1e-9",  "+4"};
    if (rng.below(6) == 0) return kOdd[rng.below(sizeof kOdd / sizeof *kOdd)];
    if (std::string(field) == "ang") {
        switch (rng.below(4)) {
        case 0: return std::to_string(rng.below(361));             // whole degrees
        case 1: return std::to_string(rng.below(8) * 45);          // the multiples of 45
        default: return number(rng, 359);                          // decimals
        }
    }
    // Three draws in four stay within 20, the rest reach up to 1000.
    if (std::string(field) == "ep" || std::string(field) == "ray") return number(rng, rng.below(4) ? 20 : 1000);
    const std::string n = number(rng, rng.below(4) ? 500 : 100000);
    // One in ten gets a minus sign; for "ang", "ep" and "ray", handled above, a negative text
    // comes only from kOdd.
    return rng.below(10) == 0 ? "-" + n : n;
}

// Builds 3 to 12 events after an optional opening click. Each command is one line followed by its
// own "show", a pairing main relies on to count events. All draws come from the one generator, so
// adding or reordering a draw changes every later session of a given seed.
std::string randomSession(Random& rng) {
    std::string s;
    if (rng.below(2)) s += "click r2\nshow\n";
    const auto events = 3 + rng.below(10);
    for (std::uint64_t i = 0; i < events; ++i) {
        const char* field = kFields[rng.below(9)];
        switch (rng.below(12)) {
        case 0: s += std::string("focus ") + field + "\n"; break;
        case 1: s += rng.below(2) ? "click r1\n" : "click r2\n"; break;
        case 2: s += "tab\n"; break;
        case 3: s += "enter\n"; break;
        case 4: s += "val " + typed(rng, field) + "\n"; break;
        // The seven values left of twelve land here, so edits make up more than half of the
        // events.
        default: s += std::string("edit ") + field + " " + typed(rng, field) + "\n"; break;
        }
        s += "show\n";
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t sessions = 0, seed = 0x7717;
    bool random = false;
    std::uint64_t compared = 0, differing = 0, events = 0, faults = 0;
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--random" && i + 1 < argc) {
            random = true;
            // Read as a floating-point number so that a count such as 1e5 is accepted.
            sessions = static_cast<std::uint64_t>(std::strtod(argv[++i], nullptr));
        } else if (arg == "--seed" && i + 1 < argc) {
            // Base 0 takes decimal or 0x-prefixed hexadecimal.
            seed = std::strtoull(argv[++i], nullptr, 0);
        } else {
            const std::string script = readFile(arg);
            const std::string fpu = ppp::twinPlay(script), soft = ppp_soft::twinPlay(script);
            compared += lines(fpu);
            // Swaps the four-character extension: "a/b.ppp" becomes "a/b.out".
            std::string expectedPath = arg.substr(0, arg.size() - 4) + ".out";
            const bool hasExpected = static_cast<bool>(std::ifstream(expectedPath));
            // Without an expected file the FPU text stands in for it, which leaves only the
            // comparison between the cores.
            const std::string expected = hasExpected ? readFile(expectedPath) : fpu;
            if (fpu != soft || fpu != expected) {
                ++differing;
                status = 1;
                std::cout << arg << ": " << (fpu != soft ? firstDifference(fpu, soft) : "both differ from " + expectedPath)
                          << "\n";
            }
        }
    }
    if (!random) {
        std::cout << argc - 1 << " scenario files, " << compared << " lines compared, " << differing << " differing\n";
        return status;
    }
    Random rng(seed);
    for (std::uint64_t n = 0; n < sessions; ++n) {
        const std::string script = randomSession(rng);
        // Two lines per event; the opening click and its show count as one too.
        events += lines(script) / 2;
        const std::string fpu = ppp::twinPlay(script), soft = ppp_soft::twinPlay(script);
        compared += lines(fpu);
        faults += errorReports(fpu);
        if (fpu != soft) {
            // Only the first ten differences are printed with their script; later ones are just
            // counted.
            if (differing < 10) std::cout << "session " << n << " differs, " << firstDifference(fpu, soft) << ":\n" << script;
            ++differing;
            status = 1;
        }
    }
    // The seed is printed so that the same run can be repeated with --seed.
    std::cout << sessions << " random sessions (seed " << seed << "), " << events << " events, " << compared
              << " lines of shown text compared (" << faults << " error reports among them), " << differing
              << " sessions differing\n";
    return status;
}

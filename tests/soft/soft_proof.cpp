// ppp-soft-proof: the long differential check of the software extended core.
//
//   ppp-soft-proof [--mpfr] [--seed S] COUNT [KIND...]
//   ppp-soft-proof --trig COUNT            (x86)
//
// Draws COUNT random cases of each KIND (add sub mul div compare from-double
// to-double from-integer to-int64; all when none is named), computes each
// with soft::Extended and with the x87 FPU (with MPFR under --mpfr, or where
// there is no FPU), and prints one line a kind: the cases, the differences
// and the first case that differed. Exit status 1 when any differs.
//
// --trig measures the sine and cosine model against this machine's FSIN and
// FCOS: COUNT arguments of each domain, how many results are the FPU's bit
// for bit, one unit in the last place apart, or further.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "differential.hpp"

int main(int argc, char** argv) {
    using namespace softcheck;
    bool useMpfr = !SOFTCHECK_X87;
    bool trig = false;
    std::uint64_t seed = 0x50F7;
    std::uint64_t count = 0;
    std::vector<Kind> kinds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--trig") {
            trig = true;
        } else if (arg == "--mpfr") {
            useMpfr = true;
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 0);
        } else if (count == 0 && !arg.empty() && arg[0] >= '0' && arg[0] <= '9') {
            count = static_cast<std::uint64_t>(std::strtod(arg.c_str(), nullptr));  // 1e9 allowed
        } else {
            bool found = false;
            for (Kind k : kKinds)
                if (arg == name(k)) kinds.push_back(k), found = true;
            if (!found) {
                std::fprintf(stderr, "ppp-soft-proof: unknown argument %s\n", arg.c_str());
                return 2;
            }
        }
    }
    if (count == 0) count = 1000000000;
    if (kinds.empty()) kinds.assign(std::begin(kKinds), std::end(kKinds));

    if (trig) {
#if SOFTCHECK_X87
        std::printf("%-22s %12s %12s %10s %8s %6s\n", "domain", "arguments", "same bits", "1 unit", "more", "same");
        int status = 0;
        for (TrigDomain d : kTrigDomains) {
            const TrigOutcome o = trigAgainstX87(d, count, seed + static_cast<unsigned>(d));
            std::printf("%-22s %12llu %12llu %10llu %8llu %5.2f%%%s%s\n", name(d), static_cast<unsigned long long>(o.cases),
                        static_cast<unsigned long long>(o.equal), static_cast<unsigned long long>(o.oneUnit),
                        static_cast<unsigned long long>(o.more), 100.0 * static_cast<double>(o.equal) / (2.0 * static_cast<double>(o.cases)),
                        o.more ? "  first: " : "", o.firstMore.c_str());
            std::fflush(stdout);
            if (o.more) status = 1;
        }
        return status;
#else
        std::fprintf(stderr, "ppp-soft-proof: --trig needs an x87 FPU\n");
        return 2;
#endif
    }

    int status = 0;
    std::printf("reference: %s, seed %#llx\n", useMpfr ? "GNU MPFR" : "x87 FPU", static_cast<unsigned long long>(seed));
    for (Kind k : kinds) {
        const auto start = std::chrono::steady_clock::now();
        Outcome o;
#if SOFTCHECK_X87
        o = useMpfr ? againstMpfr(k, count, seed + static_cast<unsigned>(k)) : againstX87(k, count, seed + static_cast<unsigned>(k));
#else
        o = againstMpfr(k, count, seed + static_cast<unsigned>(k));
#endif
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-13s %14llu cases %6llu differing  %8.1f s%s%s\n", name(k),
                    static_cast<unsigned long long>(o.cases), static_cast<unsigned long long>(o.differing), s,
                    o.differing ? "  first: " : "", o.first.c_str());
        std::fflush(stdout);
        if (o.differing) status = 1;
    }
    return status;
}

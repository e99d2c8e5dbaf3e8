// The form's benchmarks, for either core: core_bench.cpp registers them with
// the FPU core, soft_bench.cpp with the software core's copy (soft_twin.hpp).
#pragma once

#include <benchmark/benchmark.h>

#include "Ppp.hpp"

namespace ppp::bench {

// One whole recalculation with every text already in place: no nested call.
inline void formRecalculation(benchmark::State& state) {
    TForm1 form;
    form.focus(&form.ci1);
    form.ci1.userEdit(u"50");
    const int before = form.stats.calls;
    for (auto _ : state) form.epChange(nullptr);
    if (form.stats.calls - before != static_cast<int>(state.iterations())) state.SkipWithError("nested calls ran");
}

// A keystroke's cascade: ci1 edited, then ce1, hi, he and de rewritten
// through nested calls.
inline void formKeystroke(benchmark::State& state) {
    TForm1 form;
    form.focus(&form.ci1);
    bool flip = false;
    for (auto _ : state) {
        form.ci1.userEdit(flip ? u"50" : u"60");
        flip = !flip;
    }
}

}  // namespace ppp::bench

// prise-par-pli-lot's work on rows of five typed fields, for either core:
// batch_bench.cpp runs it with the FPU core, soft_batch_bench.cpp with the
// software core's copy (soft_twin.hpp).
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "batch.hpp"

namespace ppp::bench {

// One data row of five typed fields, varied so that no two rows are alike.
inline void appendRow(std::string& s, long i, char delim) {
    const char point = delim == ';' ? ',' : '.';
    s += "P-";
    s += std::to_string(i);
    s += delim;
    s += std::to_string(1 + i % 4);  // ep
    s += point;
    s += '5';
    s += delim;
    s += std::to_string(1 + i % 5);  // ray
    s += delim;
    s += std::to_string(30 + i % 150);  // ang
    s += delim;
    s += std::to_string(20 + i % 300);  // ci1
    s += point;
    s += std::to_string(i % 100);
    s += delim;
    s += std::to_string(10 + i % 200);  // ci2
    s += '\n';
}

inline std::string input(long rows, char delim) {
    std::string s = delim == ';' ? "ref;ep;ray;ang;ci1;ci2\n" : "ref,ep,ray,ang,ci1,ci2\n";
    for (long i = 0; i < rows; ++i) appendRow(s, i, delim);
    return s;
}

inline void run(benchmark::State& state, char delim) {
    const long rows = 10000;
    const std::string in = input(rows, delim);
    std::size_t outBytes = 0;
    for (auto _ : state) {
        ppp::batch::Batch batch([&outBytes](std::string_view b) { outBytes += b.size(); });
        batch.feed(in.data(), in.size());
        if (batch.finish() != ppp::batch::kOk) state.SkipWithError("rows were rejected");
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * rows), benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(state.iterations() * in.size()) / 1e6,
                                                benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(outBytes);
}

}  // namespace ppp::bench

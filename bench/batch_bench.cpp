// Speed of prise-par-pli-lot's work (make bench): rows of five typed fields
// through the batch library, rows/s and MB/s of input; and the peak memory of
// a long stream, which must not grow with the number of rows.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "batch.hpp"

namespace {

// One data row of five typed fields, varied so that no two rows are alike.
void appendRow(std::string& s, long i, char delim) {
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

std::string input(long rows, char delim) {
    std::string s = delim == ';' ? "ref;ep;ray;ang;ci1;ci2\n" : "ref,ep,ray,ang,ci1,ci2\n";
    for (long i = 0; i < rows; ++i) appendRow(s, i, delim);
    return s;
}

void run(benchmark::State& state, char delim) {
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

void BM_Batch_Comma_FiveFields(benchmark::State& state) { run(state, ','); }
BENCHMARK(BM_Batch_Comma_FiveFields)->Unit(benchmark::kMillisecond);

void BM_Batch_Semicolon_FiveFields(benchmark::State& state) { run(state, ';'); }
BENCHMARK(BM_Batch_Semicolon_FiveFields)->Unit(benchmark::kMillisecond);

// A stream of rows made as it is read, fed in 64 KiB pieces: the peak
// resident memory after 100,000 and after 1,000,000 rows (the same).
void BM_Batch_Stream_PeakMemory(benchmark::State& state) {
    const long rows = state.range(0);
    for (auto _ : state) {
        ppp::batch::Batch batch([](std::string_view) {});
        std::string piece = "ref,ep,ray,ang,ci1,ci2\n";
        for (long i = 0; i < rows; ++i) {
            appendRow(piece, i, ',');
            if (piece.size() >= 65536) {
                batch.feed(piece.data(), piece.size());
                piece.clear();
            }
        }
        batch.feed(piece.data(), piece.size());
        if (batch.finish() != ppp::batch::kOk) state.SkipWithError("rows were rejected");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * rows), benchmark::Counter::kIsRate);
    state.counters["peak_RSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_Batch_Stream_PeakMemory)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

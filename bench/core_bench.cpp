// Speed of the number text and of one recalculation (make bench).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Ppp.hpp"
#include "numtext.hpp"

namespace {

const std::vector<std::string> kTexts = {"1234.56", "2", "90", "50", "0.5", "120", "-3.25", "1000.005"};

void BM_Val(benchmark::State& state) {
    std::vector<std::u16string> texts;
    for (const auto& t : kTexts) texts.emplace_back(t.begin(), t.end());
    std::size_t i = 0;
    for (auto _ : state) {
        std::int32_t code;
        double d = ppp::StoreDouble(ppp::Val(texts[i++ % texts.size()], code));
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(code);
    }
}
BENCHMARK(BM_Val);

void BM_Val_Everyday(benchmark::State& state) {
    const std::u16string text = u"1234.56";
    for (auto _ : state) {
        std::int32_t code;
        benchmark::DoNotOptimize(ppp::Val(text, code));
    }
}
BENCHMARK(BM_Val_Everyday);

// The C library's reader on the same texts (a baseline, not the calculator's rules).
void BM_strtold(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& t = kTexts[i++ % kTexts.size()];
        benchmark::DoNotOptimize(std::strtold(t.c_str(), nullptr));
    }
}
BENCHMARK(BM_strtold);

void BM_strtold_Everyday(benchmark::State& state) {
    const char* text = "1234.56";
    for (auto _ : state) benchmark::DoNotOptimize(std::strtold(text, nullptr));
}
BENCHMARK(BM_strtold_Everyday);

const std::vector<double> kValues = {1234.56, 52.0, 0.71, 80.19, 1000.005, 2.675, 43.30127018922193, 99999.996};

void BM_Str(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ppp::Str(kValues[i++ % kValues.size()]));
}
BENCHMARK(BM_Str);

// What a naive Str would start from: 18 significant digits from the C library.
void BM_snprintf_17Le(benchmark::State& state) {
    std::size_t i = 0;
    char buf[64];
    for (auto _ : state) {
        std::snprintf(buf, sizeof buf, "%.17Le", static_cast<long double>(kValues[i++ % kValues.size()]));
        benchmark::DoNotOptimize(buf);
    }
}
BENCHMARK(BM_snprintf_17Le);

// One whole recalculation with every text already in place: no nested call.
void BM_Recalculation(benchmark::State& state) {
    TForm1 form;
    form.focus(&form.ci1);
    form.ci1.userEdit(u"50");
    const int before = form.stats.calls;
    for (auto _ : state) form.epChange(nullptr);
    if (form.stats.calls - before != static_cast<int>(state.iterations())) state.SkipWithError("nested calls ran");
}
BENCHMARK(BM_Recalculation);

// A user's edit that cascades through nested calls (ci1 -> ce1, hi, he).
void BM_EditCascade(benchmark::State& state) {
    TForm1 form;
    form.focus(&form.ci1);
    bool flip = false;
    for (auto _ : state) {
        form.ci1.userEdit(flip ? u"50" : u"60");
        flip = !flip;
    }
}
BENCHMARK(BM_EditCascade);

}  // namespace

BENCHMARK_MAIN();

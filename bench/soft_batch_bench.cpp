// prise-par-pli-lot's rows/s with the software extended core, beside the
// FPU core's in ppp-batch-bench.
#include "soft_twin.hpp"

#include "batch_run.hpp"

namespace {

void BM_Batch_Comma_FiveFields_SoftwareCore(benchmark::State& state) { ppp::bench::run(state, ','); }
BENCHMARK(BM_Batch_Comma_FiveFields_SoftwareCore)->Unit(benchmark::kMillisecond);

}  // namespace

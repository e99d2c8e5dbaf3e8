// The form's benchmarks with the software extended core, beside the FPU
// core's in ppp-bench.
#include "soft_twin.hpp"

#include "form_bench.hpp"

BENCHMARK(ppp::bench::formRecalculation)->Name("Form/recalculation, software core");
BENCHMARK(ppp::bench::formKeystroke)->Name("Form/keystroke cascade (ci1), software core");

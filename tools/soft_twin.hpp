// Included first by a file built against ppp_soft_twin (tools/CMakeLists.txt):
// the calculator's headers then declare the software core's copy of the
// calculator, under the namespaces ppp_soft and vcl_soft and the form
// TForm1_soft, beside the FPU core's in the same program. For comparing the
// two cores (tests/soft, bench) on x86 only.
#pragma once

#undef PPP_SOFT_EXTENDED
#define PPP_SOFT_EXTENDED 1
#define ppp ppp_soft
#define vcl vcl_soft
#define TForm1 TForm1_soft

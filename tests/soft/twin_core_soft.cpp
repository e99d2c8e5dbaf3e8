// twin_core.cpp against the software core's copy of the calculator.
#include "soft_twin.hpp"

#include "twin_core.cpp"

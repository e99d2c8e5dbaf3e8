/*
 * Throws a fault code as an exception whose text is a string literal, so reading it allocates
 * nothing.
 */
#include "fault.hpp"

namespace ppp {

const char* FloatError::what() const noexcept {
    switch (fault_) {
    case FloatFault::Overflow: return "Débordement en virgule flottante";
    case FloatFault::ZeroDivide: return "Division par zéro en virgule flottante";
    case FloatFault::Invalid: return "Opération en virgule flottante incorrecte";
    }
    // Reached only by a value outside the enumerators, which then reads as Invalid.
    return "Opération en virgule flottante incorrecte";
}

void raise(FloatFault fault) { throw FloatError(fault); }

}  // namespace ppp

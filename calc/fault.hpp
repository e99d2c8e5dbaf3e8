// Floating-point faults of the calculator.
//
// The calculator computes as a processor whose overflow, division-by-zero and
// invalid-operation faults are enabled: an operation or a store that meets one
// of them is abandoned and the fault travels up as a C++ exception, until the
// event that started the work catches it and shows its message.
#pragma once

#include <exception>

namespace ppp {

enum class FloatFault { Overflow, ZeroDivide, Invalid };

class FloatError : public std::exception {
public:
    explicit FloatError(FloatFault fault) noexcept : fault_(fault) {}

    FloatFault fault() const noexcept { return fault_; }

    // The French message, UTF-8, without a final ".":
    //   Overflow   -> "Débordement en virgule flottante"
    //   ZeroDivide -> "Division par zéro en virgule flottante"
    //   Invalid    -> "Opération en virgule flottante incorrecte"
    const char* what() const noexcept override;

private:
    FloatFault fault_;
};

[[noreturn]] void raise(FloatFault fault);

}  // namespace ppp

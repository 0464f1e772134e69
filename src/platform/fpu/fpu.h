// The floating-point unit's exception masks. With invalid operation,
// denormal operand, division by zero and overflow masked, such operations
// give infinities and not-a-number values instead of stopping the program.
#pragma once

namespace platform::fpu {

// Saves the environment in force (the first time only) and masks the four
// exceptions, leaving rounding and precision as they were.
void MaskExceptions();
// Restores the environment that was in force before the first masking, so
// nothing traps that did not trap before the program started.
void UnmaskExceptions();

bool ExceptionsMasked();

}  // namespace platform::fpu

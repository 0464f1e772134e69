// The numeric set-up: the floating-point exceptions invalid operation,
// denormal operand, division by zero and overflow are masked for the whole
// run, so that degenerate input (a zero mass or length) gives infinities and
// not-a-number values, which the views skip, instead of stopping the program.
#pragma once

namespace graphics {

// Masks the four exceptions; rounding (to nearest) and precision stay as
// they were.
void MaskFloatExceptions();
// Unmasks them again; the exit procedure calls it.
void UnmaskFloatExceptions();

// Module start of the numeric set-up: runs once before the main program.
void InitNumeric();

}  // namespace graphics

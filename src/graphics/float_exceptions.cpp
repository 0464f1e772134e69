// The numeric set-up over the emulated PC's floating-point unit.
#include "graphics/float_exceptions.h"

#include "platform/fpu/fpu.h"

namespace graphics {

void MaskFloatExceptions() { platform::fpu::MaskExceptions(); }

void UnmaskFloatExceptions() { platform::fpu::UnmaskExceptions(); }

void InitNumeric() { MaskFloatExceptions(); }

}  // namespace graphics

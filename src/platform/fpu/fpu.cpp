// Exception masks on the host's floating-point environment. On x86 both the
// x87 control word and the SSE control register hold the masks; the
// denormal-operand mask has no portable name, so it is set directly there.
#include "platform/fpu/fpu.h"

#include <cfenv>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace platform::fpu {
namespace {

struct FpuState {
    bool masked = false;
    std::fenv_t saved{};
};

FpuState& State() {
    static FpuState state;
    return state;
}

}  // namespace

void MaskExceptions() {
    FpuState& state = State();
    if (!state.masked) {
        std::fegetenv(&state.saved);
        state.masked = true;
    }
#if defined(__x86_64__) || defined(__i386__)
    // x87: bits 0 invalid, 1 denormal, 2 zero divide, 3 overflow.
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>(control | 0x000F);
    __asm__ volatile("fldcw %0" : : "m"(control));
    // SSE: masks at bits 7 invalid, 8 denormal, 9 zero divide, 10 overflow.
    _mm_setcsr(_mm_getcsr() | 0x0780);
#endif
}

void UnmaskExceptions() {
    FpuState& state = State();
    if (state.masked) {
        std::fesetenv(&state.saved);
        state.masked = false;
    }
}

bool ExceptionsMasked() { return State().masked; }

}  // namespace platform::fpu

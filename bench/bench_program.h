// The program's start-up as the benchmarks of the views need it: a fresh
// machine and graphics library, the exceptions masked, the defaults, and
// the world window on the screen.
#pragma once

#include "draw/world_draw.h"
#include "graphics/float_exceptions.h"
#include "graphics/graphics_start.h"
#include "model/state.h"
#include "platform/graph/graph.h"
#include "platform/machine.h"

namespace bench {

inline void StartProgram() {
    platform::ResetMachine();
    platform::graph::ResetGraph();
    graphics::InitUsrCoord();
    graphics::MaskFloatExceptions();
    model::SetDefaults();
    draw::worldDraw = draw::WorldDraw{};
    draw::SetWorldWindow(0, 639, 0, 349);
}

}  // namespace bench

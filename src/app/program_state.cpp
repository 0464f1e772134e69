// One reset of the program's own records.
#include "app/program_state.h"

#include "draw/world_draw.h"
#include "filesel/file_selector_graphics.h"
#include "filesel/file_selector_text.h"
#include "graphics/graphics_start.h"
#include "graphics/raster_hardcopy.h"
#include "graphics/user_coords.h"
#include "input/key_input.h"
#include "masks/mask_catalog.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "model/state.h"
#include "poincare/map_runs.h"
#include "views/chaos_map.h"
#include "views/chaos_views.h"
#include "views/comparison.h"
#include "views/layouts.h"
#include "views/traces.h"

namespace app {

void ResetProgramState(Keep keep) {
    if (keep == Keep::Nothing) {
        model::pendulumParams = {};
        model::initialConditions = {};
        model::integrationSettings = {};
        model::poincareSettings = {};
        model::butterflySettings = {};
        model::fileName = model::defaultFileName;
    }
    model::adaptiveStepControl = {};
    model::slotState = {};
    model::slotNext = {};
    model::runFlags = {};
    model::plotAspect = model::PlotFrameAspect();

    draw::worldDraw = {};

    graphics::graphicsStart = {};
    graphics::hardcopySettings = {};
    graphics::userCoordinates = {};

    masks::ResetMaskModule();
    input::ResetKeyInput();
    filesel::InitFileSelectorGraphics();
    filesel::InitFileSelectorText();

    views::viewScales = {};
    views::viewTexts = {};
    views::pendulumPicture = {};
    views::ResetColumns();
    views::ResetChaosMap();
    views::referenceEnergy = 0.0;
    views::deviationScale = views::kStartDeviationScale;
    views::totalEnergyReadout.lastCells = 0;
    views::stateEnergyReadout.lastCells = 0;
    for (views::NumberReadout& readout : views::comparisonEnergyReadouts) {
        readout.lastCells = 0;
    }
    views::butterflyRun = {};

    poincare::mapRun = {};
}

}  // namespace app

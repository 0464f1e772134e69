// One reset of the program's own records: the resets of its modules.
#include "app/program_state.h"

#include "draw/world_draw.h"
#include "filesel/file_selector_graphics.h"
#include "filesel/file_selector_text.h"
#include "graphics/graphics_start.h"
#include "input/key_input.h"
#include "masks/mask_catalog.h"
#include "model/state.h"
#include "poincare/map_runs.h"
#include "views/run_loop.h"

namespace app {

void ResetProgramState(Keep keep) {
    // Only the settings depend on keep. The records of the last run, the drawing, the masks, the
    // key input, the file selectors and the views start afresh either way, so Keep::Settings gives
    // a new program with the same pendulum.
    if (keep == Keep::Nothing) {
        model::ResetSettings();
    }
    model::ResetRunRecords();
    draw::ResetWorldDraw();
    graphics::ResetGraphics();
    masks::ResetMaskModule();
    input::ResetKeyInput();
    filesel::InitFileSelectorGraphics();
    filesel::InitFileSelectorText();
    views::ResetViews();
    poincare::ResetMapRun();
}

}  // namespace app

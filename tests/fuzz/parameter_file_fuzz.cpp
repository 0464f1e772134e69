// Parameter files (.PAR) through the program's reader, then a run of one of
// the views with the loaded values: the input is the file, put on drive C:
// as FUZZ.PAR. Its bytes after the ninth value, which the reader ignores,
// choose the view (0 to 6) and the method.
//
// A file shorter than 72 bytes ends the program with run-time error 100, as
// it should; such a file is not handed to the reader.
#include <cstdint>
#include <cstdlib>

#include "app/parameter_files.h"
#include "draw/world_draw.h"
#include "fuzz_machine.h"
#include "graphics/float_exceptions.h"
#include "graphics/graphics_start.h"
#include "model/state.h"
#include "views/run_loop.h"

// Polls of a view before Escape ends it.
constexpr long kRunPolls = 300;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < size_t(app::kParameterFileBytes)) {
        return 0;
    }
    fuzz::PowerOn(kRunPolls);
    graphics::InitUsrCoord();
    graphics::MaskFloatExceptions();
    model::ResetSettings();
    model::ResetRunRecords();
    draw::ResetWorldDraw();
    draw::SetWorldWindow(0, 639, 0, 349);

    fuzz::Input in(data, size);
    fuzz::PutFile("FUZZ.PAR", in.Rest());
    if (app::ReadParameterFile("FUZZ.PAR") != 0) {
        std::abort();  // a complete file was not read
    }
    for (int i = 0; i < app::kParameterFileBytes; ++i) {
        in.Byte();
    }
    model::runFlags.view = model::ViewMode(in.Byte() % 7);
    model::integrationSettings.method = model::IntegrationMethod(in.Byte() % 4);
    model::runFlags.pendulumShown = true;
    views::RunSimulation();
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
    return 0;
}

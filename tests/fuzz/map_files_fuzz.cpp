// Poincaré map files through the program's loader: the first input byte is
// the length of the parameter file (.pop), the next bytes are that file and
// the rest is the picture (.poi); both are put on drive C: as MAP.pop and
// MAP.poi and loaded as the key l of the map does it. No file is fatal when
// loading: short or faulty files end on the status line.
#include <cstdint>

#include "draw/world_draw.h"
#include "fuzz_machine.h"
#include "graphics/float_exceptions.h"
#include "graphics/graphics_start.h"
#include "input/key_input.h"
#include "model/state.h"
#include "platform/dos/io_result.h"
#include "poincare/map_files.h"
#include "poincare/map_runs.h"
#include "views/layouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const size_t parameterBytes = in.Byte();
    const std::string_view rest = in.Rest();
    const std::string_view parameters = rest.substr(0, parameterBytes);
    const std::string_view picture = rest.substr(parameters.size());

    fuzz::PowerOn();
    input::ResetKeyInput();
    graphics::InitUsrCoord();
    graphics::MaskFloatExceptions();
    model::ResetSettings();
    model::ResetRunRecords();
    model::runFlags.view = model::ViewMode::PoincareMap;
    draw::ResetWorldDraw();
    draw::SetWorldWindow(0, 639, 0, 349);
    views::ComputeViewScales();
    poincare::MapWindow window{-180, 180, -5, 5};
    poincare::PrepareMapScreen(window);

    fuzz::PutFile("MAP.pop", parameters);
    fuzz::PutFile("MAP.poi", picture);
    model::fileName = "MAP";
    (void)poincare::LoadMap(window);
    platform::dos::IoResult();
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
    return 0;
}

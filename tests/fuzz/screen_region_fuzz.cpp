// Screen-region image files (.poi) through the reader, on any rectangle:
// the input is four 16-bit corners in world coordinates (the world window
// is the screen) and then the file, put on drive C: as REGION.poi. Short or
// faulty files stop at the failing read, which leaves its I/O result.
#include <cstdint>

#include "draw/screen_region.h"
#include "draw/world_draw.h"
#include "fuzz_machine.h"
#include "graphics/float_exceptions.h"
#include "graphics/graphics_start.h"
#include "platform/dos/io_result.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    // Corners on the screen, in either order.
    const double x1 = in.Word() % 640, y1 = in.Word() % 350;
    const double x2 = in.Word() % 640, y2 = in.Word() % 350;

    fuzz::PowerOn();
    graphics::InitUsrCoord();
    graphics::MaskFloatExceptions();
    draw::ResetWorldDraw();
    draw::SetWorldWindow(0, 639, 0, 349);
    graphics::OpenGraphics();
    fuzz::PutFile("REGION.poi", in.Rest());
    draw::LoadScreenRegion(x1, y1, x2, y2, "REGION.poi");
    platform::dos::IoResult();
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
    return 0;
}

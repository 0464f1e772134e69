// Graphics start-up and the mode switch.
#include "graphics/graphics_start.h"

#include <cstdlib>
#include <string_view>

#include "graphics/raster_hardcopy.h"
#include "graphics/user_coords.h"
#include "platform/console/console.h"
#include "platform/graph/graph.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/short_string.h"

namespace graphics {

// Chooses a graphics driver and mode, starts the library with them, and afterwards moves between
// text and graphics. The choice and the open flag live in graphicsStart, which outlasts a close:
// after a text-mode close OpenGraphics only sets the stored mode again, after a full one it
// initialises anew. Both ways in end in AfterEntry.
void ResetGraphics() {
    graphicsStart = {};
    hardcopySettings = {};
    userCoordinates = {};
}

namespace {

namespace graph = platform::graph;

// The first character of an environment variable, or nothing when it is
// unset or empty.
std::string_view FirstCharacter(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') {
        return {};
    }
    return std::string_view(value, 1);
}

// An empty BGIP55 counts as unset and falls through to BGIDIR; with neither set the path is empty.
platform::ShortString<79> DriverPath() {
    const char* primary = std::getenv("BGIP55");
    if (primary != nullptr && primary[0] != '\0') {
        return primary;
    }
    const char* secondary = std::getenv("BGIDIR");
    return secondary != nullptr ? secondary : "";
}

// After every successful entry: the picking's maps and the mouse follow the
// screen's pixel range.
void AfterEntry() {
    const int maxX = graph::GetMaxX();
    const int maxY = graph::GetMaxY();
    if (recomputeUserCoordinateMaps != nullptr) {
        recomputeUserCoordinateMaps(maxX, maxY);
    }
    if (platform::mouse::DriverInstalled()) {
        platform::mouse::SetHorizontalRange(0, maxX);
        platform::mouse::SetVerticalRange(0, maxY);
    }
}

}  // namespace

void OpenGraphics() {
    GraphicsStart& start = graphicsStart;
    if (start.graphicsOpen) {
        graph::SetGraphMode(start.graphMode);
        AfterEntry();
        return;
    }
    const std::string_view driverText = start.driverFromEnvironment ? FirstCharacter("GRAPHDRIVER") : "";
    const std::string_view modeText = start.driverFromEnvironment ? FirstCharacter("GRAPHMODE") : "";
    if (!driverText.empty()) {
        // Digit to number: "9" is code 57, so driver 9. "0" gives 0 and leads to detection below,
        // which also replaces the mode, so GRAPHMODE has no effect then.
        start.graphDriver = int16_t(uint8_t(driverText[0]) - 48);
        if (start.graphDriver != 0) {
            if (!modeText.empty()) {
                start.graphMode = int16_t(uint8_t(modeText[0]) - 48);
            } else {
                int low = 0;
                int high = 0;
                graph::GetModeRange(start.graphDriver, low, high);
                start.graphMode = int16_t(high);
            }
        }
    }
    // A driver number kept from an earlier call is not 0, so detection is skipped for it.
    if (start.graphDriver == 0) {
        int driver = 0;
        int mode = 0;
        graph::DetectGraph(driver, mode);
        start.graphDriver = int16_t(driver);
        start.graphMode = int16_t(mode);
    }
    // Comes after both choices, so it overrides even a mode given in GRAPHMODE.
    if (start.forceVgaMed && start.graphDriver == graph::kVga) {
        start.graphMode = graph::kVgaMed;
    }
    int driver = start.graphDriver;
    int mode = start.graphMode;
    graph::InitGraph(driver, mode, DriverPath().view());
    const graph::GraphCode code = graph::GraphResult();
    if (code != graph::GraphCode::Ok) {
        // The message goes to the text console, where the user is when
        // graphics cannot start.
        platform::console::WriteLine(graph::GraphErrorMsg(code));
        return;
    }
    start.graphicsOpen = true;
    AfterEntry();
}

// The text-mode branch leaves graphicsOpen set, which is what lets the next OpenGraphics skip
// initialisation.
void CloseGraphics(CloseKind kind) {
    if (kind == CloseKind::Full) {
        graph::CloseGraph();
        graphicsStart.graphicsOpen = false;
    } else {
        graph::RestoreCrtMode();
    }
}

void InitUsrCoord() {
    graphicsStart = GraphicsStart{};
    InitUserCoordinates();
    // Without enough free heap the buffer size stays 0, and a matrix hardcopy then ends with the
    // not-enough-memory result.
    InitPrintBuffer();
}

}  // namespace graphics

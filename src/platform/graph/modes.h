// Start-up of the graphics library: drivers and their modes, detection, the
// result code of the last operation with its message, the switch between the
// graphics mode and the text mode that was in force before, and closing.
#pragma once

#include <string>
#include <string_view>

namespace platform::graph {

// Result codes of the library. The numbers are fixed: a failed InitGraph
// hands its code back as the driver number.
enum class GraphCode : int {
    Ok = 0,
    NotInitialised = -1,
    NotDetected = -2,
    InvalidDriver = -4,
    FontNotFound = -8,
    InvalidMode = -10,
    Error = -11,
};

// Driver numbers. Only the EGA and the VGA are fitted; the other classic
// drivers (1, 2, 4 to 8, 10) find no hardware.
inline constexpr int kDetect = 0;
inline constexpr int kEga = 3;
inline constexpr int kVga = 9;

// Modes: EGA 0 = 640 x 200, 1 = 640 x 350; VGA also 2 = 640 x 480.
inline constexpr int kEgaLo = 0;
inline constexpr int kEgaHi = 1;
inline constexpr int kVgaLo = 0;
inline constexpr int kVgaMed = 1;
inline constexpr int kVgaHi = 2;

// Starts the library in the given driver and mode; driver kDetect finds the
// VGA and its highest mode and reports both back. The driver path is kept
// (no driver files are needed). On failure the result code is set, driver
// is set to that code, and the library stays as it was.
void InitGraph(int& driver, int& mode, std::string_view driverPath);

// The result of the last operation that reported one; reading it resets it
// to GraphCode::Ok.
GraphCode GraphResult();
std::string GraphErrorMsg(GraphCode code);

void DetectGraph(int& driver, int& mode);
// Lowest and highest mode of a driver; -1 and -1 for an unknown driver.
void GetModeRange(int driver, int& loMode, int& hiMode);

// Enters a mode of the current driver: clears the screen and sets every
// setting back to its default.
void SetGraphMode(int mode);
int GetGraphMode();
const std::string& GetDriverPath();

// Shows the text mode that was in force before InitGraph (a BIOS mode set,
// so the text screen is cleared); the library stays initialised.
void RestoreCrtMode();
// Back to that text mode, and the library is no longer initialised.
void CloseGraph();

// Power-on state: not initialised, nothing recorded.
void ResetGraph();

}  // namespace platform::graph

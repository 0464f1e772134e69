// Device information of a handle (IOCTL function 44h, subfunctions 0 and 1).
// Bit 7 tells a device (LPT1, PRN) from a disk file; bit 5 is a device's
// raw mode, in which every byte reaches it unchanged. In the default cooked
// mode a write to a device ends at the first Ctrl-Z, as on the old machine.
#pragma once

#include <cstdint>

namespace platform::dos {

inline constexpr uint16_t kIsDevice = 0x80;
inline constexpr uint16_t kRawMode = 0x20;

// Leaves kInvalidHandle for a handle that is not open (the result is 0).
uint16_t GetDeviceInfo(int handle);
// Only the raw-mode bit of a device can be changed; a disk file ignores it.
void SetDeviceInfo(int handle, uint16_t info);

}  // namespace platform::dos

// Device information of DOS handles.
#include "platform/dos/ioctl.h"

#include "platform/dos/handles.h"
#include "platform/dos/io_result.h"

namespace platform::dos {

uint16_t GetDeviceInfo(int handle) {
    const detail::OpenHandle* open = detail::FindHandle(handle);
    if (!open) {
        SetIoResult(kInvalidHandle);
        return 0;
    }
    if (open->isDevice) {
        return open->deviceInfo;
    }
    // A disk file: its drive number (0 for A:), and bit 6 while nothing has
    // been written to it.
    return uint16_t((open->drive - 'A') | (open->written ? 0 : 0x40));
}

void SetDeviceInfo(int handle, uint16_t info) {
    detail::OpenHandle* open = detail::FindHandle(handle);
    if (!open) {
        SetIoResult(kInvalidHandle);
        return;
    }
    if (open->isDevice) {
        open->deviceInfo = uint16_t((open->deviceInfo & ~kRawMode) | (info & kRawMode));
    }
}

}  // namespace platform::dos

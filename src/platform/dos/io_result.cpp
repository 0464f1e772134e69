// The run-time I/O result.
#include "platform/dos/io_result.h"

#include "platform/dos/runtime.h"

namespace platform::dos {

int IoResult() {
    const int code = detail::ioResult;
    detail::ioResult = 0;
    return code;
}

void SetIoResult(int code) {
    if (code == 0 || detail::ioResult == 0) {
        detail::ioResult = code;
    }
}

}  // namespace platform::dos

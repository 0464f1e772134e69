// The headless script parser on any text. A script is either parsed into
// commands or rejected with a line and a message; the key names it accepts
// are the ones KeyFromName knows.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "platform/backend/headless/script.h"

namespace script = platform::backend::script;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const script::ParseResult result = script::Parse(text);
    if (result.errorLine != 0 && (result.error.empty() || !result.commands.empty())) {
        std::abort();  // a rejection must say why, and carry no commands
    }
    for (const script::Command& command : result.commands) {
        if (command.line < 1) {
            std::abort();
        }
        if (const auto* ticks = std::get_if<script::Ticks>(&command.action); ticks && ticks->count < 1) {
            std::abort();
        }
        // Snapshots are written into the snapshot folder and nowhere else.
        if (const auto* snap = std::get_if<script::Snap>(&command.action);
            snap && (snap->name.empty() || snap->name.find('/') != std::string::npos || snap->name == "." ||
                     snap->name == "..")) {
            std::abort();
        }
    }
    return 0;
}

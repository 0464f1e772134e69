// The text viewer on any file: the input gives the line range, the window,
// the colours and up to 15 scrolling keys, and its rest is the file, put on
// drive C: as TEXT.INF. The viewer loads, splits and shows it, takes the
// keys and leaves with Escape.
#include <cstdint>

#include "fuzz_machine.h"
#include "input/key_input.h"
#include "input/text_viewer.h"
#include "platform/backend/headless/script.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"

namespace {

void Press(const char* name) {
    platform::console::KeyPair key;
    if (platform::backend::script::KeyFromName(name, key)) {
        platform::console::PushKey(key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint16_t firstLine = in.Word();
    const uint16_t lastLine = in.Word();
    const uint8_t x1 = in.Byte(), y1 = in.Byte(), x2 = in.Byte(), y2 = in.Byte();
    const uint8_t colours = in.Byte();
    const int keyCount = in.Byte() % 16;
    static const char* const kKeys[] = {"Down", "Up", "PgDn", "PgUp", "End", "Home", "a", "Enter"};
    const char* keys[16] = {};
    for (int i = 0; i < keyCount; ++i) {
        keys[i] = kKeys[in.Byte() % 8];
    }

    fuzz::PowerOn();
    input::ResetKeyInput();
    input::viewerMessages = input::ViewerMessages{};
    fuzz::PutFile("TEXT.INF", in.Rest());
    for (int i = 0; i < keyCount; ++i) {
        Press(keys[i]);
    }
    Press("Esc");
    input::ViewTextFile(firstLine, lastLine, x1, y1, x2, y2, colours & 0x0F, colours >> 4, "TEXT.INF");
    input::ResetKeyInput();
    return 0;
}

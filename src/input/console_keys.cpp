// Key reads straight from the keyboard.
#include "input/console_keys.h"

#include "platform/console/console.h"

namespace input {
namespace con = platform::console;

uint8_t UpperKey(uint8_t key) { return key >= 'a' && key <= 'z' ? uint8_t(key - 'a' + 'A') : key; }

uint8_t ReadUpperKey() { return UpperKey(con::ReadKey()); }

void WaitKeyAndFlush() {
    con::ReadKey();
    while (con::KeyPressed()) {
        con::ReadKey();
    }
}

void ReadKeyExtended(uint8_t& key, bool& extended) {
    const con::Key read = con::ReadFullKey();
    key = read.code;
    extended = read.extended;
}

}  // namespace input

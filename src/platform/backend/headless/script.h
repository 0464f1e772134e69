// The headless input script: one command a line, '#' at the start of a line
// makes it a comment.
//
//   key K [K ...]    queue keys (a character, or a key name such as Enter, F1,
//                    Ctrl+A, Shift+Tab)
//   type TEXT        queue the characters of TEXT
//   ticks N          let N polls pass with nothing
//   mouse DX DY      mouse motion in mickeys
//   click left|right one button press
//   snap NAME        write NAME.png (and NAME.txt, NAME.cells in text mode)
//   screenshot       what F12 does in the window: a PNG in screenshots\ on C:
//   expect TEXT      fail unless the text screen shows TEXT
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/console/keyboard.h"

namespace platform::backend::script {

struct Keys {
    std::vector<console::KeyPair> keys;
};
struct Ticks {
    long count = 0;
};
struct Mouse {
    int dx = 0, dy = 0;
};
struct Click {
    int button = 0;  // 0 left, 1 right
};
struct Snap {
    std::string name;
};
struct Screenshot {};
struct Expect {
    std::string text;  // code page 437
};

struct Command {
    int line = 0;
    std::variant<Keys, Ticks, Mouse, Click, Snap, Screenshot, Expect> action;
};

struct ParseResult {
    std::vector<Command> commands;
    int errorLine = 0;  // 0: no error
    std::string error;
};

ParseResult Parse(std::string_view text);

// The key pair for a key name of the script ("a", "Enter", "Ctrl+C", ...).
bool KeyFromName(std::string_view name, console::KeyPair& key);

}  // namespace platform::backend::script

// The headless input script: one command a line, '#' at the start of a line
// makes it a comment.
//
//   key K [K ...]    queue keys (a character, or a key name such as Enter, F1,
//                    Ctrl+A, Shift+Tab)
//   type TEXT        queue the characters of TEXT
//   ticks N          let N polls pass with nothing
//   mouse DX DY      mouse motion in mickeys (pointing: the pointer moves
//                    by as many pixels)
//   point X Y        the pointer to pixel (X, Y) of the 640 x 350 screen
//   point R,C        the pointer to the middle of text cell row R, column C
//                    (from 1, as the screen's text coordinates)
//   click left|right [AT]   one press and release, at AT (X Y or R,C) if given
//   press left|right [AT]   the button goes down (a drag starts)
//   release left|right [AT] the button comes up
//   wheel N          N steps of the wheel, positive away from the user
//   snap NAME        write NAME.png (and NAME.txt, NAME.cells in text mode)
//   screenshot       what F12 does in the window: a PNG in screenshots\ on C:
//   expect TEXT      fail unless the text screen shows TEXT
//   record start NAME   start a GIF clip of the screen, NAME.gif in the
//                       snapshot folder (a tick counts as a millisecond)
//   record stop         end the clip and write it
//   session start NAME  record the session from the next main menu on as a
//                       script, NAME.txt in the snapshot folder, as Ctrl+F12
//                       does in the window
//   session stop        end that script and write it
//   state LINK       (first of all) start from the link's state, as --state
#pragma once

#include <optional>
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
struct Point {
    int x = 0, y = 0;  // screen pixels
};
// A button's press and release (click), or one of them.
struct Click {
    int button = 0;  // 0 left, 1 right
    bool press = true, release = true;
    std::optional<Point> at;
};
struct Wheel {
    int steps = 0;
};
struct Snap {
    std::string name;
};
struct Screenshot {};
struct Expect {
    std::string text;  // code page 437
};
// A GIF clip starts (with the name of its file) or stops.
struct Record {
    std::optional<std::string> start;
};

// The recording of the session as a script starts (with its file's name)
// or stops.
struct Session {
    std::optional<std::string> start;
};
// The state to start from, as --state gives it.
struct State {
    std::string link;
};

using Action = std::variant<Keys, Ticks, Mouse, Point, Click, Wheel, Snap, Screenshot, Expect, Record, Session, State>;

struct Command {
    int line = 0;
    Action action;
};

struct ParseResult {
    std::vector<Command> commands;
    int errorLine = 0;  // 0: no error
    std::string error;
};

ParseResult Parse(std::string_view text);

// The link of a script's state command (its first), if it has one.
std::optional<std::string> StartState(const std::vector<Command>& commands);

// The key pair for a key name of the script ("a", "Enter", "Ctrl+C", ...).
bool KeyFromName(std::string_view name, console::KeyPair& key);
// The script's name of a key pair, matched by character and scan code;
// nullopt for a key the script has no name for (Alt with a digit, Ctrl
// with a function key, ...).
std::optional<std::string> NameOfKey(const console::KeyPair& key);

}  // namespace platform::backend::script

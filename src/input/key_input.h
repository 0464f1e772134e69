// The one key source of the masks, the text viewer and the picking: the
// keyboard merged with the mouse. With the classic mouse, motion becomes
// cursor keys, the left button Enter and the right button Escape. Pointing,
// the right button is Escape, and a screen that reads the pointer (a
// PointerReader lives) gets its moves, presses, releases and wheel steps as
// the command key key::kPointer; elsewhere a left press is Enter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/console/keys.h"
#include "platform/mouse/mouse_device.h"

namespace input {

// Key codes of the command keys as (lastKeyChar, lastKeyCode) reports them.
// A control key's code is its character, an extended key's its scan code.
namespace key {
using namespace platform::console::ctrl;
inline constexpr uint8_t kCommandChar = kEscape;  // lastKeyChar of every command key
using platform::console::scan::kCtrlLeft, platform::console::scan::kCtrlPgDn, platform::console::scan::kCtrlPgUp,
    platform::console::scan::kCtrlRight, platform::console::scan::kDel, platform::console::scan::kDown,
    platform::console::scan::kEnd, platform::console::scan::kF1, platform::console::scan::kF10,
    platform::console::scan::kHome, platform::console::scan::kIns, platform::console::scan::kLeft,
    platform::console::scan::kPgDn, platform::console::scan::kPgUp, platform::console::scan::kRight,
    platform::console::scan::kUp;
// lastKeyCode of a pointer event: no scan code has this value.
inline constexpr int16_t kPointer = 0x100;
}  // namespace key

using PointerEvent = platform::mouse::PointerEvent;

// Key bytes the mouse has produced and not yet delivered, oldest first.
class PendingKeys {
public:
    static constexpr size_t kCapacity = 10;
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    // A byte beyond the capacity is dropped, as a full keyboard buffer does.
    void push(uint8_t byte) {
        if (count_ < kCapacity) {
            bytes_[(first_ + count_++) % kCapacity] = byte;
        }
    }
    uint8_t pop() {
        const uint8_t byte = bytes_[first_];
        first_ = (first_ + 1) % kCapacity;
        --count_;
        return byte;
    }

private:
    std::array<uint8_t, kCapacity> bytes_{};
    size_t first_ = 0;
    size_t count_ = 0;
};

// The module's state; callers read and change it directly (the viewer and
// the picking lower motionThreshold for a while).
struct KeyInput {
    bool mousePresent = false;
    int16_t motionThreshold = 60;  // mickeys; a sum beyond it gives a cursor key
    uint8_t lastKeyChar = 0;
    int16_t lastKeyCode = 0;
    int16_t lastMotionX = 0;  // motion of the last poll, right and down positive
    int16_t lastMotionY = 0;
    int16_t accumulatedX = 0;  // motion since that axis last gave a cursor key
    int16_t accumulatedY = 0;
    PendingKeys pendingKeys;
    int pointerReaders = 0;  // PointerReaders alive
    bool pointerPending = false;
    PointerEvent pointer;  // the event of the last key::kPointer, or the one pending
};

inline KeyInput keyInput;

// Mouse detection; run once at program start.
void InitKeyInput();
// Polls the mouse and the keyboard: true when a key byte can be read.
bool KeyAvailable();
// Waits for the next key byte; an extended key gives 0 and then its code.
uint8_t ReadKeyByte();
// Reads one whole key into lastKeyChar and lastKeyCode.
void ReadCommandKey();
// Waits for a whole key or, while a PointerReader lives, a pointer event:
// true for a pointer event (in keyInput.pointer), false for a key (in key).
bool ReadKeyOrPointer(platform::console::Key& key);

// Forgets what the mouse did and no key has delivered yet: the presses and
// the motion since the last poll, the summed motion and the pending mouse
// keys. A screen that does not read the mouse calls it when it ends, so
// that a click there does not act on the next screen.
void DropMouseKeys();
// Waits until a key can be read from the keyboard or a mouse button was
// pressed (the press is taken, the key is not).
void WaitKeyOrClick();

// While one lives, pointer events reach ReadCommandKey (pointing only).
class PointerReader {
public:
    PointerReader();
    ~PointerReader();
    PointerReader(const PointerReader&) = delete;
    PointerReader& operator=(const PointerReader&) = delete;
};
// The mouse points: a screen shows hover and takes clicks where they are.
bool Pointing();
// Whether the last key read was a pointer event.
bool PointerKey();

// Back to the state before InitKeyInput (for tests).
void ResetKeyInput();

}  // namespace input

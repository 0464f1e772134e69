// Unified key input: one poll gives at most one mouse key, motion before the
// buttons, and nothing is polled while mouse keys are still pending.
#include "input/key_input.h"

#include <algorithm>
#include <cstdlib>

#include "platform/console/console.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/video/notice.h"

namespace input {
namespace {

namespace mouse = platform::mouse;

int16_t Saturate(int value) { return int16_t(std::clamp(value, -32768, 32767)); }

// Appends a cursor key for the larger accumulated axis and clears that axis;
// a tie goes to the vertical axis. Returns false below the threshold.
bool MotionKey(KeyInput& k) {
    const int ax = std::abs(int(k.accumulatedX));
    const int ay = std::abs(int(k.accumulatedY));
    if (ax <= k.motionThreshold && ay <= k.motionThreshold) {
        return false;
    }
    k.pendingKeys.push(0);
    if (ax > ay) {
        k.pendingKeys.push(uint8_t(k.accumulatedX > 0 ? key::kRight : key::kLeft));
        k.accumulatedX = 0;
    } else {
        k.pendingKeys.push(uint8_t(k.accumulatedY > 0 ? key::kDown : key::kUp));
        k.accumulatedY = 0;
    }
    return true;
}

// Pointing: takes the next pointer event. A right press is Escape; with a
// reader the event is held for ReadCommandKey, without one a left press is
// Enter and the rest is dropped. True when a key or an event can be read.
bool PollPointer(KeyInput& k) {
    while (auto event = mouse::PopPointerEvent()) {
        if (event->kind == PointerEvent::Kind::Press && event->button == 1) {
            k.pendingKeys.push(uint8_t(key::kEscape));
            return true;
        }
        if (event->kind == PointerEvent::Kind::Release && event->button == 1) {
            continue;
        }
        if (k.pointerReaders > 0) {
            k.pointer = *event;
            k.pointerPending = true;
            return true;
        }
        if (event->kind == PointerEvent::Kind::Press && event->button == 0) {
            k.pendingKeys.push(uint8_t(key::kEnter));
            return true;
        }
    }
    return false;
}

}  // namespace

bool Pointing() { return keyInput.mousePresent && mouse::Mode() == mouse::PointerMode::Pointing; }

bool PointerKey() { return keyInput.lastKeyCode == key::kPointer; }

PointerReader::PointerReader() { ++keyInput.pointerReaders; }

PointerReader::~PointerReader() { --keyInput.pointerReaders; }

void InitKeyInput() {
    if (mouse::DriverInstalled() && mouse::Reset().status == -1) {
        keyInput.mousePresent = true;
    }
}

bool KeyAvailable() {
    KeyInput& k = keyInput;
    if (!k.pendingKeys.empty()) {
        return true;
    }
    // The scan code of a half-read keyboard key comes next, before anything
    // the mouse might produce, so that the two bytes stay together.
    if (platform::console::detail::pendingScanCode >= 0) {
        return true;
    }
    if (k.pointerPending) {
        return true;
    }
    if (Pointing()) {
        if (PollPointer(k)) {
            return true;
        }
    } else if (k.mousePresent) {
        const mouse::Motion motion = mouse::ReadMotion();
        k.lastMotionX = motion.x;
        k.lastMotionY = motion.y;
        k.accumulatedX = Saturate(k.accumulatedX + motion.x);
        k.accumulatedY = Saturate(k.accumulatedY + motion.y);
        if (MotionKey(k)) {
            return true;
        }
        if (mouse::ButtonPresses(0).presses > 0) {
            k.pendingKeys.push(uint8_t(key::kEnter));
            return true;
        }
        if (mouse::ButtonPresses(1).presses > 0) {
            k.pendingKeys.push(uint8_t(key::kEscape));
            return true;
        }
    }
    return platform::console::KeyPressed();
}

uint8_t ReadKeyByte() {
    // An empty poll lets the host wait for an event instead of spinning a
    // core.
    while (!KeyAvailable()) {
        platform::console::WaitForInput();
    }
    if (!keyInput.pendingKeys.empty()) {
        platform::video::ClearNoticeIfAny();  // a mouse key is a key too
        return keyInput.pendingKeys.pop();
    }
    return platform::console::ReadKey();
}

bool ReadKeyOrPointer(platform::console::Key& key) {
    KeyInput& k = keyInput;
    while (!KeyAvailable()) {
        platform::console::WaitForInput();
    }
    if (k.pointerPending && k.pendingKeys.empty()) {
        k.pointerPending = false;
        return true;
    }
    key = platform::console::ReadKeyFrom(ReadKeyByte);
    return false;
}

void ReadCommandKey() {
    KeyInput& k = keyInput;
    k.lastKeyCode = 0;
    platform::console::Key read;
    if (ReadKeyOrPointer(read)) {
        k.lastKeyChar = key::kCommandChar;
        k.lastKeyCode = key::kPointer;
        return;
    }
    k.lastKeyChar = read.code;
    const uint8_t b = read.code;
    if (read.extended || b == key::kEscape || b == key::kEnter || b == key::kBackspace || b == key::kTab) {
        k.lastKeyCode = b;
        k.lastKeyChar = key::kCommandChar;
    }
}

void DropMouseKeys() {
    KeyInput& k = keyInput;
    k.pendingKeys = PendingKeys{};
    k.accumulatedX = 0;
    k.accumulatedY = 0;
    k.pointerPending = false;
    mouse::DropPointerEvents();
    if (k.mousePresent) {
        (void)mouse::ReadMotion();
        for (int button = 0; button < 3; ++button) {
            (void)mouse::ButtonPresses(button);
        }
    }
}

void WaitKeyOrClick() {
    KeyInput& k = keyInput;
    for (;;) {
        if (platform::console::KeyPressed()) {
            return;
        }
        if (k.mousePresent && (mouse::ButtonPresses(0).presses > 0 || mouse::ButtonPresses(1).presses > 0)) {
            return;
        }
        platform::console::WaitForInput();
    }
}

void ResetKeyInput() {
    const int readers = keyInput.pointerReaders;
    keyInput = KeyInput{};
    keyInput.pointerReaders = readers;  // they end with their scopes
}

}  // namespace input

// Browser side of the web backend (an emscripten JS library): the canvas,
// the queue of input events the program drains at its polls, sleeps that
// give the browser its turn, the bell and screenshots. The page (page.html)
// names the canvas in Module.canvas, its bar of on-screen keys in
// Module.keyBar (buttons with data-key and data-code as a KeyboardEvent has
// them, data-repeat for keys that repeat while held, data-keyboard for the
// one that opens the device's keyboard) and the hidden text field that
// keyboard types into in Module.textInput; it hears of the program's end
// through Module.onProgramEnd. Module.waitingForInput is true while the
// program sleeps until input arrives and none is queued.
var LibraryPendulumWeb = {
  $PendulumWeb: {
    queue: [],
    maxQueue: 512,
    wake: null,       // ends the current sleep early when it waits for input
    zeroDelay: null,  // a message channel: a turn for the browser without timer clamping
    zeroDelayDone: null,
    context: null,
    image: null,
    audio: null,
    heldShift: {ShiftLeft: false, ShiftRight: false, AltLeft: false},

    // HostKey numbers of host_keys.h.
    keyNumbers: {
      F1: 0, F2: 1, F3: 2, F4: 3, F5: 4, F6: 5, F7: 6, F8: 7, F9: 8, F10: 9, F11: 10, F12: 11,
      Home: 12, ArrowUp: 13, PageUp: 14, ArrowLeft: 15, ArrowRight: 16, End: 17, ArrowDown: 18,
      PageDown: 19, Insert: 20, Delete: 21, Enter: 22, Escape: 23, Backspace: 24, Tab: 25,
    },
    letterKey: 26,
    digitKey: 27,
    otherKey: 28,

    // Queues [kind, a, b, modifiers]; the kinds are web_backend.cpp's:
    // 1 key, 2 text, 3 modifiers, 4 motion, 5 button, 6 exposed, 7 position,
    // 8 wheel.
    push: function(event) {
      var queue = PendulumWeb.queue;
      var last = queue[queue.length - 1];
      if (event[0] === 4 && last && last[0] === 4) {
        last[1] += event[1];  // motion adds up while the program is busy
        last[2] += event[2];
      } else if (event[0] === 7 && last && last[0] === 7) {
        last[1] = event[1];  // only the latest position counts
        last[2] = event[2];
      } else if (queue.length < PendulumWeb.maxQueue) {
        queue.push(event);
      }
      Module.waitingForInput = false;
      // The program goes on in a task of its own, once this event's handler
      // (and any events that come with it) are done.
      if (PendulumWeb.wake) setTimeout(PendulumWeb.wake, 0);
    },

    // Modifier bits: 1 left Shift, 2 right Shift, 4 Ctrl, 8 left Alt.
    modifiers: function(e) {
      var held = PendulumWeb.heldShift;
      var bits = 0;
      if (held.ShiftLeft || (e.shiftKey && !held.ShiftRight)) bits |= 1;
      if (held.ShiftRight) bits |= 2;
      var altGr = e.getModifierState && e.getModifierState('AltGraph');
      if (e.ctrlKey && !altGr) bits |= 4;
      if (e.altKey && !altGr) bits |= 8;
      return bits;
    },

    onKeyDown: function(e) {
      if (e.metaKey) return;  // the host's own shortcuts
      if (e.code in PendulumWeb.heldShift) PendulumWeb.heldShift[e.code] = true;
      var bits = PendulumWeb.modifiers(e);
      e.preventDefault();
      if (e.key === 'Enter' && (bits & 8)) {
        if (!e.repeat) PendulumWeb.toggleFullscreen();
        return;
      }
      var number = PendulumWeb.keyNumbers[e.key];
      var symbol = 0;
      if (number === undefined) {
        var letter = /^[a-zA-Z]$/.test(e.key) ? e.key.toLowerCase()
                   : /^Key[A-Z]$/.test(e.code) ? e.code.charAt(3).toLowerCase() : null;
        var digit = /^Digit[0-9]$/.test(e.code) ? e.code.charAt(5) : null;
        if (letter) {
          number = PendulumWeb.letterKey;
          symbol = letter.charCodeAt(0);
        } else if (digit) {
          number = PendulumWeb.digitKey;
          symbol = digit.charCodeAt(0);
        } else {
          number = PendulumWeb.otherKey;
        }
      }
      if (e.repeat && (number === 10 || number === 11)) return;  // F11 and F12 act once per press
      PendulumWeb.push([1, number, symbol, bits]);
      // Printable keys also type their character, as the layout composed it.
      var chars = Array.from(e.key);
      if (chars.length === 1 && !(bits & 4) && !(bits & 8)) {
        PendulumWeb.push([2, chars[0].codePointAt(0), 0, bits]);
      }
    },

    onKeyUp: function(e) {
      if (e.code in PendulumWeb.heldShift) PendulumWeb.heldShift[e.code] = false;
      PendulumWeb.push([3, 0, 0, PendulumWeb.modifiers(e)]);
    },

    // A key of the on-screen bar gives the same events as the physical key.
    pressKey: function(key, code, alt) {
      PendulumWeb.onKeyDown({key: key, code: code, altKey: !!alt, repeat: false, preventDefault: function() {}});
      PendulumWeb.push([3, 0, 0, PendulumWeb.modifiers({})]);
    },

    // Where a pointer event is on the 640 x 350 screen. The picture keeps
    // its aspect inside the canvas's box (object-fit: contain), whatever
    // size the page shows it at.
    scale: function() {
      var canvas = Module.canvas;
      return Math.min(canvas.clientWidth / 640, canvas.clientHeight / 350) || 1;
    },
    screenPoint: function(e) {
      var canvas = Module.canvas;
      var box = canvas.getBoundingClientRect();
      var scale = PendulumWeb.scale();
      var left = box.left + canvas.clientLeft + (canvas.clientWidth - 640 * scale) / 2;
      var top = box.top + canvas.clientTop + (canvas.clientHeight - 350 * scale) / 2;
      return [Math.min(Math.max(Math.floor((e.clientX - left) / scale), 0), 639),
              Math.min(Math.max(Math.floor((e.clientY - top) / scale), 0), 349)];
    },

    pointing: true,  // false: the mouse gives motion only (--mouse classic)
    buttonsDown: 0,  // the buttons (PointerEvent.buttons bits) the program knows held
    buttonBits: [1, 2, 4],  // left, right, middle
    wheelRest: 0,
    touch: null,  // the finger on the canvas: where it went down, whether it pressed

    moveTo: function(e) {
      if (!PendulumWeb.pointing) return;
      var at = PendulumWeb.screenPoint(e);
      PendulumWeb.push([7, at[0], at[1], 0]);
    },

    // Reports the buttons whose state differs from buttons (a bit mask).
    setButtons: function(buttons) {
      PendulumWeb.buttonBits.forEach(function(bit, button) {
        if ((buttons & bit) !== (PendulumWeb.buttonsDown & bit)) {
          PendulumWeb.push([5, button, buttons & bit ? 1 : 0, 0]);
        }
      });
      PendulumWeb.buttonsDown = buttons;
    },

    click: function(button) {
      var bit = PendulumWeb.buttonBits[button];
      PendulumWeb.setButtons(PendulumWeb.buttonsDown | bit);
      PendulumWeb.setButtons(PendulumWeb.buttonsDown & ~bit);
    },

    // Mouse and pen: the pointer moves, its buttons press and release.
    onMouse: function(e) {
      var canvas = Module.canvas;
      if (e.type === 'pointerdown') {
        if (document.activeElement !== Module.textInput) canvas.focus();
        canvas.setPointerCapture(e.pointerId);  // a release outside the canvas still counts
      }
      if (PendulumWeb.pointing) {
        PendulumWeb.moveTo(e);
      } else if (e.type === 'pointermove') {
        // One mickey per screen pixel, whatever the canvas's size on the page.
        var scale = PendulumWeb.scale();
        PendulumWeb.push([4, Math.round(e.movementX * 1000 / scale), Math.round(e.movementY * 1000 / scale), 0]);
      }
      PendulumWeb.setButtons(e.buttons & 7);
    },

    // A finger: a tap is a left click where it touched, a long press there
    // a right click; a finger that moves drags with the left button held.
    longPressMs: 500,
    slop: 10,  // CSS pixels a finger may wander and still tap
    onTouch: function(e) {
      if (!e.isPrimary) return;
      var touch = PendulumWeb.touch;
      if (e.type === 'pointerdown') {
        if (document.activeElement !== Module.textInput) Module.canvas.focus();
        PendulumWeb.moveTo(e);
        touch = PendulumWeb.touch = {x: e.clientX, y: e.clientY, dragging: false, done: false};
        touch.timer = setTimeout(function() {
          touch.done = true;
          PendulumWeb.click(1);
        }, PendulumWeb.longPressMs);
        return;
      }
      if (!touch) return;
      if (e.type === 'pointermove') {
        if (touch.done) return;
        if (!touch.dragging && Math.hypot(e.clientX - touch.x, e.clientY - touch.y) > PendulumWeb.slop) {
          clearTimeout(touch.timer);
          touch.dragging = true;
          PendulumWeb.setButtons(PendulumWeb.buttonsDown | 1);
        }
        if (touch.dragging) PendulumWeb.moveTo(e);
        return;
      }
      // pointerup, pointercancel
      clearTimeout(touch.timer);
      PendulumWeb.touch = null;
      if (touch.dragging) {
        PendulumWeb.setButtons(PendulumWeb.buttonsDown & ~1);
      } else if (!touch.done && e.type === 'pointerup') {
        PendulumWeb.click(0);
      }
    },

    onWheel: function(e) {
      if (!PendulumWeb.pointing) return;
      e.preventDefault();  // the page does not scroll under the pointer
      // A notch of the wheel is 100 pixels, 3 lines or a page.
      var steps = e.deltaMode === 0 ? e.deltaY / 100 : e.deltaMode === 1 ? e.deltaY / 3 : e.deltaY;
      PendulumWeb.wheelRest -= steps;
      var whole = Math.trunc(PendulumWeb.wheelRest);
      if (whole === 0) return;
      PendulumWeb.wheelRest -= whole;
      PendulumWeb.push([8, whole, 0, 0]);  // where the last move put the pointer
    },

    // A key of the bar: pressed as the keyboard's, repeated while held
    // when it has data-repeat.
    openKeyButton: function(button) {
      var repeat = null;
      var stop = function() {
        clearTimeout(repeat);
        clearInterval(repeat);
        repeat = null;
      };
      var press = function() {
        PendulumWeb.pressKey(button.dataset.key, button.dataset.code, button.hasAttribute('data-alt'));
      };
      button.addEventListener('pointerdown', function(e) {
        e.preventDefault();  // the focus stays where the typing goes
        stop();
        press();
        if (button.hasAttribute('data-repeat')) {
          repeat = setTimeout(function() { repeat = setInterval(press, 80); }, 500);
        }
      });
      ['pointerup', 'pointercancel', 'pointerleave'].forEach(function(type) { button.addEventListener(type, stop); });
    },

    // The screen's own keys in the bar, labelled with the screen's words,
    // in place of the fixed keys (Esc and the Keyboard button stay).
    showScreenKeys: function(bar, keys) {
      bar.querySelectorAll('button[data-screen-key]').forEach(function(button) { button.remove(); });
      bar.querySelectorAll('button[data-key]').forEach(function(button) {
        button.hidden = keys.length > 0 && button.dataset.code !== 'Escape';
      });
      var keyboard = bar.querySelector('button[data-keyboard]');
      keys.forEach(function(k) {
        if (k.key === 'Escape') return;  // the bar's own Esc stays
        var button = document.createElement('button');
        button.dataset.screenKey = '';
        button.dataset.key = k.key;
        button.dataset.code = k.code;
        if (k.alt) button.dataset.alt = '';
        if (k.key === '+' || k.key === '-') button.dataset.repeat = '';
        button.textContent = k.label;
        PendulumWeb.openKeyButton(button);
        bar.insertBefore(button, keyboard);
      });
    },

    // The bar of on-screen keys. A key acts when it goes down; arrows and
    // the like repeat while held, as a physical key does.
    openKeyBar: function(bar) {
      bar.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      bar.querySelectorAll('button[data-key]').forEach(PendulumWeb.openKeyButton);
      bar.querySelectorAll('button[data-keyboard]').forEach(function(button) {
        button.addEventListener('pointerdown', function(e) { e.preventDefault(); });
        // Browsers open their keyboard only for a focus in the click itself.
        button.addEventListener('click', function() {
          if (document.activeElement === Module.textInput) {
            Module.canvas.focus();
          } else {
            Module.textInput.focus();
          }
        });
      });
    },

    // The hidden field the device's keyboard types into. Keys it reports
    // as keys go the physical keyboard's way; text that comes only as input
    // (composed, predicted, pasted) is typed character by character.
    openTextInput: function(input) {
      var typeOut = function() {
        Array.from(input.value).forEach(function(c) { PendulumWeb.push([2, c.codePointAt(0), 0, 0]); });
        input.value = '';
      };
      input.addEventListener('keydown', function(e) {
        if (e.isComposing || e.key === 'Unidentified' || e.key === 'Process') return;
        PendulumWeb.onKeyDown(e);
      });
      input.addEventListener('keyup', PendulumWeb.onKeyUp);
      input.addEventListener('blur', PendulumWeb.onBlur);
      input.addEventListener('input', function(e) {
        if (!e.isComposing) typeOut();
      });
      input.addEventListener('compositionend', typeOut);
    },

    // Keys held while the focus leaves are released.
    onBlur: function() {
      PendulumWeb.heldShift = {ShiftLeft: false, ShiftRight: false, AltLeft: false};
      PendulumWeb.push([3, 0, 0, 0]);
    },

    toggleFullscreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (Module.canvas.requestFullscreen) {
        Module.canvas.requestFullscreen();
      }
    },
  },

  pendulum_web_open__deps: ['$PendulumWeb'],
  pendulum_web_open: function(pointing) {
    var canvas = Module.canvas;
    PendulumWeb.pointing = pointing !== 0;
    PendulumWeb.context = canvas.getContext('2d', {alpha: false});
    canvas.addEventListener('keydown', PendulumWeb.onKeyDown);
    canvas.addEventListener('keyup', PendulumWeb.onKeyUp);
    canvas.addEventListener('blur', PendulumWeb.onBlur);
    ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function(type) {
      canvas.addEventListener(type, function(e) {
        if (type === 'pointerdown') e.preventDefault();  // no mouse events of the browser's own
        if (e.pointerType === 'touch') {
          PendulumWeb.onTouch(e);
        } else {
          PendulumWeb.onMouse(e);
        }
      });
    });
    canvas.addEventListener('wheel', PendulumWeb.onWheel, {passive: false});
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    if (Module.keyBar) PendulumWeb.openKeyBar(Module.keyBar);
    if (Module.textInput) PendulumWeb.openTextInput(Module.textInput);
    document.addEventListener('visibilitychange', function() { PendulumWeb.push([6, 0, 0, 0]); });
    var channel = new MessageChannel();
    channel.port1.onmessage = function() {
      var done = PendulumWeb.zeroDelayDone;
      PendulumWeb.zeroDelayDone = null;
      if (done) done();
    };
    PendulumWeb.zeroDelay = channel.port2;
    canvas.focus();
  },

  pendulum_web_next_event__deps: ['$PendulumWeb'],
  pendulum_web_next_event: function(out) {
    var event = PendulumWeb.queue.shift();
    if (!event) return 0;
    for (var i = 0; i < 4; ++i) HEAP32[(out >> 2) + i] = event[i];
    return 1;
  },

  pendulum_web_present__deps: ['$PendulumWeb'],
  pendulum_web_present: function(rgba, width, height) {
    var canvas = Module.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      PendulumWeb.image = null;
    }
    if (!PendulumWeb.image) PendulumWeb.image = PendulumWeb.context.createImageData(width, height);
    PendulumWeb.image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    PendulumWeb.context.putImageData(PendulumWeb.image, 0, 0);
  },

  pendulum_web_sleep__deps: ['$PendulumWeb'],
  pendulum_web_sleep: function(milliseconds, wakeOnInput) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (wakeOnInput && PendulumWeb.queue.length) {
        wakeUp();
        return;
      }
      var timer = null;
      var done = false;
      var finish = function() {
        if (done) return;
        done = true;
        if (timer !== null) clearTimeout(timer);
        PendulumWeb.wake = null;
        PendulumWeb.zeroDelayDone = null;
        Module.waitingForInput = false;
        try {
          wakeUp();
        } catch (e) {
          // The program ended (exit) while it ran from this wake-up: the
          // end is no error of the page.
          if (!(e instanceof ExitStatus)) throw e;
        }
      };
      if (wakeOnInput) {
        PendulumWeb.wake = finish;
        Module.waitingForInput = true;
      }
      if (milliseconds < 1) {
        PendulumWeb.zeroDelayDone = finish;
        PendulumWeb.zeroDelay.postMessage(0);
      } else {
        timer = setTimeout(finish, milliseconds);
      }
    });
  },

  pendulum_web_hide_pointer: function(hidden) {
    Module.canvas.style.cursor = hidden ? 'none' : '';
  },

  pendulum_web_set_title: function(text) {
    document.title = UTF8ToString(text);
    if (Module.onTitle) Module.onTitle(document.title);
  },

  pendulum_web_set_rate: function(pollsPerSecond) {
    Module.pollsPerSecond = pollsPerSecond;
    if (Module.onRate) Module.onRate(pollsPerSecond);
  },

  pendulum_web_bell__deps: ['$PendulumWeb'],
  pendulum_web_bell: function() {
    // The PC speaker's beep: a square wave of about 800 Hz for 0.2 s.
    try {
      if (!PendulumWeb.audio) PendulumWeb.audio = new AudioContext();
      var audio = PendulumWeb.audio;
      var tone = audio.createOscillator();
      var gain = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      gain.gain.value = 0.1;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.2);
    } catch (e) {
      // No sound device: the bell stays silent.
    }
  },

  pendulum_web_screenshot: function(rgba, width, height, path) {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext('2d');
    var image = context.createImageData(width, height);
    image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    context.putImageData(image, 0, 0);
    var file = UTF8ToString(path);
    canvas.toBlob(function(blob) {
      blob.arrayBuffer().then(function(buffer) {
        try {
          FS.mkdirTree(file.substring(0, file.lastIndexOf('/')));
          FS.writeFile(file, new Uint8Array(buffer));
          if (Module.onFileWritten) Module.onFileWritten(file);
        } catch (e) {
          err('pendulum: cannot write screenshot ' + file);
        }
      });
    }, 'image/png');
  },

  // The link of the state now (Alt+L), for the page's address.
  pendulum_web_share_link: function(link) {
    if (Module.onStateLink) Module.onStateLink(UTF8ToString(link));
  },

  // The keys the screen names: the key bar shows them as buttons instead
  // of its fixed set, which comes back on a screen that names none.
  pendulum_web_screen_keys__deps: ['$PendulumWeb'],
  pendulum_web_screen_keys: function(text) {
    var keys = UTF8ToString(text).split('\n').filter(Boolean).map(function(line) {
      var part = line.split('\t');
      return {label: part[0], key: part[1], code: part[2], alt: part[3] === '1'};
    });
    if (Module.keyBar) PendulumWeb.showScreenKeys(Module.keyBar, keys);
  },

  pendulum_web_shutdown__deps: ['$PendulumWeb'],
  pendulum_web_shutdown: function() {
    PendulumWeb.queue = [];
    PendulumWeb.wake = null;
    if (Module.onProgramEnd) Module.onProgramEnd();
  },
};

mergeInto(LibraryManager.library, LibraryPendulumWeb);

// Browser side of the web backend (an emscripten JS library): the canvas,
// the queue of input events the program drains at its polls, sleeps that
// give the browser its turn, the bell and screenshots. The page (page.html)
// names the canvas in Module.canvas and hears of the program's end through
// Module.onProgramEnd. Module.waitingForInput is true while the program
// sleeps until input arrives and none is queued.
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

    push: function(event) {
      var queue = PendulumWeb.queue;
      var last = queue[queue.length - 1];
      if (event[0] === 4 && last && last[0] === 4) {
        last[1] += event[1];  // motion adds up while the program is busy
        last[2] += event[2];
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

    toggleFullscreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (Module.canvas.requestFullscreen) {
        Module.canvas.requestFullscreen();
      }
    },
  },

  pendulum_web_open__deps: ['$PendulumWeb'],
  pendulum_web_open: function() {
    var canvas = Module.canvas;
    PendulumWeb.context = canvas.getContext('2d', {alpha: false});
    canvas.addEventListener('keydown', PendulumWeb.onKeyDown);
    canvas.addEventListener('keyup', PendulumWeb.onKeyUp);
    canvas.addEventListener('blur', function() {
      PendulumWeb.heldShift = {ShiftLeft: false, ShiftRight: false, AltLeft: false};
      PendulumWeb.push([3, 0, 0, 0]);
    });
    // One mickey per screen pixel, whatever the canvas's size on the page.
    canvas.addEventListener('mousemove', function(e) {
      var width = Math.max(canvas.clientWidth, 1), height = Math.max(canvas.clientHeight, 1);
      PendulumWeb.push([4, Math.round(e.movementX * 640000 / width), Math.round(e.movementY * 350000 / height), 0]);
    });
    var buttons = {0: 0, 2: 1, 1: 2};
    var button = function(down) {
      return function(e) {
        if (!(e.button in buttons)) return;
        if (down) canvas.focus();
        e.preventDefault();
        PendulumWeb.push([5, buttons[e.button], down ? 1 : 0, 0]);
      };
    };
    canvas.addEventListener('mousedown', button(true));
    canvas.addEventListener('mouseup', button(false));
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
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

  pendulum_web_shutdown__deps: ['$PendulumWeb'],
  pendulum_web_shutdown: function() {
    PendulumWeb.queue = [];
    PendulumWeb.wake = null;
    if (Module.onProgramEnd) Module.onProgramEnd();
  },
};

mergeInto(LibraryManager.library, LibraryPendulumWeb);

// The web device's side in the page (web_device.cpp): the page's key events,
// the canvas, the bell, the playing time and the key file the page read. The
// page gives it Module.canvas and may give Module.toggleFullScreen,
// Module.readKeyFile() (a promise of the key file's bytes, or of an Error
// that says why there are none), Module.onKestovanWatching(lastKeyTick),
// Module.onKestovanPainted(tick), Module.onKestovanEnded(how, reason,
// summaryLine, keyFile), Module.onKestovanWaiting(wait) (wait one of
// kestovanWeb.waits), Module.onKestovanWords(text), the words on the
// screen whenever they change, and Module.onKestovanPictureWords(text,
// keepEarlier), each of the words that tell the picture, once, after the
// screen's own. While the game listens, it gives the page
// Module.kestovanPress(name), which presses the key a key file names so and
// answers whether there is one, and Module.kestovanPadPressed(button), which
// presses what a gamepad's button (kestovanWeb.padButtons) means now and
// answers the menu's choice that the south button would press, '1' or '2'.
//
// Module.kestovanControls is what the page's controls call: setSpeed(n),
// setPaused(bool) and watchFrom(tick); while paused, a game being played
// takes no key and leaves the keyboard to the page. The device pauses the
// playing time itself while the page is hidden.
//
// Module.kestovan keeps what the page showed and took, for the page's tests
// and for whoever looks: `paints`, the latest pictures painted ({tick, blink,
// at_ms, pixels}, pixels the count of those put into the canvas), `keys`,
// the inputs the game took ({tick, kind, character, scanCode}), `waits`,
// what the game waited for from when ({tick, wait}), `words`, the words on
// the screen, `pictureWords`, the words that told the picture, `bells`, the
// beeps sounded, `firstPicture_ms`, the moment of the first picture since
// the page's navigation began, `ended` ({how, reason, summary}) once the
// program has ended, and `memory()`, what the program holds now:
// {heap_bytes, stack_bytes}, the bytes malloc has handed out and not had
// back, and the depth of the C stack.
mergeInto(LibraryManager.library, {
  $kestovanWeb__deps: ['kestovan_web_heap_in_use', 'kestovan_web_stack_in_use'],
  $kestovanWeb: {
    keptPaints: 2048,
    // kestovan_web_key_down's modifier flags and what it answers
    // (web_device.cpp).
    flags: {shift: 1, ctrl: 2, alt: 4, meta: 8, altGraph: 16, numLock: 32, repeat: 64},
    handling: {leaveToTheBrowser: 0, keep: 1, keepAndToggleFullScreen: 2},
    // kestovan::KeyWait and kestovan::PadButton, in their order.
    waits: ['any-key', 'menu', 'number', 'battlefield', 'timed-pause', 'esc-only'],
    padButtons: ['south', 'east', 'back', 'start', 'up', 'down', 'left', 'right'],
    listeners: [],
    context2d: null,
    beep: null,   // one beep's samples
    beepBuffer: null,
    beepRate: 0,
    audio: null,  // made at the first beep, after a key, as browsers ask
    sounding: null,
    silence: null,  // the timer that suspends the audio once a beep is over
    sleeper: null,  // ends the program's sleep early

    record: function () {
      if (!Module.kestovan) {
        Module.kestovan = {
          paints: [], keys: [], waits: [], words: '', pictureWords: [], bells: 0, firstPicture_ms: null, ended: null,
          memory: function () {
            return {heap_bytes: _kestovan_web_heap_in_use(), stack_bytes: _kestovan_web_stack_in_use()};
          },
        };
      }
      return Module.kestovan;
    },

    // The audio is made at the first beep, which only ever follows a key of
    // the player's, as browsers ask, and is suspended between beeps: a
    // silent page costs nothing.
    makeAudio: function () {
      if (kestovanWeb.audio) return;
      try {
        kestovanWeb.audio = new AudioContext();
      } catch (error) {
        kestovanWeb.audio = null;  // no sound here: the bell stays silent
      }
    },

    wake: function () {
      if (kestovanWeb.sleeper) kestovanWeb.sleeper();
    },

    // The device paints from a few frames that stay where they are: each is
    // wrapped once, until the memory grows and moves them (and HEAPU8 with
    // them).
    images: [],
    imagesOf: null,
    imageAt: function (rgba, width, height) {
      if (kestovanWeb.imagesOf !== HEAPU8 || kestovanWeb.images.length > 8) {
        kestovanWeb.images = [];
        kestovanWeb.imagesOf = HEAPU8;
      }
      const images = kestovanWeb.images;
      for (let i = 0; i < images.length; ++i) {
        if (images[i].rgba === rgba && images[i].width === width && images[i].height === height) return images[i].data;
      }
      const data = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
      images.push({rgba: rgba, width: width, height: height, data: data});
      return data;
    },

    putRows: function (image, width, first, count) {
      if (count > 0) kestovanWeb.context2d.putImageData(image, 0, 0, 0, first, width, count);
    },

    // A picture painted at `tick`, `pixels` of it put into the canvas.
    told: function (tick, blinkShown, pixels) {
      const record = kestovanWeb.record();
      const now = performance.now();
      if (record.firstPicture_ms === null) record.firstPicture_ms = now;
      record.paints.push({tick: tick, blink: blinkShown ? 'shown' : 'hidden', at_ms: now, pixels: pixels});
      if (record.paints.length > kestovanWeb.keptPaints) record.paints.shift();
      if (Module.onKestovanPainted) Module.onKestovanPainted(tick);
    },

    onVisibilityChange: function () {
      _kestovan_web_set_hidden(document.hidden ? 1 : 0);
      kestovanWeb.wake();
    },

    // The key is pressed before the program wakes, so that it finds it.
    onKeyDown: function (event) {
      const flags = kestovanWeb.flags;
      const held = (event.shiftKey ? flags.shift : 0) | (event.ctrlKey ? flags.ctrl : 0) |
                   (event.altKey ? flags.alt : 0) | (event.metaKey ? flags.meta : 0) |
                   (event.getModifierState('AltGraph') ? flags.altGraph : 0) |
                   (event.getModifierState('NumLock') ? flags.numLock : 0) | (event.repeat ? flags.repeat : 0);
      const stack = stackSave();
      const handling = _kestovan_web_key_down(allocateUTF8OnStack(event.code), allocateUTF8OnStack(event.key), held);
      stackRestore(stack);
      kestovanWeb.wake();
      if (handling === kestovanWeb.handling.leaveToTheBrowser) return;
      event.preventDefault();
      if (handling === kestovanWeb.handling.keepAndToggleFullScreen && Module.toggleFullScreen) {
        Module.toggleFullScreen();
      }
    },
  },

  kestovan_web_listen__deps: ['$kestovanWeb', 'kestovan_web_key_down', 'kestovan_web_press_named',
                              'kestovan_web_pad_pressed', 'kestovan_web_set_hidden', 'kestovan_web_set_speed',
                              'kestovan_web_set_paused', 'kestovan_web_watch_from'],
  kestovan_web_listen: function () {
    kestovanWeb.record();
    Module.kestovanPress = function (name) {
      const stack = stackSave();
      const known = _kestovan_web_press_named(allocateUTF8OnStack(name));
      stackRestore(stack);
      kestovanWeb.wake();
      return known === 1;
    };
    Module.kestovanPadPressed = function (button) {
      const index = kestovanWeb.padButtons.indexOf(button);
      if (index < 0) return '';
      const choice = String.fromCharCode(_kestovan_web_pad_pressed(index));
      kestovanWeb.wake();
      return choice;
    };
    kestovanWeb.listeners = [['keydown', kestovanWeb.onKeyDown], ['visibilitychange', kestovanWeb.onVisibilityChange]];
    kestovanWeb.listeners.forEach(function (entry) { document.addEventListener(entry[0], entry[1]); });
    _kestovan_web_set_hidden(document.hidden ? 1 : 0);
    const woken = function (control) {
      return function (value) {
        control(value);
        kestovanWeb.wake();
      };
    };
    Module.kestovanControls = {
      setSpeed: woken(_kestovan_web_set_speed),
      setPaused: woken(function (paused) { _kestovan_web_set_paused(paused ? 1 : 0); }),
      watchFrom: woken(_kestovan_web_watch_from),
    };
  },

  // Until `milliseconds` have passed (for ever where it is negative) or the
  // page wakes the program (a key, a control, the page shown or hidden).
  kestovan_web_sleep__deps: ['$kestovanWeb'],
  kestovan_web_sleep: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      const done = function () {
        clearTimeout(timer);
        kestovanWeb.sleeper = null;
        wakeUp();
      };
      const timer = milliseconds >= 0 ? setTimeout(done, milliseconds) : 0;
      kestovanWeb.sleeper = done;
    });
  },

  // Until the page wakes the program; meanwhile, while the page is shown
  // (its being hidden or shown wakes the program), at each change of the
  // blink, the first in `blinkIn_ms`, then every `blinkEvery_ms`, the rows
  // [firstRow, firstRow + rows) of the other phase's frame (`shown` or
  // `hidden`) are put into the canvas and told as a picture at `tick`.
  // Answers the phase put last, 1 shown and 0 hidden.
  kestovan_web_sleep_blinking__deps: ['$kestovanWeb'],
  kestovan_web_sleep_blinking: function (shown, hidden, width, firstRow, rows, blinkShown, tick, blinkIn_ms,
                                         blinkEvery_ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      // The rows that blink, copied out of the program's memory: a small
      // picture costs the browser less to put than the rows of a large one.
      const rowBytes = width * 4;
      const blinkRows = function (rgba) {
        const from = rgba + firstRow * rowBytes;
        return new ImageData(new Uint8ClampedArray(HEAPU8.slice(from, from + rows * rowBytes).buffer), width, rows);
      };
      const frames = [blinkRows(hidden), blinkRows(shown)];
      const firstChange_ms = performance.now() + blinkIn_ms;
      let phase = blinkShown;
      let timer = 0;
      const done = function () {
        clearTimeout(timer);
        kestovanWeb.sleeper = null;
        wakeUp(phase);
      };
      // At the phase the blink's changes so far lead to: a timer that came
      // late (a busy or a suspended machine) puts no changes long past.
      const blink = function () {
        const changes = Math.floor((performance.now() - firstChange_ms) / blinkEvery_ms) + 1;
        if ((blinkShown + changes) % 2 !== phase) {
          phase = 1 - phase;
          kestovanWeb.context2d.putImageData(frames[phase], 0, firstRow);
          kestovanWeb.told(tick, phase, width * rows);
        }
        timer = setTimeout(blink, Math.ceil(firstChange_ms + changes * blinkEvery_ms - performance.now()));
      };
      if (!document.hidden) timer = setTimeout(blink, Math.ceil(blinkIn_ms));
      kestovanWeb.sleeper = done;
    });
  },

  kestovan_web_stop__deps: ['$kestovanWeb'],
  kestovan_web_stop: function () {
    delete Module.kestovanPress;
    delete Module.kestovanPadPressed;
    kestovanWeb.listeners.forEach(function (entry) { document.removeEventListener(entry[0], entry[1]); });
    kestovanWeb.listeners = [];
  },

  kestovan_web_paint__deps: ['$kestovanWeb'],
  kestovan_web_paint: function (rgba, width, height, rows, spans, tick, blinkShown) {
    const canvas = Module.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    // Desynchronized: a picture put into the canvas reaches the screen
    // without a frame of the whole page (style, layout, paint, commit), which
    // is most of what a blink would cost the browser.
    if (!kestovanWeb.context2d) kestovanWeb.context2d = canvas.getContext('2d', {alpha: false, desynchronized: true});
    const image = kestovanWeb.imageAt(rgba, width, height);
    let pixels = 0;
    for (let span = 0; span < spans; ++span) {
      const first = HEAP32[(rows >> 2) + 2 * span];
      const count = HEAP32[(rows >> 2) + 2 * span + 1];
      kestovanWeb.putRows(image, width, first, count);
      pixels += width * count;
    }
    kestovanWeb.told(tick, blinkShown, pixels);
  },

  kestovan_web_took_input__deps: ['$kestovanWeb'],
  kestovan_web_took_input: function (tick, kind, character, scanCode) {
    kestovanWeb.record().keys.push(
        {tick: tick, kind: kind === 0 ? 'key' : 'modifier', character: character, scanCode: scanCode});
  },

  kestovan_web_waiting__deps: ['$kestovanWeb'],
  kestovan_web_waiting: function (wait, tick) {
    const name = kestovanWeb.waits[wait];
    kestovanWeb.record().waits.push({tick: tick, wait: name});
    if (Module.onKestovanWaiting) Module.onKestovanWaiting(name);
  },

  kestovan_web_words__deps: ['$kestovanWeb'],
  kestovan_web_words: function (words) {
    const text = UTF8ToString(words);
    kestovanWeb.record().words = text;
    if (Module.onKestovanWords) Module.onKestovanWords(text);
  },

  kestovan_web_picture_words__deps: ['$kestovanWeb'],
  kestovan_web_picture_words: function (words, keepEarlier) {
    const text = UTF8ToString(words);
    kestovanWeb.record().pictureWords.push(text);
    if (Module.onKestovanPictureWords) Module.onKestovanPictureWords(text, keepEarlier !== 0);
  },

  kestovan_web_set_bell__deps: ['$kestovanWeb'],
  kestovan_web_set_bell: function (samples, count, samplesPerSecond) {
    kestovanWeb.beep = HEAPF32.slice(samples >> 2, (samples >> 2) + count);
    kestovanWeb.beepRate = samplesPerSecond;
  },

  // A beep that still sounds fades out as the new one starts.
  kestovan_web_ring__deps: ['$kestovanWeb'],
  kestovan_web_ring: function () {
    kestovanWeb.record().bells += 1;
    kestovanWeb.makeAudio();
    const audio = kestovanWeb.audio;
    if (!audio || !kestovanWeb.beep) return;
    // Beeps rung in one go (a burst of keys into a full keyboard) sound as one.
    if (kestovanWeb.sounding && kestovanWeb.sounding.startedAt === audio.currentTime) return;
    if (audio.state === 'suspended') audio.resume();
    clearTimeout(kestovanWeb.silence);
    const beep_ms = 1000 * kestovanWeb.beep.length / kestovanWeb.beepRate;
    kestovanWeb.silence = setTimeout(function () { audio.suspend(); }, beep_ms + 100);
    const fade_s = 0.004;
    if (kestovanWeb.sounding) {
      kestovanWeb.sounding.gain.gain.setTargetAtTime(0, audio.currentTime, fade_s / 3);
      kestovanWeb.sounding.source.stop(audio.currentTime + fade_s);
    }
    if (!kestovanWeb.beepBuffer) {
      kestovanWeb.beepBuffer = audio.createBuffer(1, kestovanWeb.beep.length, kestovanWeb.beepRate);
      kestovanWeb.beepBuffer.copyToChannel(kestovanWeb.beep, 0);
    }
    const source = audio.createBufferSource();
    const gain = audio.createGain();
    source.buffer = kestovanWeb.beepBuffer;
    source.connect(gain).connect(audio.destination);
    source.start();
    kestovanWeb.sounding = {source: source, gain: gain, startedAt: audio.currentTime};
  },

  // The key file the page read, while the program sleeps: its bytes as they
  // are, NUL bytes and all, or why there are none.
  kestovan_web_key_file__deps: ['malloc'],
  kestovan_web_key_file: function (size, read) {
    return Asyncify.handleAsync(function () {
      return Promise.resolve().then(function () { return Module.readKeyFile(); }).then(function (bytes) {
        return {ok: 1, bytes: bytes};
      }, function (error) {
        return {ok: 0, bytes: new TextEncoder().encode(error.message)};
      }).then(function (result) {
        HEAP32[read >> 2] = result.ok;
        HEAP32[size >> 2] = result.bytes.length;
        const buffer = _malloc(Math.max(1, result.bytes.length));
        HEAPU8.set(result.bytes, buffer);
        return buffer;
      });
    });
  },

  kestovan_web_watching: function (lastKeyTick) {
    if (Module.onKestovanWatching) Module.onKestovanWatching(lastKeyTick);
  },

  kestovan_web_ended__deps: ['$kestovanWeb'],
  kestovan_web_ended: function (ending, reason, summaryLine, keyFile, keyFileSize) {
    const how = ['game-over', 'error-stop', 'cannot-start', 'failure'][ending];
    const record = kestovanWeb.record();
    record.ended = {how: how, reason: UTF8ToString(reason), summary: UTF8ToString(summaryLine)};
    const keyFileBytes = HEAPU8.slice(keyFile, keyFile + keyFileSize);
    if (Module.onKestovanEnded) Module.onKestovanEnded(how, record.ended.reason, record.ended.summary, keyFileBytes);
  },
});

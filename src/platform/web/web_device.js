// The web device's side in the page (web_device.cpp): the page's key events,
// the canvas, the bell and the files beside the page. The page gives it
// Module.canvas and may give Module.toggleFullScreen,
// Module.onKestovanEnded(how, reason), Module.onKestovanWaiting(wait) (wait
// one of kestovanWeb.waits) and Module.onKestovanWords(text), the words on
// the screen whenever they change. While the game listens, it gives the page
// Module.kestovanPress(name), which presses the key a key file names so and
// answers whether there is one, and Module.kestovanPadPressed(button), which
// presses what a gamepad's button (kestovanWeb.padButtons) means now and
// answers the menu's choice that the south button would press, '1' or '2'.
//
// Module.kestovan keeps what the page showed and took, for the page's tests
// and for whoever looks: `paints`, the latest pictures painted ({tick, blink,
// at_ms}), `keys`, the inputs the game took ({tick, kind, character,
// scanCode}), `waits`, what the game waited for from when ({tick, wait}),
// `words`, the words on the screen, `bells`, the beeps sounded, `firstPicture_ms`, the moment of
// the first picture since the page's navigation began, and `ended` ({how,
// reason}) once the program has ended.
mergeInto(LibraryManager.library, {
  $kestovanWeb: {
    keptPaints: 2048,
    // kestovan_web_key_down's modifier flags and what it answers
    // (web_device.cpp).
    flags: {shift: 1, ctrl: 2, alt: 4, meta: 8, altGraph: 16, numLock: 32, repeat: 64},
    handling: {leaveToTheBrowser: 0, keep: 1, keepAndToggleFullScreen: 2},
    // kestovan::KeyWait and kestovan::PadButton, in their order.
    waits: ['any-key', 'menu', 'number', 'battlefield'],
    padButtons: ['south', 'east', 'back', 'start', 'up', 'down', 'left', 'right'],
    listeners: [],
    context2d: null,
    beep: null,   // one beep's samples
    beepRate: 0,
    audio: null,  // made at the page's first key or click, as browsers ask
    sounding: null,

    record: function () {
      if (!Module.kestovan) {
        Module.kestovan = {paints: [], keys: [], waits: [], words: '', bells: 0, firstPicture_ms: null, ended: null};
      }
      return Module.kestovan;
    },

    wakeAudio: function () {
      try {
        if (!kestovanWeb.audio) kestovanWeb.audio = new AudioContext();
        if (kestovanWeb.audio.state === 'suspended') kestovanWeb.audio.resume();
      } catch (error) {
        kestovanWeb.audio = null;  // no sound here: the bell stays silent
      }
    },

    onKeyDown: function (event) {
      kestovanWeb.wakeAudio();
      const flags = kestovanWeb.flags;
      const held = (event.shiftKey ? flags.shift : 0) | (event.ctrlKey ? flags.ctrl : 0) |
                   (event.altKey ? flags.alt : 0) | (event.metaKey ? flags.meta : 0) |
                   (event.getModifierState('AltGraph') ? flags.altGraph : 0) |
                   (event.getModifierState('NumLock') ? flags.numLock : 0) | (event.repeat ? flags.repeat : 0);
      const stack = stackSave();
      const handling = _kestovan_web_key_down(allocateUTF8OnStack(event.code), allocateUTF8OnStack(event.key), held);
      stackRestore(stack);
      if (handling === kestovanWeb.handling.leaveToTheBrowser) return;
      event.preventDefault();
      if (handling === kestovanWeb.handling.keepAndToggleFullScreen && Module.toggleFullScreen) {
        Module.toggleFullScreen();
      }
    },
  },

  kestovan_web_listen__deps: ['$kestovanWeb', 'kestovan_web_key_down', 'kestovan_web_press_named',
                              'kestovan_web_pad_pressed'],
  kestovan_web_listen: function () {
    kestovanWeb.record();
    Module.kestovanPress = function (name) {
      const stack = stackSave();
      const known = _kestovan_web_press_named(allocateUTF8OnStack(name));
      stackRestore(stack);
      return known === 1;
    };
    Module.kestovanPadPressed = function (button) {
      const index = kestovanWeb.padButtons.indexOf(button);
      return index < 0 ? '' : String.fromCharCode(_kestovan_web_pad_pressed(index));
    };
    kestovanWeb.listeners = [['keydown', kestovanWeb.onKeyDown], ['pointerdown', kestovanWeb.wakeAudio]];
    kestovanWeb.listeners.forEach(function (entry) { document.addEventListener(entry[0], entry[1]); });
  },

  kestovan_web_stop__deps: ['$kestovanWeb'],
  kestovan_web_stop: function () {
    delete Module.kestovanPress;
    delete Module.kestovanPadPressed;
    kestovanWeb.listeners.forEach(function (entry) { document.removeEventListener(entry[0], entry[1]); });
    kestovanWeb.listeners = [];
  },

  kestovan_web_paint__deps: ['$kestovanWeb'],
  kestovan_web_paint: function (rgba, width, height, tick, blinkShown) {
    const canvas = Module.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (!kestovanWeb.context2d) kestovanWeb.context2d = canvas.getContext('2d');
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    kestovanWeb.context2d.putImageData(new ImageData(bytes, width, height), 0, 0);

    const record = kestovanWeb.record();
    const now = performance.now();
    if (record.firstPicture_ms === null) record.firstPicture_ms = now;
    record.paints.push({tick: tick, blink: blinkShown ? 'shown' : 'hidden', at_ms: now});
    if (record.paints.length > kestovanWeb.keptPaints) record.paints.shift();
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

  kestovan_web_set_bell__deps: ['$kestovanWeb'],
  kestovan_web_set_bell: function (samples, count, samplesPerSecond) {
    kestovanWeb.beep = HEAPF32.slice(samples >> 2, (samples >> 2) + count);
    kestovanWeb.beepRate = samplesPerSecond;
  },

  // A beep that still sounds fades out as the new one starts.
  kestovan_web_ring__deps: ['$kestovanWeb'],
  kestovan_web_ring: function () {
    const audio = kestovanWeb.audio;
    if (!audio || audio.state !== 'running' || !kestovanWeb.beep) return;
    const fade_s = 0.004;
    if (kestovanWeb.sounding) {
      kestovanWeb.sounding.gain.gain.setTargetAtTime(0, audio.currentTime, fade_s / 3);
      kestovanWeb.sounding.source.stop(audio.currentTime + fade_s);
    }
    const buffer = audio.createBuffer(1, kestovanWeb.beep.length, kestovanWeb.beepRate);
    buffer.copyToChannel(kestovanWeb.beep, 0);
    const source = audio.createBufferSource();
    const gain = audio.createGain();
    source.buffer = buffer;
    source.connect(gain).connect(audio.destination);
    source.start();
    kestovanWeb.sounding = {source: source, gain: gain};
    kestovanWeb.record().bells += 1;
  },

  // The text of a file beside the page, read with fetch while the program
  // sleeps. Only the page's own site is asked, and the file is a key file:
  // a few kilobytes, never megabytes.
  kestovan_web_fetch_text__deps: ['malloc'],
  kestovan_web_fetch_text: function (name, fetched) {
    const largest = 1 << 20;
    const file = UTF8ToString(name);
    const read = function () {
      const address = new URL(file, document.baseURI);
      if (address.origin !== location.origin) throw new Error('it is not on this page\'s site');
      return fetch(address).then(function (response) {
        if (!response.ok) throw new Error(('the server answered ' + response.status + ' ' + response.statusText).trim());
        return response.text();
      }).then(function (text) {
        if (text.length > largest) throw new Error('it is larger than a key file can be');
        return {ok: 1, text: text};
      });
    };
    return Asyncify.handleAsync(function () {
      return Promise.resolve().then(read).catch(function (error) {
        return {ok: 0, text: 'cannot read ' + file + ': ' + error.message};
      }).then(function (result) {
        HEAP32[fetched >> 2] = result.ok;
        const size = lengthBytesUTF8(result.text) + 1;
        const buffer = _malloc(size);
        stringToUTF8(result.text, buffer, size);
        return buffer;
      });
    });
  },

  kestovan_web_ended__deps: ['$kestovanWeb'],
  kestovan_web_ended: function (ending, reason) {
    const how = ['game-over', 'error-stop', 'cannot-start', 'failure'][ending];
    const record = kestovanWeb.record();
    record.ended = {how: how, reason: UTF8ToString(reason)};
    if (Module.onKestovanEnded) Module.onKestovanEnded(how, record.ended.reason);
  },
});

// The on-screen keys of a touch screen: beside the picture, never over it,
// the few keys that matter for what the game waits for. Shown where the
// primary pointer is coarse, or from the first touch on; a desktop with a
// mouse never sees them. Each is a button whose data-key holds the key
// file's name of the key it presses, pressed through Module.kestovanPress
// as a typed key is; a tap on the picture goes on where any key would.
//
// Quit asks first, as a stray tap is easy; the gamepad's Back asks the same
// (askToQuit). pressFocused presses the focused on-screen key for the
// gamepad's south button.
var KestovanTouchKeys = (function () {
  'use strict';
  const panel = document.getElementById('touch-keys');
  const canvas = Module.canvas;

  // What each wait offers: [key name, label, spoken label where the label is
  // a sign].
  const offered = {
    'any-key': [['Space', 'Continue']],
    'menu': [['1', '1 Instructions'], ['2', '2 Play']],
    'battlefield': [['F1', 'Fire'], ['Esc', 'Quit']],
    'number': [['7', '7'], ['8', '8'], ['9', '9'], ['4', '4'], ['5', '5'], ['6', '6'], ['1', '1'], ['2', '2'],
               ['3', '3'], ['-', '-', 'Minus'], ['0', '0'], ['.', '.', 'Point'], ['Backspace', 'Backspace'],
               ['Enter', 'Enter']],
  };

  let wait = null;
  let asking = false;
  let ended = false;
  let touching = window.matchMedia('(pointer: coarse)').matches;

  function press(name) {
    if (Module.kestovanPress) Module.kestovanPress(name);
  }

  function key(name, label, spoken, action) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    if (name) button.dataset.key = name;
    if (spoken) button.setAttribute('aria-label', spoken);
    button.kestovanAction = action;
    // A click that a key made (Space or Enter on the focused button) is left
    // alone: the key itself has already gone to the game.
    button.addEventListener('click', function (event) { if (event.detail !== 0) action(); });
    return button;
  }

  function keyFor(entry) {
    const [name, label, spoken] = entry;
    if (name === 'Esc') return key(name, label, spoken, function () { askToQuit(); });
    return key(name, label, spoken, function () { press(name); });
  }

  function question() {
    const words = document.createElement('p');
    words.textContent = 'Quit the game?';
    const yes = key('Esc', 'Yes, quit', null, function () {
      asking = false;
      press('Esc');
      render();
    });
    const no = key(null, 'No, play on', null, function () {
      asking = false;
      render();
    });
    return [words, yes, no];
  }

  function render() {
    const shown = !ended && (touching || asking);
    panel.hidden = !shown;
    document.body.classList.toggle('touching', shown);
    panel.dataset.wait = asking ? 'quit' : (wait || '');
    if (!shown) {
      panel.replaceChildren();
      return;
    }
    panel.replaceChildren(...(asking ? question() : (offered[wait] || []).map(keyFor)));
  }

  // Asks before Esc on the battlefield, where Esc quits; elsewhere Esc is
  // one more key and goes at once. Answers the question's first button.
  function askToQuit() {
    if (wait !== 'battlefield') {
      press('Esc');
      return null;
    }
    asking = true;
    render();
    return panel.querySelector('button');
  }

  function pressFocused() {
    const focused = document.activeElement;
    if (!panel.contains(focused) || !focused.kestovanAction) return false;
    focused.kestovanAction();
    return true;
  }

  function startTouching() {
    if (touching) return;
    touching = true;
    render();
  }

  document.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'touch') startTouching();
  }, true);
  canvas.addEventListener('click', function () {
    if (touching && wait === 'any-key') press('Space');
  });

  const tellEnded = Module.onKestovanEnded;
  Module.onKestovanEnded = function (how, reason, summary, keyFile) {
    ended = true;
    render();
    tellEnded(how, reason, summary, keyFile);
  };
  Module.onKestovanWaiting = function (newWait) {
    wait = newWait;
    asking = false;
    render();
  };
  render();

  return {askToQuit: askToQuit, pressFocused: pressFocused, panel: panel,
          waiting: function () { return asking ? 'quit' : wait; }};
})();

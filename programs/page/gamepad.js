// Gamepads in the page (the Gamepad API's standard mapping): each press of
// a button the game uses goes to Module.kestovanPadPressed, which presses
// the keys it means there as the window's gamepad does. The page adds its
// own: the south button presses the focused key of the page (KestovanKeys),
// Back on the battlefield asks before it quits, as the on-screen Quit does,
// the d-pad's choice on the menu is shown, and at the page's ending the pad
// chooses among what the ending offers.
//
// The pads are read at each animation frame while one is connected, and not
// at all otherwise. A pad plugged in with a button held presses nothing
// until the button is let go and pressed again; one unplugged presses
// nothing more.
var KestovanGamepad = (function () {
  'use strict';
  // The standard mapping's buttons the game uses, by their index.
  const buttons = {0: 'south', 1: 'east', 8: 'back', 9: 'start', 12: 'up', 13: 'down', 14: 'left', 15: 'right'};
  const arrows = ['up', 'down', 'left', 'right'];
  const held = new Map();  // a pad's index -> the names of its buttons held
  let polling = false;

  function standardPads() {
    const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
    return pads.filter(function (pad) { return pad && pad.connected !== false && pad.mapping === 'standard'; });
  }

  // While the page asks (the quit question) or holds the game paused: the
  // south button presses the focused button, the arrows move between the
  // buttons, East and Back press the last one (no, play on).
  function answer(button) {
    const choices = Array.from(KestovanKeys.panel.querySelectorAll('button'));
    if (button === 'south') {
      KestovanKeys.pressFocused();
    } else if (arrows.includes(button)) {
      moveFocus(choices, button);
    } else if (button === 'east' || button === 'back') {
      choices.at(-1).kestovanAction();
    }
  }

  // At the ending: the arrows move between what it offers, the south button
  // presses the focused one.
  function chooseInEnding(button) {
    const choices = KestovanEnding.choices();
    if (button === 'south' && choices.includes(document.activeElement)) {
      document.activeElement.click();
    } else if (arrows.includes(button)) {
      moveFocus(choices, button);
    }
  }

  // Up and left focus the choice before the focused one, down and right the
  // one after, either way round.
  function moveFocus(choices, button) {
    const at = choices.indexOf(document.activeElement);
    const step = button === 'up' || button === 'left' ? -1 : 1;
    choices[(Math.max(at, 0) + step + choices.length) % choices.length].focus();
  }

  function pressed(button) {
    if (KestovanEnding.shown()) {
      chooseInEnding(button);
      return;
    }
    if (!Module.kestovanPadPressed) return;
    KestovanKeys.usePad();
    const wait = KestovanKeys.waiting();
    if (wait === 'quit' || wait === 'paused') {
      answer(button);
    } else if (button === 'south' && KestovanKeys.pressFocused()) {
      // the focused key did it
    } else if (button === 'back' && wait === 'battlefield') {
      KestovanKeys.askToQuit().focus();
    } else {
      const choice = Module.kestovanPadPressed(button);
      if (wait === 'menu' && arrows.includes(button)) KestovanKeys.choose(choice);
    }
  }

  function poll() {
    const seen = new Set();
    for (const pad of standardPads()) {
      seen.add(pad.index);
      const before = held.get(pad.index);
      const now = new Set();
      for (const [index, name] of Object.entries(buttons)) {
        if (pad.buttons[index] && pad.buttons[index].pressed) now.add(name);
      }
      if (before) now.forEach(function (name) { if (!before.has(name)) pressed(name); });
      held.set(pad.index, now);
    }
    for (const index of Array.from(held.keys())) {
      if (!seen.has(index)) held.delete(index);
    }
    polling = held.size > 0;
    if (polling) requestAnimationFrame(poll);
  }

  function start() {
    if (polling) return;
    polling = true;
    requestAnimationFrame(poll);
  }

  window.addEventListener('gamepadconnected', start);
  start();
  return {buttons: buttons};
})();

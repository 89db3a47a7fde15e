// The keys the page offers for what the game waits for (Module.onKestovanWaiting),
// each pressing the key a key file names so through Module.kestovanPress, as
// a typed key is: on a touch screen, large on-screen keys in the controls'
// room (shown where the primary pointer is coarse, or from the first touch
// on; a desktop with a mouse never sees them); on a desktop, the keyboard's
// keys for the wait in the footer's hints, a click on one pressing it. A
// click or a tap on the picture goes on where Continue does.
//
// The page can hold a game being played: its clock stands still and it takes
// no key, as while the page is hidden, and the game never learns of it, so
// that its recording replays as if it never happened. It holds it while it
// asks "Quit the game?" (the on-screen Quit, the gamepad's Back: a stray tap
// is easy), while the player has paused it (the battlefield's Pause, or the
// keyboard's Pause key), and for whatever else asks (hold(reason, held): the
// Watch list while it is open).
//
// pressFocused presses the focused key for the gamepad's south button, and
// choose(choice) shows the menu's choice of the gamepad's d-pad.
var KestovanKeys = (function () {
  'use strict';
  const panel = document.getElementById('touch-keys');
  const hints = document.getElementById('hints');
  const canvas = Module.canvas;

  // The on-screen keys of each wait: [key name, label, spoken label where the
  // label is a sign]. Pause and Quit are the page's own.
  const onScreen = {
    'any-key': [['Space', 'Continue']],
    'menu': [['1', '1 Instructions'], ['2', '2 Play']],
    'battlefield': [['F1', 'Fire'], ['Pause', 'Pause'], ['Esc', 'Quit']],
    'number': [['7', '7'], ['8', '8'], ['9', '9'], ['4', '4'], ['5', '5'], ['6', '6'], ['1', '1'], ['2', '2'],
               ['3', '3'], ['-', '-', 'Minus'], ['0', '0'], ['.', '.', 'Point'], ['Backspace', 'Backspace'],
               ['Enter', 'Enter']],
    'timed-pause': [],
    'esc-only': [['Esc', 'Stop']],
  };

  // The keyboard's keys of each wait, as the footer tells them: [key name,
  // or null where the hint is no one key, the keys' words, what they do].
  const keyboard = {
    'any-key': [['Space', 'any key', 'continue']],
    'menu': [['1', '1', 'instructions'], ['2', '2', 'play']],
    'battlefield': [['F1', 'F1', 'fire'], ['Esc', 'Esc', 'quit'], ['Pause', 'Pause', 'pause']],
    'number': [[null, '0-9', 'the number'], ['Backspace', 'Backspace', 'erase'], ['Enter', 'Enter', 'enter it']],
    'timed-pause': [],
    'esc-only': [['Esc', 'Esc', 'stop the melting']],
    'paused': [['Pause', 'Pause', 'play on']],
    'watching': [[null, 'Space', 'pause or go on']],
  };

  let wait = null;
  let asking = false;
  let paused = false;
  let ended = false;
  let touching = window.matchMedia('(pointer: coarse)').matches;
  let padInUse = false;
  let chosen = null;  // the d-pad's choice on the menu
  const holds = new Set();
  let held = false;

  const watching = () => KestovanWatch.watching();

  function press(name) {
    if (Module.kestovanPress) Module.kestovanPress(name);
  }

  function hold(reason, holding) {
    if (holding) {
      holds.add(reason);
    } else {
      holds.delete(reason);
    }
    const holdNow = holds.size > 0 && !ended && !watching();
    if (holdNow === held || !Module.kestovanControls) return;
    held = holdNow;
    Module.kestovanControls.setPaused(held);
  }

  function button(name, label, spoken, action) {
    const made = document.createElement('button');
    made.type = 'button';
    made.textContent = label;
    if (name) made.dataset.key = name;
    if (spoken) made.setAttribute('aria-label', spoken);
    made.kestovanAction = action;
    // A click that a key made (Space or Enter on the focused button) is left
    // alone: the key itself has already gone to the game.
    made.addEventListener('click', function (event) { if (event.detail !== 0 || held) action(); });
    return made;
  }

  function actionFor(name) {
    if (name === 'Pause') return togglePause;
    if (name === 'Esc' && wait === 'battlefield') return askToQuit;
    return function () { press(name); };
  }

  function words(text) {
    const paragraph = document.createElement('p');
    paragraph.textContent = text;
    return paragraph;
  }

  function question() {
    return [words('Quit the game?'), button('Esc', 'Yes, quit', null, function () { answer(true); }),
            button(null, 'No, play on', null, function () { answer(false); })];
  }

  function pausedWords() {
    return [words('The game is paused.'), button(null, 'Play on', null, resume)];
  }

  function shownWait() {
    if (ended || watching()) return null;
    if (asking) return 'quit';
    if (paused) return 'paused';
    return wait;
  }

  function panelKeys(shown) {
    if (shown === 'quit') return question();
    if (shown === 'paused') return pausedWords();
    if (!touching || !onScreen[shown]) return [];
    return onScreen[shown].map(function ([name, label, spoken]) { return button(name, label, spoken, actionFor(name)); });
  }

  function hint([name, keyWords, doing]) {
    const kbd = document.createElement('kbd');
    kbd.textContent = keyWords;
    const parts = [kbd, ` ${doing}`];
    if (!name) {
      const span = document.createElement('span');
      span.append(...parts);
      return span;
    }
    const made = button(name, '', null, actionFor(name));
    made.replaceChildren(...parts);
    return made;
  }

  function hintsFor(shown) {
    if (watching() && !ended) return keyboard.watching.map(hint);
    return (keyboard[shown] || []).map(hint);
  }

  function markChoice() {
    for (const key of document.querySelectorAll('#touch-keys button, #hints button')) {
      const isChosen = padInUse && shownWait() === 'menu' && key.dataset.key === chosen;
      key.classList.toggle('chosen', isChosen);
      if (isChosen) {
        key.setAttribute('aria-current', 'true');
      } else {
        key.removeAttribute('aria-current');
      }
    }
  }

  function render() {
    document.body.classList.toggle('touching', touching);
    const shown = shownWait();
    panel.dataset.wait = shown || '';
    const keys = panelKeys(shown);
    panel.replaceChildren(...keys);
    panel.hidden = keys.length === 0;
    hints.replaceChildren(...hintsFor(shown));
    markChoice();
  }

  function answer(quit) {
    asking = false;
    hold('question', false);
    if (quit) press('Esc');
    render();
    if (!quit) canvas.focus();
  }

  // Asks before Esc on the battlefield, where Esc quits; elsewhere Esc is
  // one more key and goes at once. Answers the question's first button.
  function askToQuit() {
    if (wait !== 'battlefield' || ended) {
      press('Esc');
      return null;
    }
    asking = true;
    hold('question', true);
    render();
    return panel.querySelector('button');
  }

  function pause() {
    if (wait !== 'battlefield' || ended || watching()) return;
    paused = true;
    hold('pause', true);
    render();
    panel.querySelector('button').focus();
  }

  function resume() {
    paused = false;
    hold('pause', false);
    render();
    canvas.focus();
  }

  function togglePause() {
    if (paused) {
      resume();
    } else {
      pause();
    }
  }

  function pressFocused() {
    const focused = document.activeElement;
    if (!(panel.contains(focused) || hints.contains(focused)) || !focused.kestovanAction) return false;
    focused.kestovanAction();
    return true;
  }

  // The gamepad pressed a button: from now on the d-pad's choice is shown.
  function usePad() {
    if (padInUse) return;
    padInUse = true;
    markChoice();
  }

  // The d-pad moved the menu's choice to `choice` ('1' or '2'): it is shown
  // and focused, so that a screen reader says it too.
  function choose(choice) {
    chosen = choice;
    markChoice();
    const key = document.querySelector(`${touching ? '#touch-keys' : '#hints'} button[data-key="${choice}"]`);
    if (key) key.focus();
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
    if (shownWait() === 'any-key') press('Space');
  });
  document.addEventListener('keydown', function (event) {
    if (event.code === 'Pause' && !event.ctrlKey) togglePause();
  });

  const tellEnded = Module.onKestovanEnded;
  Module.onKestovanEnded = function (how, reason, summary, keyFile) {
    ended = true;
    asking = false;
    paused = false;
    render();
    tellEnded(how, reason, summary, keyFile);
  };
  // A watched game watched again waits anew.
  Module.onKestovanWaiting = function (newWait) {
    wait = newWait;
    ended = false;
    if (wait === 'menu') chosen = '1';
    asking = false;
    paused = false;
    hold('question', false);
    hold('pause', false);
    render();
  };
  render();

  return {askToQuit, pressFocused, usePad, choose, hold, render, panel,
          waiting: function () { return shownWait(); }};
})();

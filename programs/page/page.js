// The page around the game: the picture's canvas, full screen, what the
// page's address asks for (start=HH:MM:SS.cc, the time of day at the start;
// play=FILE, a key file beside the page), and what the page says when the
// program ends. kestovan.js, loaded after this, runs the program with this
// Module.
var Module = (function () {
  'use strict';
  const canvas = document.getElementById('picture');
  const screen = document.getElementById('screen');
  const ending = document.getElementById('ending');
  const endingMessage = document.getElementById('ending-message');
  const playAgain = document.getElementById('play-again');
  const fullScreenButton = document.getElementById('full-screen');

  const parameters = new URLSearchParams(location.search);
  const programArguments = [];
  if (parameters.has('start')) programArguments.push('--start', parameters.get('start'));
  if (parameters.has('play')) programArguments.push('--play', parameters.get('play'));

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (screen.requestFullscreen) {
      screen.requestFullscreen().catch(function () {});
    }
    canvas.focus();
  }

  const messages = {
    'game-over': 'The game is over.',
    'error-stop': 'The game stopped after an error.',
    'cannot-start': 'The game cannot start: ',
    'failure': 'The game stopped: ',
  };
  let ended = false;

  // Once, for whichever ending comes first.
  function showEnding(how, reason) {
    if (ended) return;
    ended = true;
    endingMessage.textContent = messages[how] + (reason || '');
    // What the address asked for is what could not be done: start afresh.
    playAgain.onclick = how === 'cannot-start' ? function () { location.href = location.pathname; }
                                               : function () { location.reload(); };
    ending.hidden = false;
    playAgain.focus();
  }

  // A fault of the program's that nothing caught.
  window.addEventListener('error', function (event) { showEnding('failure', event.message); });
  window.addEventListener('unhandledrejection', function (event) { showEnding('failure', String(event.reason)); });
  fullScreenButton.addEventListener('click', toggleFullScreen);
  screen.addEventListener('click', function () { if (!ended) canvas.focus(); });
  canvas.focus();

  return {
    canvas: canvas,
    arguments: programArguments,
    toggleFullScreen: toggleFullScreen,
    onKestovanEnded: showEnding,
    onAbort: function (what) { showEnding('failure', String(what)); },
  };
})();

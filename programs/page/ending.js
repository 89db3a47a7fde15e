// What the page shows in the controls' place when the program ends, the
// game's last picture left in sight: what happened, in words, and what can
// be done next. A game played or watched to its end can be shared
// by a link that carries its key file, saved as a key file, watched again,
// and a game of one's own played; a game that could not start offers only
// the last.
//
// The ending carries data-outcome (won, lost, quit or error) and, after a game,
// data-summary: the summary line kestovan-replay prints for its key file.
var KestovanEnding = (function () {
  'use strict';
  const box = document.getElementById('ending');
  const message = document.getElementById('ending-message');
  const share = document.getElementById('share');
  const save = document.getElementById('save');
  const watchAgain = document.getElementById('watch-again');
  const play = document.getElementById('play');
  const linkRow = document.getElementById('share-link-row');
  const linkField = document.getElementById('share-link');
  const said = document.getElementById('share-said');

  const outcomeWords = {
    won: 'The game is won: the red castle is down and no tank is left.',
    lost: 'The game is lost: the blue castle has fallen.',
    quit: 'The game was quit.',
    error: 'The game stopped after an error.',
  };

  function outcomeOf(how, summary) {
    if (how !== 'game-over') return 'error';
    const outcome = /^outcome=(\w+)/.exec(summary);
    return outcome && outcomeWords[outcome[1]] ? outcome[1] : 'error';
  }

  function twoDigits(number) {
    return String(number).padStart(2, '0');
  }

  // kestovan-YYYY-MM-DD-HH-MM-SS.keys, in local time.
  function keyFileName(at) {
    const fields = [at.getFullYear(), at.getMonth() + 1, at.getDate(), at.getHours(), at.getMinutes(),
                    at.getSeconds()];
    return `kestovan-${fields.map(twoDigits).join('-')}.keys`;
  }

  function copyLink(event) {
    event.preventDefault();
    const showField = () => {
      linkRow.hidden = false;
      linkField.value = share.href;
      linkField.focus();
      linkField.select();
      said.textContent = 'Copy the link from the field.';
    };
    if (!navigator.clipboard) {
      showField();
      return;
    }
    navigator.clipboard.writeText(share.href).then(() => {
      said.textContent = 'The link is copied.';
    }, showField);
  }

  function offerGame(keyFile, onWatchAgain) {
    const file = new Blob([keyFile], {type: 'text/plain'});
    save.href = URL.createObjectURL(file);
    save.download = keyFileName(new Date());
    save.hidden = false;
    watchAgain.onclick = onWatchAgain;
    watchAgain.hidden = false;
    KestovanKeyFiles.gameLink(keyFile).then((link) => {
      share.href = link;
      share.hidden = false;
    }, () => {
      said.textContent = 'This browser cannot make a link of the game.';
    });
  }

  // Shows the ending for the program's ending `how` (game-over, error-stop,
  // cannot-start or failure). After a game, `summary` is its summary line,
  // `keyFile` its key file's bytes and `onWatchAgain` what "Watch again"
  // does.
  function show(how, reason, summary, keyFile, onWatchAgain) {
    const outcome = outcomeOf(how, summary);
    box.dataset.outcome = outcome;
    if (summary) box.dataset.summary = summary;
    if (how === 'cannot-start') {
      message.textContent = `The game cannot start: ${reason}`;
    } else if (how === 'failure') {
      message.textContent = `The game stopped: ${reason}`;
    } else {
      message.textContent = outcomeWords[outcome];
    }
    if (summary && keyFile) offerGame(keyFile, onWatchAgain);
    // Play starts afresh, with nothing of what the address asked for.
    play.onclick = () => location.assign(location.pathname);
    box.hidden = false;
    play.focus();
  }

  function hide() {
    box.hidden = true;
  }

  share.addEventListener('click', copyLink);
  // A key held from the game's last wait into the ending repeats on the
  // button just focused: its repeats press nothing, or a held Enter or Space
  // would leave the ending for a new game before it was read.
  box.addEventListener('keydown', function (event) { if (event.repeat) event.preventDefault(); });
  // The links and buttons the ending offers now, in the page's order.
  function choices() {
    return Array.from(box.querySelectorAll('a, button')).filter((choice) => !choice.hidden);
  }

  return {show, hide, choices, shown: () => !box.hidden};
})();

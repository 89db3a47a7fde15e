// Watching recorded games: the Watch list of the games that come with the
// page, and the controls of a game being watched: pause and resume (also
// Space), the speeds 1x, 2x, 4x and 8x, restart, and a position slider by
// tick. A new position plays the game from its start up to that tick without
// waiting, and the watching goes on from there. Once the game watched has
// ended, the ending takes the controls' place until it is watched again.
var KestovanWatch = (function () {
  'use strict';
  const bar = document.getElementById('watch-bar');
  const pause = document.getElementById('watch-pause');
  const restart = document.getElementById('watch-restart');
  const position = document.getElementById('watch-position');
  const shownTick = document.getElementById('watch-tick');
  const speeds = Array.from(bar.querySelectorAll('[data-speed]'));
  const list = document.getElementById('watch-list');
  const openList = document.getElementById('watch-list-open');
  const controls = () => Module.kestovanControls;
  let watching = false;
  let paused = false;
  let sliding = false;

  function setPaused(pausedNow) {
    paused = pausedNow;
    pause.textContent = paused ? 'Resume' : 'Pause';
    pause.setAttribute('aria-pressed', String(paused));
    controls().setPaused(paused);
  }

  function setSpeed(button) {
    for (const other of speeds) other.setAttribute('aria-pressed', String(other === button));
    controls().setSpeed(Number(button.dataset.speed));
  }

  function watchFrom(tick) {
    KestovanEnding.hide();
    bar.hidden = false;
    controls().watchFrom(tick);
  }

  function showTick(tick) {
    if (tick > Number(position.max)) position.max = tick;
    if (!sliding) position.value = tick;
    shownTick.textContent = `tick ${tick}`;
  }

  function onKeyDown(event) {
    if (event.code !== 'Space' || event.ctrlKey || event.altKey || event.metaKey || list.open) return;
    event.preventDefault();
    setPaused(!paused);
  }

  // Shows the bar for a game whose last key enters at `lastKeyTick`, worked
  // through what `controls` gives: the device's setPaused, setSpeed and
  // watchFrom.
  function start(lastKeyTick) {
    watching = true;
    position.max = Math.max(1, lastKeyTick);
    pause.addEventListener('click', () => setPaused(!paused));
    restart.addEventListener('click', () => watchFrom(0));
    for (const button of speeds) button.addEventListener('click', () => setSpeed(button));
    position.addEventListener('input', () => {
      sliding = true;
    });
    position.addEventListener('change', () => {
      sliding = false;
      watchFrom(Number(position.value));
    });
    document.addEventListener('keydown', onKeyDown);
    bar.hidden = false;
    KestovanKeys.render();
  }

  // The game watched has ended at `ticks`: the slider reaches no further,
  // and the ending shows in the bar's place.
  function ended(ticks) {
    position.max = Math.max(1, ticks);
    showTick(ticks);
    bar.hidden = true;
  }

  // The Watch list holds a game being played while it is open.
  openList.addEventListener('click', () => {
    KestovanKeys.hold('watch list', true);
    list.showModal();
  });
  list.addEventListener('close', () => {
    KestovanKeys.hold('watch list', false);
    Module.canvas.focus();
  });

  return {start, showTick, ended, restart: () => watchFrom(0), watching: () => watching};
})();

// The page around the game: the picture's canvas, the program that
// loading.js loads, full screen, what the page's address asks for
// (start=HH:MM:SS.cc, the time of day at the start; play=FILE, a key file
// beside the page to watch; #game=..., a shared game to watch), and what the
// page says when the program ends. kestovan.js, run after this, runs the
// program with this Module.
var Module = (function () {
  'use strict';
  const canvas = document.getElementById('picture');
  const screen = document.getElementById('screen');
  const loading = document.getElementById('loading');
  const fullScreenButton = document.getElementById('full-screen');

  const parameters = new URLSearchParams(location.search);
  const linkedGame = KestovanKeyFiles.linkedGame(location.hash);
  const programArguments = [];
  let readKeyFile = null;
  if (parameters.has('start')) programArguments.push('--start', parameters.get('start'));
  if (linkedGame !== null) {
    programArguments.push('--watch', 'the shared game');
    readKeyFile = () => KestovanKeyFiles.readLinkedGame(linkedGame);
  } else if (parameters.has('play')) {
    const name = parameters.get('play');
    programArguments.push('--watch', name);
    readKeyFile = () => KestovanKeyFiles.fetchKeyFile(name);
  }
  const watching = readKeyFile !== null;

  // The whole page, so that the on-screen keys and the controls stay beside
  // the picture.
  function toggleFullScreen() {
    const page = document.documentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (page.requestFullscreen) {
      page.requestFullscreen().catch(function () {});
    }
    canvas.focus();
  }

  let failed = false;

  // Once, for whichever fault comes first.
  function showFailure(reason) {
    if (failed) return;
    failed = true;
    loading.hidden = true;
    KestovanEnding.show('failure', reason);
  }

  // The program that loading.js fetched at once, instantiated.
  function loadProgram(imports, receiveInstance) {
    KestovanLoading.instantiate(imports).then(({instance, module}) => receiveInstance(instance, module))
        .catch((error) => showFailure(error.message));
    return {};
  }

  let painted = false;

  function onPainted(tick) {
    if (!painted) {
      painted = true;
      loading.hidden = true;
      // Kept for the next visit, offline too.
      KestovanLoading.keepForOffline();
    }
    if (watching) KestovanWatch.showTick(tick);
  }

  function onEnded(how, reason, summary, keyFile) {
    loading.hidden = true;  // a game that cannot start painted nothing
    const ticks = /ticks=(\d+)/.exec(summary);
    if (watching && ticks) KestovanWatch.ended(Number(ticks[1]));
    const watchAgain = watching ? KestovanWatch.restart
                                : () => KestovanKeyFiles.gameLink(keyFile).then((link) => location.assign(link));
    KestovanEnding.show(how, reason, summary, keyFile && keyFile.length > 0 ? keyFile : null, watchAgain);
  }

  // A fault of the program's that nothing caught.
  window.addEventListener('error', function (event) { showFailure(event.message); });
  window.addEventListener('unhandledrejection', function (event) { showFailure(String(event.reason)); });
  // Another #game= in the address is another game to watch.
  window.addEventListener('hashchange', function () { location.reload(); });
  fullScreenButton.addEventListener('click', toggleFullScreen);
  screen.addEventListener('click', function () { if (!KestovanEnding.shown()) canvas.focus(); });
  canvas.focus();

  return {
    canvas: canvas,
    arguments: programArguments,
    instantiateWasm: loadProgram,
    readKeyFile: readKeyFile,
    toggleFullScreen: toggleFullScreen,
    onKestovanPainted: onPainted,
    onKestovanWatching: KestovanWatch.start,
    onKestovanEnded: onEnded,
    onAbort: function (what) { showFailure(String(what)); },
  };
})();

// The page around the game: the picture's canvas, the loading of the game
// with its progress, full screen, what the page's address asks for
// (start=HH:MM:SS.cc, the time of day at the start; play=FILE, a key file
// beside the page to watch; #game=..., a shared game to watch), and what the
// page says when the program ends. kestovan.js, loaded after this, runs the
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

  function showProgress(loaded, total) {
    loading.textContent = total > 0 ? `Loading the game: ${Math.floor((100 * loaded) / total)} %`
                                    : `Loading the game: ${Math.round(loaded / 1024)} KB`;
  }

  // kestovan.wasm read with its progress shown, then compiled.
  function loadProgram(imports, receiveInstance) {
    fetch('kestovan.wasm').then(async (response) => {
      if (!response.ok) throw new Error(`the server answered ${response.status} ${response.statusText}`.trim());
      const total = Number(response.headers.get('Content-Length'));
      const reader = response.body.getReader();
      const chunks = [];
      let loaded = 0;
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        chunks.push(value);
        loaded += value.length;
        showProgress(loaded, total);
      }
      const {instance, module} = await WebAssembly.instantiate(await new Blob(chunks).arrayBuffer(), imports);
      receiveInstance(instance, module);
    }).catch((error) => showFailure(`cannot load kestovan.wasm: ${error.message}`));
    return {};
  }

  let painted = false;

  function onPainted(tick) {
    if (!painted) {
      painted = true;
      loading.hidden = true;
      // Kept for the next visit, offline too.
      if ('serviceWorker' in navigator) navigator.serviceWorker.register('service_worker.js').catch(() => {});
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

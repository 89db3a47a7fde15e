// The page's loading, which runs as the page's first bytes arrive: the
// page's scripts and the program (kestovan.js.gz and kestovan.wasm.gz, as
// write_page.cmake packs them) fetched at once, their progress shown, then
// unpacked (unless the host has done so on the way), the program compiled
// and the scripts run once the page is all there (the last thing they do is
// to tell the document 'kestovan-scripts-run', before the program starts).
//
// Whatever the page reads from its server is read here, whole or refused in
// words (`fetchWhole`): a server that stalls, closes a file early or hands
// another site's file. And once the game has shown its first picture, the
// service worker keeps the page for the next visit, offline too
// (`keepForOffline`).
var KestovanLoading = (function () {
  'use strict';
  // Nothing from the server for so long, and the file is given up.
  const stall_ms = 20000;
  const scriptsFile = 'kestovan.js.gz';
  const programFile = 'kestovan.wasm.gz';

  // Why the page's scripts could not be had, once that is said in the page's
  // status, which then tells no progress.
  let failure = null;
  function showFailure(why) {
    failure = why;
    document.getElementById('loading').textContent = `The game cannot load: ${why}`;
  }

  // `what` has `loaded` of its `total` bytes (0 when the server did not say).
  function showProgress(what, loaded, total) {
    const status = document.getElementById('loading');
    if (!status || failure) return;
    status.textContent = total > 0 ? `Loading ${what}: ${Math.floor((100 * loaded) / total)} %`
                                   : `Loading ${what}: ${Math.round(loaded / 1024)} KB`;
  }

  // The bytes of the file at `address` on the page's own site, whole, told
  // to `onProgress(loaded, total)` as they come. Refused with `fail(why)`
  // when the server answers no file, hands one from another site, announces
  // or sends more than `largest` bytes (then said as `tooLarge`), sends
  // nothing for stall_ms or closes the file early.
  async function fetchWhole(address, fail, {largest = Infinity, tooLarge = '', onProgress = () => {}} = {}) {
    const abort = new AbortController();
    let stalled = false;
    let timer = 0;
    const watch = () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        stalled = true;
        abort.abort();
      }, stall_ms);
    };
    const broken = (why) => fail(stalled ? `nothing came from the server for ${stall_ms / 1000} s` : why);
    watch();
    try {
      let response;
      try {
        response = await fetch(address, {signal: abort.signal});
      } catch (error) {
        throw broken('the server could not be reached');
      }
      if (new URL(response.url).origin !== location.origin) throw fail('it is not on this page\'s site');
      if (!response.ok) throw fail(`the server answered ${response.status} ${response.statusText}`.trim());
      const total = Number(response.headers.get('Content-Length')) || 0;
      if (total > largest) throw fail(tooLarge);
      const reader = response.body.getReader();
      const chunks = [];
      let loaded = 0;
      for (;;) {
        let read;
        try {
          read = await reader.read();
        } catch (error) {
          throw broken('the server closed it early');
        }
        if (read.done) break;
        watch();
        loaded += read.value.length;
        if (loaded > largest) throw fail(tooLarge);
        chunks.push(read.value);
        onProgress(loaded, total);
      }
      if (loaded < total) throw fail('the server closed it early');
      return new Uint8Array(await new Blob(chunks).arrayBuffer());
    } finally {
      clearTimeout(timer);
      abort.abort();
    }
  }

  // gzip's bytes unpacked; others, which a host unpacked on the way, as
  // they are.
  async function unpacked(bytes) {
    if (bytes[0] !== 0x1f || bytes[1] !== 0x8b) return bytes;
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // Both files' progress together, as the game's.
  const progress = {};
  function fetchPart(file) {
    const fail = (why) => new Error(`cannot load ${file}: ${why}`);
    const onProgress = (loaded, total) => {
      progress[file] = {loaded, total};
      const parts = Object.values(progress);
      const sum = (key) => parts.reduce((all, part) => all + part[key], 0);
      const known = parts.length === 2 && parts.every((part) => part.total > 0);
      showProgress('the game', sum('loaded'), known ? sum('total') : 0);
    };
    return fetchWhole(file, fail, {onProgress}).then(unpacked);
  }

  const program = fetchPart(programFile).then((bytes) => WebAssembly.compile(bytes));
  // Told when the scripts ask for it; no rejection goes unheard meanwhile.
  program.catch(() => {});

  const pageParsed = new Promise((resolve) => {
    if (document.readyState !== 'loading') resolve();
    else document.addEventListener('DOMContentLoaded', resolve);
  });

  function runScripts(bytes) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([bytes], {type: 'text/javascript'}));
      script.onload = resolve;
      script.onerror = () => reject(new Error(`cannot load ${scriptsFile}: its scripts do not run`));
      document.body.append(script);
    });
  }

  Promise.all([fetchPart(scriptsFile), pageParsed]).then(([bytes]) => runScripts(bytes))
      .catch((error) => pageParsed.then(() => showFailure(error.message)));

  // The program, compiled, instantiated with `imports`: {instance, module}.
  async function instantiate(imports) {
    const module = await program;
    return {instance: await WebAssembly.instantiate(module, imports), module};
  }

  // Registers the service worker, which keeps the page's files. A newer
  // page, once its whole set of files is kept, waits until a page that has
  // all its own files lets it take over, so that no page mixes two.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    const takeOverOnceInstalled = (worker) => {
      if (!worker) return;
      const takeOver = () => {
        if (worker.state === 'installed') worker.postMessage('take over');
      };
      worker.addEventListener('statechange', takeOver);
      takeOver();
    };
    navigator.serviceWorker.register('service_worker.js').then((registration) => {
      takeOverOnceInstalled(registration.waiting);
      takeOverOnceInstalled(registration.installing);
      registration.addEventListener('updatefound', () => takeOverOnceInstalled(registration.installing));
      // Whether the server has a newer page, at every visit.
      return registration.update();
    }).catch(() => {});
  }

  return {fetchWhole, showProgress, instantiate, keepForOffline};
})();

// The page as a finished web game in Debian's Chromium: a game played by
// keys shared by its link and saved as a key file, both replayed by
// kestovan-replay to the page's summary; the link watched while keys are
// pressed; a seek; a hidden page; the page offline, and a newer one served;
// its manifest and icons; what an idle menu costs beside a bare page
// (bare_blink.html); and every bad address.
//
//   node finished_page_test.mjs PAGE_FOLDER PAGE_COMPARE KESTOVAN_REPLAY
//
// Serves a copy of the page folder from a sub-folder of a server of its own
// on 127.0.0.1, which also serves the key files that are too large.
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {promisify} from 'node:util';
import zlib from 'node:zlib';

import {launch, serveWith} from './browser.mjs';

const [pageFolder, pageCompare, kestovanReplay] = process.argv.slice(2);
const run = promisify(execFile);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const mebibyte = 1 << 20;
const subFolder = '/games/kestovan/';
// A desktop's window, where the text screen's 720 x 400 pixels are shown whole.
const desktop = {width: 1280, height: 800};

let work;
let served;
let server;
let address;
let browser;
let page;
// What the server did with the large key files.
const largeFiles = {announcedBodyBytes: 0, streamedBytes: 0, streamClosed: false};

// Over 1 MiB announced by Content-Length, and no body sent at all.
function announceHuge(request, response) {
  response.writeHead(200, {'Content-Type': 'text/plain', 'Content-Length': String(300 * mebibyte)});
  response.flushHeaders();
}

// Key lines without end and without a length, until the page lets go.
function streamEndless(request, response) {
  response.writeHead(200, {'Content-Type': 'text/plain'});
  const chunk = Buffer.from('1 Space\n'.repeat(8192));
  const more = () => {
    while (!largeFiles.streamClosed && largeFiles.streamedBytes < 64 * mebibyte) {
      largeFiles.streamedBytes += chunk.length;
      if (!response.write(chunk)) return response.once('drain', more);
    }
    response.end();
  };
  response.on('close', () => { largeFiles.streamClosed = true; });
  more();
}

const pageFile = (name) => path.join(served, subFolder, name);

async function waitFor(condition, ...values) {
  await page.waitForFunction(condition, {timeout: 15000, polling: 20}, ...values);
}

async function open(where) {
  await page.goto(`${address}${where}`);
  await waitFor(() => window.Module && Module.kestovan && Module.kestovan.paints.length > 0);
}

async function press(...keys) {
  for (const key of keys) await page.keyboard.press(key);
}

const endingBox = () => page.evaluate(() => {
  const box = document.getElementById('ending');
  const shown = (id) => !document.getElementById(id).hidden;
  return {shown: !box.hidden, outcome: box.dataset.outcome, summary: box.dataset.summary,
          message: document.getElementById('ending-message').textContent, share: shown('share'), save: shown('save'),
          watchAgain: shown('watch-again'), play: shown('play')};
});

async function ended() {
  await waitFor(() => !document.getElementById('ending').hidden);
  return endingBox();
}

// The key file a share link carries, decoded here: base64url without
// padding, then raw inflate.
function decodeLink(link) {
  const encoded = /#game=([A-Za-z0-9_-]*)$/.exec(link);
  assert.ok(encoded, `no #game= in ${link}`);
  return zlib.inflateRawSync(Buffer.from(encoded[1], 'base64url')).toString('latin1');
}

async function replaySummary(keyFileText) {
  const file = path.join(work, 'replayed.keys');
  fs.writeFileSync(file, keyFileText, 'latin1');
  const {stdout} = await run(kestovanReplay, ['--keys', file]);
  return stdout.trim();
}

// kestovan-replay's reason for refusing a key file, without its own name.
async function replayRefusal(bytes) {
  const file = path.join(work, 'refused.keys');
  fs.writeFileSync(file, bytes);
  const failed = await run(kestovanReplay, ['--keys', file]).catch((failure) => failure);
  assert.equal(failed.code, 2, 'kestovan-replay refuses it');
  return failed.stderr.trim().replace(`kestovan-replay: ${file}`, '');
}

const shareLink = () => page.evaluate(() => document.getElementById('share').href);

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'kestovan-finished-page-'));
  served = path.join(work, 'site');
  fs.cpSync(pageFolder, path.join(served, subFolder), {recursive: true});
  fs.writeFileSync(pageFile('nul.keys'), Buffer.from('1 Space\n3 \0\n'));
  fs.writeFileSync(pageFile('bare.html'), fs.readFileSync(new URL('bare_blink.html', import.meta.url)));
  // A key file near the limit: 300 000 typed keys, and quite a few more bytes.
  fs.writeFileSync(pageFile('large.keys'),
                   `start 12:00:00.00\n1 Space\n3 2\n30 "${'a'.repeat(300000)}"\n#${'.'.repeat(mebibyte - 300100)}\n`);
  assert.ok(fs.statSync(pageFile('large.keys')).size <= mebibyte);
  ({server, address} = await serveWith(served, {[`${subFolder}huge.keys`]: announceHuge,
                                                [`${subFolder}endless.keys`]: streamEndless}));
  browser = await launch(path.join(work, 'profile'));
  page = await browser.newPage();
  await page.setViewport(desktop);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

let playedLink;
let playedSummary;

test('a game played by keys is recorded: its link and its key file replay to the summary the page shows',
     async () => {
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(error.message));
  await open(`${subFolder}index.html`);
  await press('Space');
  await waitFor(() => Module.kestovan.keys.length === 1);
  await press('Digit2');
  await waitFor(() => Module.canvas.width === 320);
  await press('F1', 'Digit4', 'Digit5', 'Enter', 'Digit5', 'Digit0', 'Enter');
  await sleep(1500);
  await press('Escape');
  const box = await ended();
  assert.equal(box.outcome, 'quit');
  assert.equal(box.message, 'The game was quit.');
  assert.match(box.summary, /^outcome=quit frames=\d+ ticks=\d+$/);
  assert.deepEqual([box.share, box.save, box.watchAgain, box.play], [true, true, true, true]);
  assert.deepEqual(errors, [], 'no error on the console');

  playedLink = await shareLink();
  assert.ok(playedLink.startsWith(`${address}${subFolder}index.html#game=`), playedLink);
  const linked = decodeLink(playedLink);
  assert.match(linked, /^start \d\d:\d\d:\d\d\.\d\d\n/);
  assert.equal(await replaySummary(linked), box.summary);
  playedSummary = box.summary;

  const saved = await page.evaluate(async () => {
    const save = document.getElementById('save');
    return {name: save.download, text: await (await fetch(save.href)).text()};
  });
  assert.match(saved.name, /^kestovan-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.keys$/);
  assert.equal(saved.text, linked);
});

test('"Share this game" copies the link, or shows it in a field where the clipboard is refused', async () => {
  await browser.defaultBrowserContext().overridePermissions(address, ['clipboard-read', 'clipboard-sanitized-write']);
  await page.click('#share');
  await waitFor(() => document.getElementById('share-said').textContent !== '');
  const said = await page.evaluate(() => document.getElementById('share-said').textContent);
  if (said === 'The link is copied.') {
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), playedLink);
  } else {
    assert.equal(await page.evaluate(() => document.getElementById('share-link').value), playedLink);
  }
  await page.evaluate(() => { delete navigator.clipboard; Object.defineProperty(navigator, 'clipboard', {value: undefined}); });
  await page.click('#share');
  assert.deepEqual(await page.evaluate(() => ({shown: !document.getElementById('share-link-row').hidden,
                                               link: document.getElementById('share-link').value,
                                               selected: document.activeElement.id})),
                   {shown: true, link: playedLink, selected: 'share-link'});
});

test('the link opened in a fresh page plays the same game to the same summary, whatever keys are pressed',
     async () => {
  page = await browser.newPage();
  await page.goto('about:blank');
  await open(playedLink.slice(address.length));
  for (let i = 0; i < 6; ++i) {
    await press('F1', 'Escape', 'Digit1', 'Enter');
    await sleep(200);
  }
  const box = await ended();
  assert.equal(box.summary, playedSummary);
  assert.equal(box.outcome, 'quit');
  assert.equal(box.message, 'The game was quit.');
});

test('"Watch again" watches it from its start once more', async () => {
  const before = await page.evaluate(() => Module.kestovan.paints.length);
  await page.click('#watch-again');
  await waitFor((n) => Module.kestovan.paints.length > n && Module.kestovan.paints.at(-1).tick < 5, before);
  const box = await ended();
  assert.equal(box.summary, playedSummary);
});

test('watching: pause and resume by Space, the speeds, and a seek that shows the headless game\'s tick',
     async () => {
  await open(`${subFolder}index.html?play=games/castle-then-tank.keys`);
  assert.equal(await page.evaluate(() => document.getElementById('watch-bar').hidden), false);
  // On the battlefield, where every tick is painted.
  await waitFor(() => Module.kestovan.paints.at(-1).tick > 60);
  await press('Space');
  await sleep(300);
  const pausedAt = await page.evaluate(() => Module.kestovan.paints.at(-1).tick);
  await sleep(700);
  assert.equal(await page.evaluate(() => Module.kestovan.paints.at(-1).tick), pausedAt, 'paused');
  await press('Space');
  await page.click('[data-speed="8"]');
  const from = await page.evaluate(() => ({tick: Module.kestovan.paints.at(-1).tick, at_ms: performance.now()}));
  await sleep(1000);
  const to = await page.evaluate(() => ({tick: Module.kestovan.paints.at(-1).tick, at_ms: performance.now()}));
  const perSecond = (to.tick - from.tick) / ((to.at_ms - from.at_ms) / 1000);
  assert.ok(perSecond > 4 * 18.2, `${perSecond.toFixed(1)} ticks a second at 8x`);

  await page.click('#watch-pause');
  const seekTo = 150;
  const keysBefore = await page.evaluate(() => Module.kestovan.keys.length);
  const seek_ms = await page.evaluate(async (tick) => {
    const position = document.getElementById('watch-position');
    const started = performance.now();
    position.value = tick;
    position.dispatchEvent(new Event('change'));
    while (Module.kestovan.paints.at(-1).tick !== tick) await new Promise((resolve) => setTimeout(resolve, 1));
    return performance.now() - started;
  }, seekTo);
  assert.ok(seek_ms < 1000, `the seek took ${seek_ms.toFixed(0)} ms`);
  const picture = await page.evaluate((n) => {
    const canvas = Module.canvas;
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return {width: canvas.width, height: canvas.height, bytes: Array.from(bytes), paint: Module.kestovan.paints.at(-1),
            keys: Module.kestovan.keys.slice(n)};
  }, keysBefore);
  const inputs = path.join(work, 'inputs');
  const pixels = path.join(work, 'pixels');
  fs.writeFileSync(inputs, picture.keys.map((k) => `${k.tick} ${k.kind} ${k.character} ${k.scanCode}\n`).join(''));
  fs.writeFileSync(pixels, Buffer.from(picture.bytes));
  const start = /^start (\S+)/m.exec(fs.readFileSync(pageFile('games/castle-then-tank.keys'), 'latin1'))[1];
  const compared = await run(pageCompare, [start, inputs, String(seekTo), picture.paint.blink, String(picture.width),
                                           String(picture.height), pixels]).catch((failure) => failure);
  assert.equal(compared.code ?? 0, 0, `${compared.stdout}${compared.stderr}`);
  console.log(`# a seek to tick ${seekTo} showed its picture after ${seek_ms.toFixed(1)} ms`);
});

test('the slider stays where it is dragged while the game plays on, and goes there when let go; Restart starts ' +
     'from tick 0', async () => {
  await page.click('#watch-pause');
  await page.click('[data-speed="1"]');
  const slider = await (await page.$('#watch-position')).boundingBox();
  const middle = slider.y + slider.height / 2;
  await page.mouse.move(slider.x + slider.width / 2, middle);
  await page.mouse.down();
  let dragged;
  try {
    await page.mouse.move(slider.x + slider.width / 4, middle, {steps: 4});
    dragged = await page.evaluate(() => ({value: Number(document.getElementById('watch-position').value),
                                          tick: Module.kestovan.paints.at(-1).tick}));
    assert.ok(dragged.value < dragged.tick, `dragged to ${dragged.value} from ${dragged.tick}`);
    await waitFor((tick) => Module.kestovan.paints.at(-1).tick > tick + 10, dragged.tick);
    assert.equal(await page.evaluate(() => Number(document.getElementById('watch-position').value)), dragged.value,
                 'the pictures moved the slider while it was held');
  } finally {
    await page.mouse.up();
  }
  // Let go, the game goes back there, and the slider follows it again.
  await waitFor((tick) => Module.kestovan.paints.at(-1).tick < tick, dragged.tick);
  assert.ok(await page.evaluate(() => Module.kestovan.paints.at(-1).tick) >= dragged.value);
  await waitFor(() => Number(document.getElementById('watch-position').value) === Module.kestovan.paints.at(-1).tick);

  // Paused, so that its first tick is painted however busy the machine; the
  // pictures painted from the moment of the click on.
  await page.click('#watch-pause');
  await page.evaluate(() => document.addEventListener('click', () => {
    window.paintsAtRestart = Module.kestovan.paints.length;
  }, {capture: true, once: true}));
  await page.click('#watch-restart');
  await waitFor(() => Module.kestovan.paints.length > window.paintsAtRestart);
  assert.equal(await page.evaluate(() => Module.kestovan.paints[window.paintsAtRestart].tick), 0, 'the first picture');
});

test('while the page is hidden the game stands still, and it records and replays as if it never had', async () => {
  await open(`${subFolder}index.html`);
  await press('Space');
  await waitFor(() => Module.kestovan.keys.length === 1);
  await press('Digit2');
  await waitFor(() => Module.canvas.width === 320);
  await sleep(500);
  const setHidden = (hidden) => page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', {value, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await sleep(200);
  const hiddenAt = await page.evaluate(() => Module.kestovan.paints.at(-1).tick);
  await sleep(1500);
  assert.equal(await page.evaluate(() => Module.kestovan.paints.at(-1).tick), hiddenAt, 'the clock stood still');
  await setHidden(false);
  await sleep(1000);
  await press('Escape');
  await ended();
  const paints = await page.evaluate(() => Module.kestovan.paints.filter((p) => p.tick >= 60));
  const skipped = paints.slice(1).filter((p, i) => p.tick !== paints[i].tick + 1);
  assert.deepEqual(skipped, [], 'no tick skipped');
  const box = await endingBox();
  assert.equal(await replaySummary(decodeLink(await shareLink())), box.summary);
});

test('the page has a manifest with its icons, a favicon and a description', async () => {
  const head = await page.evaluate(() => ({
    manifest: document.querySelector('link[rel=manifest]').href,
    favicon: document.querySelector('link[rel=icon]').href,
    description: document.querySelector('meta[name=description]').content}));
  assert.ok(head.description.length > 20);
  const manifest = await (await fetch(head.manifest)).json();
  assert.equal(manifest.name, 'KESTOVAN');
  assert.equal(manifest.short_name, 'KESTOVAN');
  assert.ok(manifest.description.length > 20);
  assert.equal(new URL(manifest.start_url, head.manifest).href, `${address}${subFolder}`);
  assert.equal(manifest.display, 'standalone');
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  const pngSize = (bytes) => [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
  const icons = [...manifest.icons.map((icon) => ({...icon, src: new URL(icon.src, head.manifest).href})),
                 {src: head.favicon, sizes: '32x32'}];
  for (const icon of icons) {
    const bytes = Buffer.from(await (await fetch(icon.src)).arrayBuffer());
    assert.equal(bytes.toString('latin1', 1, 4), 'PNG', icon.src);
    assert.deepEqual(pngSize(bytes).map(String), icon.sizes.split('x'), icon.src);
  }
  assert.deepEqual(manifest.icons.map((icon) => [icon.sizes, icon.purpose ?? 'any']),
                   [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]);
});

test('once loaded, the page starts and plays offline; a newer page served replaces the old one and its files',
     async () => {
  await open(`${subFolder}index.html`);
  await waitFor(() => navigator.serviceWorker.controller !== null);
  await page.setOfflineMode(true);
  try {
    await open(`${subFolder}index.html?play=games/past-midnight.keys`);
    await page.click('[data-speed="8"]');
    const box = await ended();
    assert.equal(box.outcome, 'won', box.message);
    await open(`${subFolder}`);
    await press('Space');
    await waitFor(() => Module.kestovan.keys.length === 1);
  } finally {
    await page.setOfflineMode(false);
  }
  const cachesBefore = await page.evaluate(() => caches.keys());
  assert.equal(cachesBefore.length, 1);
  const worker = pageFile('service_worker.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'latin1').replace(/const version = '[^']*'/,
                                                                      'const version = \'a-newer-one\''));
  await open(`${subFolder}index.html`);
  await waitFor(() => caches.keys().then((names) => names.length === 1 && names[0].endsWith(' a-newer-one')));
});

// The goal, at most 1.3 times, is bench/web_figures.mjs's to measure; a shared
// machine's noise would make a test of it fail by chance. This one holds the
// page to what makes it cheap: it wakes only at the blinks, as the bare page
// does, not at every tick too; the ratio is told, and held far under the 2.8
// times of a page awake at every tick.
test('an idle menu wakes the browser only as often as a bare page blinking a 320 x 200 canvas', async () => {
  const measured_s = 8;
  const cost = async (where) => {
    const measured = await browser.newPage();
    await measured.evaluateOnNewDocument(() => {
      window.timersSet = 0;
      const setTimer = window.setTimeout;
      window.setTimeout = (...timer) => {
        window.timersSet += 1;
        return setTimer(...timer);
      };
    });
    await measured.goto(`${address}${where}`);
    if (where.includes('index.html')) {
      await measured.waitForFunction(() => window.Module && Module.kestovan && Module.kestovan.paints.length > 0);
      await measured.keyboard.press('Space');
    }
    await sleep(1500);
    const before = {spent_s: (await measured.metrics()).TaskDuration, timers: await measured.evaluate(() => timersSet)};
    await sleep(measured_s * 1000);
    const spent_s = (await measured.metrics()).TaskDuration - before.spent_s;
    const timers = (await measured.evaluate(() => timersSet)) - before.timers;
    await measured.close();
    return {spent_s, wakes: timers / measured_s};
  };
  await page.close();
  const game = await cost(`${subFolder}index.html`);
  // The VGA's blink: 16 of its 70 frames a second shown, 16 hidden.
  const bare = await cost(`${subFolder}bare.html?blink_ms=${(16 / 70) * 1000}`);
  page = await browser.newPage();
  await page.setViewport(desktop);
  const ratio = game.spent_s / bare.spent_s;
  console.log(`# idle menu: ${(game.spent_s * 1000).toFixed(1)} ms of tasks in ${measured_s} s, waking ` +
              `${game.wakes.toFixed(1)} times a second; the bare page ${(bare.spent_s * 1000).toFixed(1)} ms, ` +
              `${bare.wakes.toFixed(1)} times: ${ratio.toFixed(2)} times the cost`);
  assert.ok(Math.abs(game.wakes - bare.wakes) <= 0.5, `the menu wakes ${game.wakes} times a second`);
  assert.ok(ratio < 2.5, `the idle menu costs ${ratio.toFixed(2)} times the bare page`);
});

// The canvas's picture as the screen shows it, read back through an image of
// the page: at the centre of each of the canvas's pixels, which the page
// scales up, sharp.
async function shownOnScreen() {
  const box = await (await page.$('#picture')).boundingBox();
  const screenshot = await page.screenshot({encoding: 'base64', captureBeyondViewport: false});
  return page.evaluate(async (png, {x, y, width, height}) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const drawn = new OffscreenCanvas(image.width, image.height).getContext('2d');
    drawn.drawImage(image, 0, 0);
    const screen = drawn.getImageData(0, 0, image.width, image.height).data;
    const canvas = Module.canvas;
    // The canvas covers whole pixels of the screen: its box's edges rounded.
    const [left, top] = [Math.round(x), Math.round(y)];
    const [across, down] = [Math.round(x + width) - left, Math.round(y + height) - top];
    const shown = new Uint8Array(canvas.width * canvas.height * 4);
    for (let row = 0; row < canvas.height; ++row) {
      const sy = top + Math.floor(((row + 0.5) * down) / canvas.height);
      for (let column = 0; column < canvas.width; ++column) {
        const sx = left + Math.floor(((column + 0.5) * across) / canvas.width);
        shown.set(screen.subarray((sy * image.width + sx) * 4, (sy * image.width + sx) * 4 + 4),
                  (row * canvas.width + column) * 4);
      }
    }
    const held = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return {same: shown.every((byte, i) => byte === held[i]), paints: Module.kestovan.paints.length,
            blink: Module.kestovan.paints.at(-1).blink};
  }, screenshot, box);
}

// What makes the idle menu cheaper than the bare page: a blink puts the
// picture on the screen without a frame of the whole page, and the screen
// shows it, in both phases of the blink.
test('an idle menu\'s blinks reach the screen without a frame of the page', async () => {
  await open(`${subFolder}index.html`);
  await press('Space');
  await waitFor(() => Module.kestovan.waits.at(-1).wait === 'menu');
  await sleep(1000);
  const paintsBefore = await page.evaluate(() => Module.kestovan.paints.length);
  const trace = path.join(work, 'idle-menu.trace');
  await page.tracing.start({path: trace, categories: ['devtools.timeline']});
  await sleep(2000);
  await page.tracing.stop();
  const events = JSON.parse(fs.readFileSync(trace, 'utf8')).traceEvents;
  const count = (name) => events.filter((event) => event.name === name && event.ph === 'X').length;
  assert.ok(count('TimerFire') >= 6, `${count('TimerFire')} wakes in 2 s`);
  assert.ok((await page.evaluate(() => Module.kestovan.paints.length)) - paintsBefore >= 6, 'the menu blinks');
  assert.equal(count('PrePaint'), 0, 'frames of the page while the menu blinks');

  const seen = new Set();
  for (let tries = 0; tries < 40 && seen.size < 2; ++tries) {
    const before = await page.evaluate(() => Module.kestovan.paints.length);
    const shown = await shownOnScreen();
    if (shown.paints !== before) continue;  // a blink came meanwhile
    assert.ok(shown.same, `the screen shows the canvas's picture (blink ${shown.blink})`);
    seen.add(shown.blink);
    await sleep(100);
  }
  assert.deepEqual([...seen].sort(), ['hidden', 'shown']);
});

const refused = [
  ['play= of a key file with a NUL byte', 'index.html?play=nul.keys', async () =>
    `nul.keys${await replayRefusal(Buffer.from('1 Space\n3 \0\n'))}`],
  ['#game= of a key file with a NUL byte', `index.html#game=${zlib.deflateRawSync(Buffer.from('1 Space\n3 \0\n'))
                                                              .toString('base64url')}`,
   async () => `the shared game${await replayRefusal(Buffer.from('1 Space\n3 \0\n'))}`],
  ['play= of the program itself', 'index.html?play=kestovan.wasm.gz', async () =>
    `kestovan.wasm.gz${await replayRefusal(fs.readFileSync(path.join(pageFolder, 'kestovan.wasm.gz')).subarray(0, 64))}`],
  ['play= over 1 MiB by its length', 'index.html?play=huge.keys',
   async () => 'cannot read huge.keys: it is larger than a key file can be (1 MiB)'],
  ['play= over 1 MiB as it streams', 'index.html?play=endless.keys',
   async () => 'cannot read endless.keys: it is larger than a key file can be (1 MiB)'],
  ['an empty play=', 'index.html?play=', async () => 'play= names no key file'],
  ['a #game= that is no base64url', 'index.html#game=no*base64',
   async () => 'cannot read the shared game: its link is damaged (it is no base64url)'],
  ['a #game= one character over a multiple of four', 'index.html#game=AAAAA',
   async () => 'cannot read the shared game: its link is damaged (it is no base64url)'],
  ['a #game= that is no raw DEFLATE', `index.html#game=${Buffer.from('not deflated').toString('base64url')}`,
   async () => 'cannot read the shared game: its link is damaged (it is no raw DEFLATE)'],
];

for (const [what, where, reason] of refused) {
  test(`${what} is refused in one line, with a fresh game offered`, async () => {
    await page.goto('about:blank');
    await page.goto(`${address}${subFolder}${where}`);
    const box = await ended();
    assert.deepEqual(box, {shown: true, outcome: 'error',
                           message: `The game cannot start: ${await reason()}`, share: false, save: false,
                           watchAgain: false, play: true});
  });
}

test('the large key files were refused without reading them whole', () => {
  assert.equal(largeFiles.announcedBodyBytes, 0);
  assert.ok(largeFiles.streamClosed, 'the page let go of the stream');
  assert.ok(largeFiles.streamedBytes < 16 * mebibyte, `${largeFiles.streamedBytes} bytes streamed`);
});

test('a key file near the limit plays', async () => {
  await open(`${subFolder}index.html?play=large.keys`);
  await page.click('[data-speed="8"]');
  await waitFor(() => Module.kestovan.paints.at(-1).tick > 60);
  assert.equal(await page.evaluate(() => Module.kestovan.ended), null);
  assert.equal(await page.evaluate(() => Module.kestovan.keys.filter((k) => k.character === 97).length > 0), true);
});

// The error stop's key ends the program; held, it repeats on the ending's
// Play, focused by then.
for (const key of ['Enter', 'Space']) {
  test(`${key} held from the error stop into the ending stays at the ending`, async () => {
    await open(`${subFolder}index.html`);
    await press('Space');
    await waitFor(() => Module.kestovan.keys.length === 1);
    await press('Digit2');
    await waitFor(() => Module.canvas.width === 320);
    await press('F1');
    await page.keyboard.down('Control');
    await press('KeyC');
    await page.keyboard.up('Control');
    await waitFor(() => Module.kestovan.keys.length === 4);
    await page.keyboard.down(key);
    await ended();
    for (let repeat = 0; repeat < 5; repeat += 1) await page.keyboard.down(key);
    await page.keyboard.up(key);
    await sleep(500);
    const after = await page.evaluate(() => ({address: location.href, ended: Module.kestovan.ended?.how,
                                              focused: document.activeElement.id}));
    assert.deepEqual(after, {address: `${address}${subFolder}index.html`, ended: 'error-stop', focused: 'play'});
    assert.equal((await endingBox()).outcome, 'error');
  });
}

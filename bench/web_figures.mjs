// The web page's figures, each beside its goal and, where it has one, a
// reference measured in the same run: the sizes of what a first visit
// loads; the page on a slow phone (the processor 4 times slower, 400 kbit/s
// and 400 ms of latency), from web.sh's server and from a compressing one,
// beside a bare page with a canvas; the time to the first picture in headless
// Chromium; the pacing of the battlefield's pictures over 20 s (two games of
// 10 s, before a tank can reach the blue castle); what an idle menu costs
// beside a bare page doing the same job; the pixels a flight paints; a seek;
// and the length of the share links of the shipped games. Figures of several
// runs give their minimum, median and maximum.
//
//   node bench/web_figures.mjs [PAGE_FOLDER]   (default: build/programs/page/wasm/programs/page/page)
//
// Needs puppeteer-core installed in tests/programs/page (npm ci --prefix tests/programs/page).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {launch, open, serve, serveWith} from '../tests/programs/page/browser.mjs';

const builtFolder = process.argv[2] ?? 'build/programs/page/wasm/programs/page/page';
const loads = 15;
const runs = 5;
const pacedGames = [['12:00:00.00', 10], ['06:30:00.00', 10]];
const idleMenu_s = 10;
const ticksPerSecond = 1193182 / 65536;
// The VGA's blink: 16 of its 70 frames a second shown, 16 hidden.
const blink_ms = (16 / 70) * 1000;
const slowPhone = {cpuSlowdown: 4, network: {offline: false, latency: 400, downloadThroughput: 400000 / 8,
                                             uploadThroughput: 400000 / 8}};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
const spread = (values, shown) => `min ${shown(Math.min(...values))}, median ${shown(median(values))}, max ` +
                                  `${shown(Math.max(...values))}`;
const milliseconds = (ms) => `${ms.toFixed(0)} ms`;
const ratio = (value) => `${value.toFixed(2)}`;
const kilobytes = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;

// What a first visit loads, by a server that compresses nothing and by one
// that gzips text: the page, its scripts and the program (compressed by the
// build), and its manifest.
function sizes() {
  let raw = 0;
  let compressed = 0;
  for (const file of ['index.html', 'kestovan.js.gz', 'kestovan.wasm.gz', 'manifest.webmanifest']) {
    const bytes = fs.readFileSync(path.join(folder, file));
    const gzipped = file.endsWith('.gz') ? bytes.length : zlib.gzipSync(bytes).length;
    console.log(`${file.padEnd(20)} ${String(bytes.length).padStart(7)} bytes, ${String(gzipped).padStart(6)} ` +
                'from a compressing server');
    raw += bytes.length;
    compressed += gzipped;
  }
  console.log(`${'together'.padEnd(20)} ${String(raw).padStart(7)} bytes, ${String(compressed).padStart(6)} ` +
              'from a compressing server (goal: at most 150 KB from a server that compresses nothing)');
}

// One load of `where` on a fresh slow phone, with nothing kept from before:
// the first contentful paint, the first picture (whenever `pictured`
// answers it, since the navigation began) and the bytes received by then.
async function slowLoad(browser, where, pictured) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', slowPhone.network);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: slowPhone.cpuSlowdown});
  let bytes = 0;
  cdp.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
  await page.goto(where, {waitUntil: 'domcontentloaded'});
  await page.waitForFunction(pictured, {timeout: 60000, polling: 20});
  const travelled = bytes;
  const times = await page.evaluate(pictured);
  const painted = () => performance.getEntriesByName('first-contentful-paint')[0]?.startTime;
  await page.waitForFunction(painted, {timeout: 60000, polling: 20});
  const visible = await page.evaluate(painted);
  await context.close();
  return {visible, picture: times, bytes: travelled};
}

const gamePictured = () => window.Module && Module.kestovan && Module.kestovan.firstPicture_ms;
const barePictured = () => typeof firstPicture_ms !== 'undefined' && firstPicture_ms;

async function onASlowPhone(browser, readmeServer, compressingServer) {
  const game = [];
  const bare = [];
  const compressed = [];
  for (let run = 0; run < runs; ++run) {
    game.push(await slowLoad(browser, `${readmeServer}index.html?start=12:00:00.00`, gamePictured));
    bare.push(await slowLoad(browser, `${readmeServer}bare.html?blink_ms=100000`, barePictured));
    compressed.push(await slowLoad(browser, `${compressingServer}/index.html?start=12:00:00.00`, gamePictured));
  }
  const of = (loaded, figure) => loaded.map((load) => load[figure]);
  console.log(`a slow phone (the processor ${slowPhone.cpuSlowdown} times slower, 400 kbit/s, 400 ms of latency), ` +
              `${runs} fresh loads from web.sh's server:`);
  console.log(`  something visible after ${spread(of(game, 'visible'), milliseconds)} (goal: within 1 s); the bare ` +
              `page ${spread(of(bare, 'visible'), milliseconds)}`);
  console.log(`  the first picture after ${spread(of(game, 'picture'), milliseconds)} (goal: within 3 s); the bare ` +
              `page ${spread(of(bare, 'picture'), milliseconds)}: ` +
              `${ratio(median(of(game, 'picture')) / median(of(bare, 'picture')))} times`);
  console.log('  (the bare page: a 320 x 200 canvas that its own script paints, nothing else)');
  console.log(`  bytes received by the first picture: ${spread(of(game, 'bytes'), kilobytes)} from web.sh's ` +
              `server, which compresses nothing (goal: at most 150 KB); ${spread(of(compressed, 'bytes'), kilobytes)} ` +
              `from a server that gzips text, whose first picture came after ` +
              `${spread(of(compressed, 'picture'), milliseconds)}`);
  const worker = fs.readFileSync(path.join(folder, 'service_worker.js'), 'latin1');
  const kept = [...worker.matchAll(/^ {2}'([^']+)': '[0-9a-f]{64}',$/gm)].map((match) => match[1]);
  const keptBytes = kept.reduce((sum, file) => sum + fs.statSync(path.join(folder, file)).size, 0);
  console.log(`  then the service worker keeps the page's ${kept.length} files, ${kilobytes(keptBytes)}, for offline`);
}

async function firstPictures(browser, address) {
  const times = [];
  for (let load = 0; load < loads; ++load) {
    const page = await browser.newPage();
    await open(page, address, 'start=12:00:00.00');
    times.push(await page.evaluate(() => Module.kestovan.firstPicture_ms));
    await page.close();
  }
  console.log(`first picture after navigation, ${loads} loads: first ${milliseconds(times[0])}, then ` +
              `${spread(times.slice(1), milliseconds)} (goal: under 150 ms)`);
}

async function pacing(browser, address) {
  let pictures = 0;
  let seconds = 0;
  let skipped = 0;
  let longestGap_ms = 0;
  for (const [start, paced_s] of pacedGames) {
    const page = await browser.newPage();
    await open(page, address, `start=${start}`);
    await page.keyboard.press('Space');
    await page.keyboard.press('Digit2');
    await page.waitForFunction(() => Module.kestovan.keys.length === 2 && Module.canvas.width === 320);
    await sleep(1000);  // the battlefield drawn
    const from_ms = await page.evaluate(() => performance.now());
    await sleep(paced_s * 1000);
    const paints = (await page.evaluate(() => Module.kestovan.paints)).filter((p) => p.at_ms >= from_ms);
    for (let i = 1; i < paints.length; ++i) {
      skipped += Math.max(0, paints[i].tick - paints[i - 1].tick - 1);
      longestGap_ms = Math.max(longestGap_ms, paints[i].at_ms - paints[i - 1].at_ms);
    }
    pictures += paints.length - 1;
    seconds += (paints.at(-1).at_ms - paints[0].at_ms) / 1000;
    await page.close();
  }
  console.log(`pacing at the battlefield: ${pictures} pictures in ${seconds.toFixed(1)} s, ` +
              `${(pictures / seconds).toFixed(2)} a second (the timer: ${ticksPerSecond.toFixed(2)}), ` +
              `${skipped} ticks skipped, the longest gap ${longestGap_ms.toFixed(0)} ms`);
}

// A page at `where`, once `ready` holds in it and 3 s more have passed.
async function settled(browser, where, ready) {
  const page = await browser.newPage();
  await page.goto(where);
  await ready(page);
  await sleep(3000);
  return page;
}

// Seconds of tasks of each page's renderer over the same idleMenu_s, as the
// DevTools protocol counts them, so that whatever else the machine does
// meanwhile weighs on all alike. The pages are closed.
async function idleCosts(pages) {
  const tasks_s = async () => Promise.all(pages.map(async (page) => (await page.metrics()).TaskDuration));
  const before_s = await tasks_s();
  await sleep(idleMenu_s * 1000);
  const after_s = await tasks_s();
  await Promise.all(pages.map((page) => page.close()));
  return after_s.map((after, i) => after - before_s[i]);
}

const atTheMenu = async (page) => {
  await page.waitForFunction(() => window.Module && Module.kestovan && Module.kestovan.paints.length > 0);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => Module.kestovan.waits.at(-1)?.wait === 'menu');
};

// The idle menu against a bare page that does the same job: a desynchronized
// canvas of the text screen's size that puts as many pixels at each blink,
// at the blink's rate, measured over the same seconds in a browser of its
// own (a page beside another in one browser is hidden). Beside it, the older
// yardstick: a bare page blinking its whole 320 x 200 canvas, not
// desynchronized.
async function idleMenu(browser, referenceBrowser, address) {
  const honest = [];
  const older = [];
  let blinkRows = 0;
  let shownSize = '';
  for (let run = 0; run < runs; ++run) {
    const gamePage = await settled(browser, `${address}index.html`, atTheMenu);
    const picture = await gamePage.evaluate(() => {
      const box = document.getElementById('picture').getBoundingClientRect();
      return {blinkPixels: Math.max(...Module.kestovan.paints.slice(-4).map((p) => p.pixels)),
              size: `${box.width.toFixed(1)}x${box.height.toFixed(1)}`};
    });
    blinkRows = picture.blinkPixels / 720;
    shownSize = picture.size;
    const samePage = await settled(referenceBrowser, `${address}bare.html?blink_ms=${blink_ms}&desynchronized=1&` +
                                                         `width=720&height=400&rows=${blinkRows}&shown=${shownSize}`,
                                   async () => {});
    const [game, same] = await idleCosts([gamePage, samePage]);
    const [whole] = await idleCosts([await settled(referenceBrowser, `${address}bare.html?blink_ms=${blink_ms}`,
                                                   async () => {})]);
    honest.push({game, bare: same});
    older.push(game / whole);
  }
  const shown = (s) => `${(s * 1000).toFixed(1)} ms`;
  console.log(`idle menu, ${runs} runs of ${idleMenu_s} s: ${spread(honest.map((run) => run.game), shown)} of the ` +
              `renderer's tasks; the bare page doing the same job over the same seconds ` +
              `${spread(honest.map((run) => run.bare), shown)}: ` +
              `${spread(honest.map((run) => run.game / run.bare), ratio)} times (goal: at most 1.0)`);
  console.log(`  (the bare page: a desynchronized 720 x 400 canvas shown ${shownSize.replace('x', ' x ')} large as ` +
              `the game's is, that puts its first ${blinkRows} rows, as many pixels as the menu's blink, every ` +
              `${blink_ms.toFixed(1)} ms)`);
  console.log(`  against the older yardstick, a bare page blinking its whole 320 x 200 canvas, not desynchronized: ` +
              `${spread(older, ratio)} times`);
}

// The pixels the flights of a watched game (castle-then-tank: from each
// shot's velocity entered to its hit, whose flash the next picture painted
// whole shows) put into the canvas, against the whole battlefield at each of
// their pictures, as the page painted before it painted only the rows that
// changed.
async function flightPaints(browser, address) {
  const shares = [];
  for (let run = 0; run < runs; ++run) {
    const page = await browser.newPage();
    await open(page, address, 'play=games/castle-then-tank.keys');
    await page.click('[data-speed="8"]');
    await page.waitForFunction(() => Module.kestovan.ended !== null, {timeout: 60000});
    const flights = await page.evaluate(() => {
      const {keys, paints} = Module.kestovan;
      const whole = 320 * 200;
      const fire = 59;  // F1's scan code
      const enter = 13;
      const velocitiesEntered = keys.flatMap((key, i) => key.scanCode === fire ?
                                                             [keys.filter((k, j) => j > i && k.character === enter)[1]] :
                                                             []).map((key) => key.tick);
      return velocitiesEntered.flatMap((from) => {
        const hit = paints.find((paint) => paint.tick > from && paint.pixels === whole).tick;
        return paints.filter((paint) => paint.tick > from && paint.tick < hit);
      });
    });
    const put = flights.reduce((sum, paint) => sum + paint.pixels, 0);
    shares.push(put / (flights.length * 320 * 200));
    await page.close();
  }
  console.log(`a flight's paints put ${spread(shares, ratio)} of the pixels of the whole battlefield at each of ` +
              'its pictures, as the page put them before (goal: at most 0.33)');
}

async function seekAndLinks(browser, address) {
  const page = await browser.newPage();
  await open(page, address, 'play=games/castle-then-lost.keys');
  await page.click('#watch-pause');
  const seeks = [];
  for (const tick of [100, 400, 700]) {  // of its 719
    seeks.push(await page.evaluate(async (to) => {
      const started = performance.now();
      Module.kestovanControls.watchFrom(to);
      while (Module.kestovan.paints.at(-1).tick !== to && performance.now() - started < 5000) {
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
      return performance.now() - started;
    }, tick));
  }
  console.log(`a seek of a game of 719 ticks to its tick 100, 400, 700: ${seeks.map((ms) => ms.toFixed(1)).join(', ')} ms ` +
              '(goal: a whole game well under 50 ms)');
  const games = fs.readdirSync(path.join(folder, 'games')).filter((name) => name.endsWith('.keys'));
  const links = await page.evaluate(async (names) => {
    const lengths = {};
    for (const name of names) {
      const bytes = new Uint8Array(await (await fetch(`games/${name}`)).arrayBuffer());
      lengths[name] = {file: bytes.length, link: (await KestovanKeyFiles.gameLink(bytes)).length};
    }
    return lengths;
  }, games);
  console.log(`share links of the shipped games (served at ${address}index.html):`);
  for (const [name, length] of Object.entries(links)) {
    console.log(`  ${name.padEnd(34)} key file ${String(length.file).padStart(5)} bytes, link ` +
                `${String(length.link).padStart(5)} characters`);
  }
  await page.close();
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kestovan-figures-'));
const folder = path.join(work, 'page');
fs.cpSync(builtFolder, folder, {recursive: true});
fs.copyFileSync(new URL('../tests/programs/page/bare_blink.html', import.meta.url), path.join(folder, 'bare.html'));
const {server, address} = await serve(folder);
const compressing = await serveWith(folder, {}, {compressing: true});
const browser = await launch(path.join(work, 'profile'));
const referenceBrowser = await launch(path.join(work, 'reference-profile'));
try {
  sizes();
  await onASlowPhone(browser, address, compressing.address);
  await firstPictures(browser, address);
  await pacing(browser, address);
  await idleMenu(browser, referenceBrowser, address);
  await flightPaints(browser, address);
  await seekAndLinks(browser, address);
} finally {
  await browser.close();
  await referenceBrowser.close();
  server.kill();
  compressing.server.close();
  fs.rmSync(work, {recursive: true, force: true});
}

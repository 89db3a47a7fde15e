// The web page's figures, each beside its reference: the sizes of
// kestovan.wasm, kestovan.js and the page's own files, raw and compressed;
// the time from navigation to the first picture in headless Chromium; the
// pacing of the battlefield's pictures over 20 s (two games of 10 s, before a
// tank can reach the blue castle); what an idle menu costs beside a bare page
// that only blinks a 320 x 200 canvas at the same rate, and beside the same
// page with its canvas desynchronized, all measured in this run; a seek; and
// the length of the share links of the shipped games.
//
//   node bench/web_figures.mjs [PAGE_FOLDER]   (default: build/programs/page/wasm/programs/page/page)
//
// Needs puppeteer-core installed in tests/programs/page (npm ci --prefix tests/programs/page).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {launch, open, rendererSeconds, serve} from '../tests/programs/page/browser.mjs';

const builtFolder = process.argv[2] ?? 'build/programs/page/wasm/programs/page/page';
const loads = 15;
const pacedGames = [['12:00:00.00', 10], ['06:30:00.00', 10]];
const idleMenu_s = 10;
const ticksPerSecond = 1193182 / 65536;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// What a first visit loads: the program and the page's own files beside it
// (its key files and its icons aside).
const pageFiles = () => fs.readdirSync(folder).filter((name) => /\.(wasm|js|html|css|webmanifest)$/.test(name) &&
                                                                  name !== 'bare.html').sort();

function sizes() {
  let raw = 0;
  let compressed = 0;
  for (const file of pageFiles()) {
    const bytes = fs.readFileSync(path.join(folder, file));
    const gzipped = zlib.gzipSync(bytes, {level: 9}).length;
    console.log(`${file.padEnd(20)} ${String(bytes.length).padStart(7)} bytes, ${String(gzipped).padStart(6)} gzip -9`);
    raw += bytes.length;
    compressed += gzipped;
  }
  console.log(`${'together'.padEnd(20)} ${String(raw).padStart(7)} bytes, ${String(compressed).padStart(6)} gzip -9 ` +
              `(${(compressed / 1000).toFixed(1)} KB; goal: under 150 KB)`);
}

async function firstPictures(browser, address) {
  const times = [];
  for (let load = 0; load < loads; ++load) {
    const page = await browser.newPage();
    await open(page, address, 'start=12:00:00.00');
    times.push(await page.evaluate(() => Module.kestovan.firstPicture_ms));
    await page.close();
  }
  const shown = (ms) => `${ms.toFixed(0)} ms`;
  console.log(`first picture after navigation, ${loads} loads: first ${shown(times[0])}, then min ` +
              `${shown(Math.min(...times.slice(1)))}, median ${shown(median(times.slice(1)))}, max ` +
              `${shown(Math.max(...times.slice(1)))} (goal: under 150 ms)`);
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

// Tasks of the page's renderer over idleMenu_s, as the DevTools protocol
// counts them.
async function idleCost(browser, address, where, keys) {
  const page = await browser.newPage();
  await page.goto(`${address}${where}`);
  for (const key of keys) {
    await page.waitForFunction(() => window.Module && Module.kestovan && Module.kestovan.paints.length > 0);
    await page.keyboard.press(key);
  }
  await sleep(3000);
  const before_s = (await page.metrics()).TaskDuration;
  await sleep(idleMenu_s * 1000);
  const spent_s = (await page.metrics()).TaskDuration - before_s;
  await page.close();
  return spent_s;
}

// The game's canvas is desynchronized, which spares each blink a frame of
// the whole page: the bare page with a desynchronized canvas too is told
// beside the goal's, as what is left of the game's own cost.
async function idleMenu(browser, address) {
  // The VGA's blink: 16 of its 70 frames a second shown, 16 hidden.
  const blinking = `bare.html?blink_ms=${(16 / 70) * 1000}`;
  const bare = await idleCost(browser, address, blinking, []);
  const game = await idleCost(browser, address, 'index.html', ['Space']);
  const desynchronized = await idleCost(browser, address, `${blinking}&desynchronized=1`, []);
  console.log(`idle menu: ${(game * 1000).toFixed(1)} ms of tasks in ${idleMenu_s} s, a bare page blinking a ` +
              `320 x 200 canvas ${(bare * 1000).toFixed(1)} ms: ${(game / bare).toFixed(2)} times (goal: at most ` +
              `1.3); the bare page's canvas desynchronized too ${(desynchronized * 1000).toFixed(1)} ms: ` +
              `${(game / desynchronized).toFixed(2)} times`);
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
const browser = await launch(path.join(work, 'profile'));
try {
  sizes();
  await firstPictures(browser, address);
  await pacing(browser, address);
  await idleMenu(browser, address);
  await seekAndLinks(browser, address);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, {recursive: true, force: true});
}

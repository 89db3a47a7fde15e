// The web page's figures: the sizes of kestovan.wasm and kestovan.js, raw and
// compressed; the time from navigation to the first picture in headless
// Chromium; the pacing of the battlefield's pictures over 20 s (two games of
// 10 s, before a tank can reach the blue castle); and what an idle menu costs
// the renderer.
//
//   node bench/web_figures.mjs [PAGE_FOLDER]   (default: build/programs/page/wasm/programs/page/page)
//
// Needs puppeteer-core installed in tests/programs/page (npm ci --prefix tests/programs/page).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {launch, open, rendererSeconds, serve} from '../tests/programs/page/browser.mjs';

const folder = process.argv[2] ?? 'build/programs/page/wasm/programs/page/page';
const loads = 15;
const pacedGames = [['12:00:00.00', 10], ['06:30:00.00', 10]];
const idleMenu_s = 10;
const ticksPerSecond = 1193182 / 65536;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function sizes() {
  let raw = 0;
  let compressed = 0;
  for (const file of ['kestovan.wasm', 'kestovan.js']) {
    const bytes = fs.readFileSync(path.join(folder, file));
    const gzipped = zlib.gzipSync(bytes, {level: 9}).length;
    console.log(`${file.padEnd(14)} ${String(bytes.length).padStart(7)} bytes, ${String(gzipped).padStart(6)} gzip -9`);
    raw += bytes.length;
    compressed += gzipped;
  }
  console.log(`${'together'.padEnd(14)} ${String(raw).padStart(7)} bytes, ${String(compressed).padStart(6)} gzip -9 ` +
              `(${(compressed / 1024).toFixed(1)} KiB; goal: under 250 KB)`);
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

async function idleMenu(browser, address) {
  const page = await browser.newPage();
  await open(page, address, 'start=12:00:00.00');
  await page.keyboard.press('Space');
  await sleep(1000);
  const before_s = rendererSeconds(browser);
  await sleep(idleMenu_s * 1000);
  const share = (rendererSeconds(browser) - before_s) / idleMenu_s;
  console.log(`idle menu: the renderer used ${(share * 100).toFixed(2)} % of a processor over ${idleMenu_s} s`);
  await page.close();
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kestovan-figures-'));
const {server, address} = await serve(folder);
const browser = await launch(path.join(work, 'profile'));
try {
  sizes();
  await firstPictures(browser, address);
  await pacing(browser, address);
  await idleMenu(browser, address);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, {recursive: true, force: true});
}

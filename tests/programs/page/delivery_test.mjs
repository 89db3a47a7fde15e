// The page as servers deliver it, in Debian's Chromium: a watched game
// sought and restarted a thousand times while it plays, which still plays to
// its summary with its memory flat; key files from servers that stall, lie
// in their length, close early or hand another site's file, and a page
// without its scripts or its program, each refused in words; and the
// service worker over a half uploaded newer page, which goes on serving the
// last whole one.
//
//   node delivery_test.mjs PAGE_FOLDER GOLDEN_FOLDER
//
// Serves a copy of the page folder from a server of its own on 127.0.0.1,
// with the misbehaving files beside it, and another site on another port.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import zlib from 'node:zlib';

import {launch, serveWith} from './browser.mjs';

const [pageFolder, goldenFolder] = process.argv.slice(2);
const aShot = '1 Space\n3 2\n30 F1 "45" Enter "50" Enter\n50 Esc\n';
// 56 bytes, of which the first 28 come at once.
const slowly = `# slowly\n${aShot}`;
const stall_s = 20;

let work;
let served;
let site;
let otherSite;
let browser;
let page;

// Answers that no honest server gives, by the file asked for.
const misbehaving = {
  // Accepts the request and says nothing.
  '/silent.keys': () => {},
  // The headers and a start, then nothing.
  '/stalled.keys': (request, response) => {
    response.writeHead(200, {'Content-Type': 'text/plain', 'Content-Length': String(aShot.length)});
    response.write(aShot.slice(0, 10));
  },
  // Announces more than it sends, then closes.
  '/short.keys': ({socket}, response) => {
    response.writeHead(200, {'Content-Type': 'text/plain', 'Content-Length': String(10 * aShot.length)});
    response.end(aShot, () => socket.destroy());
  },
  // Sends a part without announcing a length, then breaks off.
  '/broken.keys': ({socket}, response) => {
    response.writeHead(200, {'Content-Type': 'text/plain'});
    response.write(aShot.slice(0, 10), () => setTimeout(() => socket.destroy(), 100));
  },
  // Announces over 1 MiB, sends a little, then closes.
  '/huge-and-short.keys': ({socket}, response) => {
    response.writeHead(200, {'Content-Type': 'text/plain', 'Content-Length': String(300 << 20)});
    response.end(aShot, () => socket.destroy());
  },
  // Moved to another site, which lets any page read it.
  '/moved-away.keys': (request, response) => {
    response.writeHead(302, {Location: `${otherSite.address}/a-shot.keys`});
    response.end();
  },
  // Moved within the site, which is as good as the file itself.
  '/moved-here.keys': (request, response) => {
    response.writeHead(302, {Location: '/a-shot.keys'});
    response.end();
  },
  // Half of a key file at once, the rest when the test says.
  '/slow.keys': (request, response) => {
    response.writeHead(200, {'Content-Type': 'text/plain', 'Content-Length': String(slowly.length)});
    response.write(slowly.slice(0, 28));
    site.release = () => response.end(slowly.slice(28));
  },
};

async function waitFor(condition, {timeout = 15000} = {}, ...values) {
  await page.waitForFunction(condition, {timeout, polling: 50}, ...values);
}

async function open(where) {
  await page.goto(`${site.address}/${where}`);
  await waitFor(() => window.Module && Module.kestovan && Module.kestovan.paints.length > 0);
}

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'kestovan-delivery-'));
  served = path.join(work, 'site');
  fs.cpSync(pageFolder, served, {recursive: true});
  fs.writeFileSync(path.join(served, 'a-shot.keys'), aShot);
  // The page half there: without its scripts, or without its program.
  for (const [folder, missing] of [['no-scripts', 'kestovan.js.gz'], ['no-program', 'kestovan.wasm.gz']]) {
    fs.cpSync(pageFolder, path.join(served, folder), {recursive: true});
    fs.rmSync(path.join(served, folder, missing));
  }
  site = await serveWith(served, misbehaving);
  otherSite = await serveWith(served, {'/a-shot.keys': (request, response) => {
    response.writeHead(200, {'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*'});
    response.end(aShot);
  }});
  browser = await launch(path.join(work, 'profile'));
  page = await browser.newPage();
  await page.setViewport({width: 1000, height: 600});
});

after(async () => {
  if (browser) await browser.close();
  for (const running of [site, otherSite]) running?.server.closeAllConnections();
  for (const running of [site, otherSite]) running?.server.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

test('a game sought and restarted a thousand times while it plays still plays to its summary, its memory flat',
     async () => {
  const game = 'castle-then-tank';
  const summary = /^summary (.*)$/m.exec(fs.readFileSync(path.join(goldenFolder, `${game}.expected`), 'latin1'))[1];
  await open(`index.html?play=games/${game}.keys`);
  // Where each run is measured: paused at the same tick of the battlefield.
  const pausedAt = 120;
  const measure = (tick) => page.evaluate(async (to) => {
    Module.kestovanControls.setPaused(true);
    Module.kestovanControls.watchFrom(to);
    while (Module.kestovan.paints.at(-1).tick !== to) await new Promise((resolve) => setTimeout(resolve, 10));
    await new Promise((resolve) => setTimeout(resolve, 200));
    const memory = Module.kestovan.memory();
    Module.kestovanControls.setPaused(false);
    return memory;
  }, tick);
  const before = await measure(pausedAt);
  const seeks = await page.evaluate(async () => {
    const restart = document.getElementById('watch-restart');
    // A seek's first picture is at its tick, or at the next tick that has one.
    const landed = (tick, asked) => Module.kestovan.paints.some((p) => p.at_ms >= asked && p.tick >= tick &&
                                                                        p.tick <= tick + 2);
    let done = 0;
    for (let i = 0; i < 1000; ++i) {
      // Every fifth a Restart, the others a seek somewhere in the game's 373
      // ticks, each taken long before the game could get to the next.
      const tick = i % 5 === 0 ? 0 : (i * 37) % 360;
      const asked = performance.now();
      if (tick === 0) restart.click();
      else Module.kestovanControls.watchFrom(tick);
      while (!landed(tick, asked) && performance.now() - asked < 5000) {
        await new Promise((resolve) => setTimeout(resolve, 1));
      }
      if (landed(tick, asked)) done += 1;
    }
    return done;
  });
  assert.equal(await page.evaluate(() => Module.kestovan.ended), null);
  assert.equal(seeks, 1000);
  const afterwards = await measure(pausedAt);
  assert.deepEqual(afterwards, before, 'the memory held at the same tick, before and after');
  await page.click('[data-speed="8"]');
  await waitFor(() => Module.kestovan.ended !== null, {timeout: 60000});
  assert.equal(await page.evaluate(() => Module.kestovan.ended.summary), summary);
});

test('a key file that comes slowly shows its own progress', async () => {
  await page.goto(`${site.address}/index.html?play=slow.keys`);
  await waitFor(() => document.getElementById('loading').textContent === 'Loading slow.keys: 50 %');
  site.release();
  await waitFor(() => window.Module && Module.kestovan && Module.kestovan.paints.length > 0);
  assert.equal(await page.evaluate(() => document.getElementById('ending').hidden), true);
});

const refused = [
  ['a server that says nothing', 'silent.keys', `cannot read silent.keys: nothing came from the server for ${stall_s} s`],
  ['a server that stalls in the file', 'stalled.keys',
   `cannot read stalled.keys: nothing came from the server for ${stall_s} s`],
  ['a server that sends less than its length', 'short.keys', 'cannot read short.keys: the server closed it early'],
  ['a server that breaks off', 'broken.keys', 'cannot read broken.keys: the server closed it early'],
  ['a server that announces over 1 MiB and closes', 'huge-and-short.keys',
   'cannot read huge-and-short.keys: it is larger than a key file can be (1 MiB)'],
  ['a same-site address moved to another site', 'moved-away.keys',
   'cannot read moved-away.keys: it is not on this page\'s site'],
];

test('key files from servers that misbehave are refused in words, each naming the file and why', async () => {
  // Side by side, the stalls taking their time together.
  const messages = await Promise.all(refused.map(async ([, name]) => {
    const tab = await browser.newPage();
    await tab.goto(`${site.address}/index.html?play=${name}`);
    await tab.waitForFunction(() => !document.getElementById('ending').hidden, {timeout: (stall_s + 20) * 1000});
    const message = await tab.evaluate(() => document.getElementById('ending-message').textContent);
    await tab.close();
    return message;
  }));
  assert.deepEqual(messages, refused.map(([, , reason]) => `The game cannot start: ${reason}`));
});

test('a page whose server lacks its scripts or its program says which file is missing', async () => {
  await page.goto(`${site.address}/no-scripts/index.html`);
  await waitFor(() => document.getElementById('loading').textContent.startsWith('The game cannot load'));
  assert.equal(await page.evaluate(() => document.getElementById('loading').textContent),
               'The game cannot load: cannot load kestovan.js.gz: the server answered 404 File not found');
  await page.goto(`${site.address}/no-program/index.html`);
  await waitFor(() => !document.getElementById('ending').hidden);
  assert.equal(await page.evaluate(() => document.getElementById('ending-message').textContent),
               'The game stopped: cannot load kestovan.wasm.gz: the server answered 404 File not found');
});

test('a same-site address moved within the site plays', async () => {
  await open(`index.html?start=12:00:00.00&play=moved-here.keys`);
  await waitFor(() => Module.kestovan.ended !== null);
  assert.deepEqual(await page.evaluate(() => [Module.kestovan.ended.how, Module.kestovan.ended.summary.split(' ')[0]]),
                   ['game-over', 'outcome=quit']);
});

// The service worker's list of the page's files and their SHA-256.
function workerList(worker) {
  return Object.fromEntries([...worker.matchAll(/^ {2}'([^']+)': '([0-9a-f]{64})',$/gm)].map((m) => [m[1], m[2]]));
}

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// What the page's own site hands the page for its files now, by their SHA-256.
const handed = () => page.evaluate(async () => {
  const hex = (digest) => Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
  const files = {};
  for (const file of ['index.html', 'kestovan.js.gz', 'kestovan.wasm.gz']) {
    files[file] = hex(await crypto.subtle.digest('SHA-256', await (await fetch(file)).arrayBuffer()));
  }
  return files;
});

test('a newer page half uploaded leaves the last whole one served; once whole, it takes over whole', async () => {
  const file = (name) => path.join(served, name);
  const older = workerList(fs.readFileSync(file('service_worker.js'), 'latin1'));
  await open('index.html');
  await waitFor(() => navigator.serviceWorker.controller !== null);
  assert.deepEqual(await handed(), {'index.html': older['index.html'], 'kestovan.js.gz': older['kestovan.js.gz'],
                                    'kestovan.wasm.gz': older['kestovan.wasm.gz']});

  // The newer page: another index.html and another program, its worker
  // uploaded with the new index.html, the program not yet.
  const newerIndex = fs.readFileSync(file('index.html'), 'latin1').replace('<title>KESTOVAN</title>',
                                                                           '<title>KESTOVAN, newer</title>');
  // The same program compressed anew: other bytes.
  const newerProgram = zlib.gzipSync(zlib.gunzipSync(fs.readFileSync(file('kestovan.wasm.gz'))));
  const olderWorker = fs.readFileSync(file('service_worker.js'), 'latin1');
  const newerWorker = olderWorker.replace(older['index.html'], sha256(newerIndex))
                          .replace(older['kestovan.wasm.gz'], sha256(newerProgram))
                          .replace(/const version = '[^']*'/, 'const version = \'newer\'');
  fs.writeFileSync(file('service_worker.js'), newerWorker);
  fs.writeFileSync(file('index.html'), newerIndex);
  const cachesNow = () => page.evaluate(() => caches.keys());
  for (let visit = 0; visit < 3; ++visit) {
    await open('index.html');
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) => registration.update())
                                  .catch(() => {}));
    assert.equal(await page.evaluate(() => document.title), 'KESTOVAN', 'the last whole page, as it was kept');
    assert.deepEqual(await handed(), {'index.html': older['index.html'], 'kestovan.js.gz': older['kestovan.js.gz'],
                                      'kestovan.wasm.gz': older['kestovan.wasm.gz']});
    const names = await cachesNow();
    assert.equal(names.length, 1);
    assert.ok(!names[0].endsWith(' newer'), names[0]);
  }

  // The rest uploaded: the newer page is kept whole, and takes over.
  fs.writeFileSync(file('kestovan.wasm.gz'), newerProgram);
  await open('index.html');
  await waitFor(() => caches.keys().then((names) => names.length === 1 && names[0].endsWith(' newer')));
  await page.goto(`${site.address}/index.html`);
  await waitFor(() => document.title === 'KESTOVAN, newer');
  assert.deepEqual(await handed(), {'index.html': sha256(newerIndex), 'kestovan.js.gz': older['kestovan.js.gz'],
                                    'kestovan.wasm.gz': sha256(newerProgram)});
});

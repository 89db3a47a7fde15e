// Chromium and a page folder served on 127.0.0.1 (by Python's http.server,
// as web.sh serves it, or by node's, answering some addresses itself), for
// the page's tests and its measuring script (bench/web_figures.mjs), and the
// page's pictures against the headless game's.
import assert from 'node:assert/strict';
import {execFile, spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {promisify} from 'node:util';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

// Serves `folder` with Python's http.server on a free port of 127.0.0.1;
// resolves to the server's process and its address.
export function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, '0'],
                         {stdio: ['ignore', 'pipe', 'ignore']});
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`http.server ended with ${code}`)));
    server.stdout.on('data', (data) => {
      const served = /\(http:\/\/([0-9.:]+)\/\)/.exec(String(data));
      if (served) resolve({server, address: `http://${served[1]}/`});
    });
  });
}

const contentTypes = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.gz': 'application/gzip',
                      '.png': 'image/png', '.webmanifest': 'application/manifest+json'};
// What a compressing server compresses: text, as a web server does by default.
const compressedTypes = new Set(['text/html', 'text/javascript', 'text/css', 'application/manifest+json']);

// Serves `folder` with node's own server on a free port of 127.0.0.1, each
// file as it is (or gzip'd on the way, where `compressing` and the browser
// takes it so) and never from the browser's cache, a folder by its
// index.html; `answers` ({path: (request, response) => ...}) answer the
// addresses they name themselves. Resolves to the server and its address
// (without a slash at its end).
export async function serveWith(folder, answers = {}, {compressing = false} = {}) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://here');
    if (answers[url.pathname]) return answers[url.pathname](request, response);
    let file = path.join(folder, decodeURIComponent(url.pathname));
    if (file.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404, 'File not found');
        return response.end();
      }
      const type = contentTypes[path.extname(file)] ?? 'text/plain';
      const headers = {'Content-Type': type, 'Cache-Control': 'no-cache'};
      if (compressing && compressedTypes.has(type) && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
        headers['Content-Encoding'] = 'gzip';
        bytes = zlib.gzipSync(bytes);
      }
      response.writeHead(200, headers);
      response.end(bytes);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {server, address: `http://127.0.0.1:${server.address().port}`};
}

// The browser: KESTOVAN_CHROMIUM when it is set, else the first chromium
// (Debian's name) or chromium-browser on the PATH.
function chromium() {
  if (process.env.KESTOVAN_CHROMIUM) return process.env.KESTOVAN_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
      const file = path.join(folder, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        // not in this folder
      }
    }
  }
  throw new Error('no chromium on the PATH (KESTOVAN_CHROMIUM names another)');
}

// Chromium as this machine runs it: no network of its own, a fresh profile
// in `profile`, and without its sandbox only where it cannot have one (as
// root).
export function launch(profile) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromium(), headless: true, args});
}

// A test's browser on a copy of the page folder, with the key files
// `keyFiles` ({name: text}) beside the page, served in a folder of its own
// under the system's temporary one (its name starting `kestovan-NAME-`):
// {work, server, address, browser, page}, and end() ends them all.
export async function servedPage(pageFolder, keyFiles, name) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), `kestovan-${name}-`));
  const served = path.join(work, 'page');
  fs.cpSync(pageFolder, served, {recursive: true});
  for (const [file, text] of Object.entries(keyFiles)) fs.writeFileSync(path.join(served, file), text);
  const {server, address} = await serve(served);
  const browser = await launch(path.join(work, 'profile'));
  const page = await browser.newPage();
  const end = async () => {
    await browser.close();
    server.kill();
    fs.rmSync(work, {recursive: true, force: true});
  };
  return {work, server, address, browser, page, end};
}

// Opens the page at `query` and waits for its first picture.
export async function open(page, address, query) {
  await page.goto(`${address}index.html?${query}`);
  await page.waitForFunction(() => window.Module && Module.kestovan && Module.kestovan.paints.length > 0,
                             {timeout: 10000, polling: 20});
}

// Seconds of processor time that the browser's renderer processes have used.
export function rendererSeconds(browser) {
  const clockTicks = 100;  // USER_HZ, what /proc counts in
  const parents = new Map();
  const renderers = [];
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = fs.readFileSync(path.join('/proc', pid, 'stat'), 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(pid, fields[1]);
      if (fs.readFileSync(path.join('/proc', pid, 'cmdline'), 'utf8').includes('--type=renderer')) {
        renderers.push({pid, seconds: (Number(fields[11]) + Number(fields[12])) / clockTicks});
      }
    } catch {
      // gone meanwhile
    }
  }
  const browserPid = String(browser.process().pid);
  const isOurs = (pid) => {
    for (let at = pid; at !== undefined && at !== '0'; at = parents.get(at)) {
      if (at === browserPid) return true;
    }
    return false;
  };
  return renderers.filter((renderer) => isOurs(renderer.pid)).reduce((sum, renderer) => sum + renderer.seconds, 0);
}

// Until the game in `page` has taken `count` inputs and painted a picture in
// the tick of the last of them or later.
export async function taken(page, count) {
  await page.waitForFunction((n) => {
    const record = Module.kestovan;
    const last = record.keys[n - 1];
    return record.keys.length >= n && record.paints.at(-1).tick >= last.tick;
  }, {timeout: 10000, polling: 20}, count);
}

// The canvas as it stands and what the game had taken when it was painted,
// read at one moment.
function shownPicture(page) {
  return page.evaluate(() => {
    const canvas = Module.canvas;
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return {width: canvas.width, height: canvas.height, rgba: btoa(binary), paint: Module.kestovan.paints.at(-1),
            keys: Module.kestovan.keys};
  });
}

// The page's picture against the headless game's with the same inputs at
// the same ticks, by the page_compare program, its files in the folder
// `work`; the game started at the time of day `startedAt` (HH:MM:SS.cc).
export async function expectHeadless(page, {pageCompare, work, startedAt}, what) {
  const shown = await shownPicture(page);
  const inputs = path.join(work, 'inputs');
  const pixels = path.join(work, 'pixels');
  fs.writeFileSync(inputs, shown.keys.map((k) => `${k.tick} ${k.kind} ${k.character} ${k.scanCode}\n`).join(''));
  fs.writeFileSync(pixels, Buffer.from(shown.rgba, 'base64'));
  const compared = await promisify(execFile)(pageCompare, [startedAt, inputs, String(shown.paint.tick), shown.paint.blink,
                                                           String(shown.width), String(shown.height), pixels])
                       .catch((failure) => failure);
  assert.equal(compared.code ?? 0, 0, `${what} at tick ${shown.paint.tick}: ${compared.stdout}${compared.stderr}`);
  return shown;
}

// The page as the README builds and serves it, in Debian's Chromium:
// `./scripts/web.sh --build DIR` makes the whole folder (the manifest and
// its icons, the service worker and every file it keeps, each as the worker
// knows it), and the page that `./scripts/web.sh` serves loads without a
// failed request or an error, can be installed, and reloads and plays
// offline.
//
//   node web_sh_test.mjs SOURCE_FOLDER BUILD_FOLDER
//
// web.sh builds in BUILD_FOLDER (KESTOVAN_BUILD_DIR) and serves on a free
// port of 127.0.0.1.
import assert from 'node:assert/strict';
import {execFile, spawn} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {promisify} from 'node:util';

import {launch} from './browser.mjs';

const [sourceFolder, buildFolder] = process.argv.slice(2);
const environment = {...process.env, KESTOVAN_BUILD_DIR: path.resolve(buildFolder), PYTHONUNBUFFERED: '1'};

let work;
let server;
let browser;

before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'kestovan-web-sh-'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

const pngSize = (bytes) => [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];

test('web.sh --build makes the whole page: its manifest, icons and service worker, and every file it keeps',
     {timeout: 900000}, async () => {
  const site = path.join(work, 'site');
  await promisify(execFile)('./scripts/web.sh', ['--build', site], {cwd: sourceFolder, env: environment,
                                                                     maxBuffer: 64 << 20});
  const file = (name) => path.join(site, name);
  const index = fs.readFileSync(file('index.html'), 'utf8');
  const linked = [...index.matchAll(/<link rel="(?:manifest|icon|apple-touch-icon)"[^>]* href="([^"]+)"/g)]
                     .map((m) => m[1]);
  assert.ok(linked.includes('manifest.webmanifest'), linked.join(' '));
  for (const name of linked) assert.ok(fs.existsSync(file(name)), `index.html links ${name}, which is missing`);

  const manifest = JSON.parse(fs.readFileSync(file('manifest.webmanifest'), 'utf8'));
  for (const icon of manifest.icons) {
    const bytes = fs.readFileSync(file(icon.src));
    assert.deepEqual(pngSize(bytes).map(String), icon.sizes.split('x'), icon.src);
  }

  const worker = fs.readFileSync(file('service_worker.js'), 'utf8');
  const kept = Object.fromEntries([...worker.matchAll(/^ {2}'([^']+)': '([0-9a-f]{64})',$/gm)].map((m) => [m[1], m[2]]));
  const made = fs.readdirSync(site, {recursive: true}).filter((name) => fs.statSync(file(name)).isFile()).sort();
  assert.deepEqual([...Object.keys(kept), 'service_worker.js'].sort(), made, 'the worker keeps every file but itself');
  for (const [name, sha256] of Object.entries(kept)) {
    assert.equal(crypto.createHash('sha256').update(fs.readFileSync(file(name))).digest('hex'), sha256, name);
  }
  for (const name of ['index.html', 'manifest.webmanifest', ...manifest.icons.map((icon) => icon.src), ...linked]) {
    assert.ok(name in kept, `the worker keeps ${name}`);
  }
});

// web.sh without --build: builds again (nothing to do) and serves, saying where.
function serveAsTheReadmeSays() {
  return new Promise((resolve, reject) => {
    server = spawn('./scripts/web.sh', ['--port', '0'], {cwd: sourceFolder, env: environment,
                                                         stdio: ['ignore', 'pipe', 'inherit']});
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`web.sh ended with ${code}`)));
    server.stdout.on('data', (data) => {
      const served = /\(http:\/\/([0-9.:]+)\/\)/.exec(String(data));
      if (served) resolve(`http://${served[1]}/`);
    });
  });
}

test('the page web.sh serves loads whole, can be installed, and reloads and plays offline', {timeout: 900000},
     async () => {
  const address = await serveAsTheReadmeSays();
  browser = await launch(path.join(work, 'profile'));
  const page = await browser.newPage();
  const faults = [];
  page.on('console', (message) => { if (message.type() === 'error') faults.push(message.text()); });
  page.on('pageerror', (error) => faults.push(error.message));
  page.on('requestfailed', (request) => faults.push(`${request.url()}: ${request.failure()?.errorText}`));
  page.on('response', (response) => {
    if (response.status() >= 400) faults.push(`${response.url()}: ${response.status()}`);
  });
  const firstPicture = () => page.waitForFunction(() => window.Module && Module.kestovan &&
                                                        Module.kestovan.paints.length > 0, {timeout: 30000});
  await page.goto(address);
  await firstPicture();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 30000});
  const cdp = await page.createCDPSession();
  assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  assert.deepEqual(faults, [], 'no failed request and no error');

  await page.setOfflineMode(true);
  await page.reload();
  await firstPicture();
  await page.keyboard.press('Space');
  await page.waitForFunction(() => Module.kestovan.keys.length === 1, {timeout: 10000});
  assert.deepEqual(faults, [], 'no failed request and no error offline');
});

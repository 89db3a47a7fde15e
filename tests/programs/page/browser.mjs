// Chromium and a page folder served on 127.0.0.1, for the page's
// test and its measuring script (bench/web_figures.mjs).
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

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

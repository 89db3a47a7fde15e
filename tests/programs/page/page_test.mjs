// The web page in Debian's Chromium: real keys pressed on the page, its
// canvas read back and compared with the headless game at the same tick
// (page_compare), its pacing, its cost at an idle menu, its endings, full
// screen and play=.
//
//   node page_test.mjs PAGE_FOLDER PAGE_COMPARE
//
// Serves a copy of the page folder with Python's http.server on 127.0.0.1.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {expectHeadless, open as openPage, rendererSeconds, servedPage, taken as takenInputs} from './browser.mjs';

const [pageFolder, pageCompare] = process.argv.slice(2);
const start = '12:00:00.00';
const ticksPerSecond = 1193182 / 65536;

// The key files of play=, beside the page.
const keyFiles = {
  // The title, the game at once, a shot, and Esc while the rock flies.
  'a-shot.keys': '1 Space\n3 2\n30 F1 "45" Enter "50" Enter\n50 Esc\n',
  // Ctrl+C at the number entry: the error stop, and a key to end it.
  'a-break.keys': '1 Space\n3 2\n30 F1 Ctrl+C\n40 Space\n',
  'bad.keys': '1 Space\n3 Shift\n',
  // A recorded game: its start line gives the time of day.
  'a-recording.keys': 'start 08:15:00.00\n1 Space\n3 2\n30 F1 "60" Enter "70" Enter\n60 Esc\n',
};

// The recording again, in the line ends of other systems.
keyFiles['a-recording-cr-lf.keys'] = keyFiles['a-recording.keys'].replaceAll('\n', '\r\n');
keyFiles['a-recording-cr.keys'] = keyFiles['a-recording.keys'].replaceAll('\n', '\r');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let session;
let work;
let address;
let browser;
let page;

async function open(query) {
  await openPage(page, address, query);
}

async function waitFor(condition, ...values) {
  await page.waitForFunction(condition, {timeout: 10000, polling: 20}, ...values);
}

async function press(...keys) {
  for (const key of keys) await page.keyboard.press(key);
}

async function taken(count) {
  await takenInputs(page, count);
}

async function expectHeadlessPicture(what, startedAt = start) {
  return expectHeadless(page, {pageCompare, work, startedAt}, what);
}

before(async () => {
  session = await servedPage(pageFolder, keyFiles, 'page');
  ({work, address, browser, page} = session);
  await page.setViewport({width: 1000, height: 600});
});

after(async () => {
  if (session) await session.end();
});

test('the page shows the picture 4:3 on black, crisp, with the keys under it, and takes the keyboard', async () => {
  await open(`start=${start}`);
  const layout = await page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect().toJSON();
    const canvas = document.getElementById('picture');
    return {canvas: box(canvas), screen: box(document.getElementById('screen')),
            rendering: getComputedStyle(canvas).imageRendering, focused: document.activeElement === canvas,
            background: getComputedStyle(document.body).backgroundColor,
            keys: document.getElementById('keys').textContent.replace(/\s+/g, ' ').trim()};
  });
  assert.ok(Math.abs(layout.canvas.width / layout.canvas.height - 4 / 3) < 0.005, JSON.stringify(layout.canvas));
  // As large as the room under the window's top allows, in its middle.
  assert.ok(Math.abs(layout.canvas.height - layout.screen.height) < 1, JSON.stringify(layout));
  assert.ok(Math.abs(layout.canvas.x + layout.canvas.width / 2 - (layout.screen.x + layout.screen.width / 2)) < 1);
  assert.equal(layout.rendering, 'pixelated');
  assert.equal(layout.background, 'rgb(0, 0, 0)');
  assert.ok(layout.focused, 'the canvas has the keyboard');
  assert.match(layout.keys, /any key continue/);
});

test('the title and the menu are the headless game\'s, pixel for pixel', async () => {
  await expectHeadlessPicture('the title');
  await press('Space');
  await taken(1);
  await expectHeadlessPicture('the menu');
});

test('an idle menu costs the renderer next to no processor time', async () => {
  const measured_s = 5;
  const before_s = rendererSeconds(browser);
  await sleep(measured_s * 1000);
  const share = (rendererSeconds(browser) - before_s) / measured_s;
  assert.ok(share < 0.1, `the renderer used ${(share * 100).toFixed(1)} % of a processor`);
  // Still blinking meanwhile.
  assert.equal(await page.evaluate(() => new Set(Module.kestovan.paints.slice(-10).map((p) => p.blink)).size), 2);
});

test('the battlefield shows 18.2 pictures a second, none skipped', async () => {
  await press('Digit2');
  await taken(2);
  await sleep(10000);
  const paints = await page.evaluate(() => Module.kestovan.paints);
  const last = paints.at(-1);
  const window = paints.filter((p) => p.at_ms >= last.at_ms - 10000);
  const skipped = window.slice(1).filter((p, i) => p.tick !== window[i].tick + 1);
  assert.deepEqual(skipped, [], 'every tick has its picture');
  const perSecond = (window.length - 1) / ((last.at_ms - window[0].at_ms) / 1000);
  assert.ok(Math.abs(perSecond - ticksPerSecond) < 0.3, `${perSecond.toFixed(2)} pictures a second`);
});

test('the fire command, its bell and the rock\'s flight are the headless game\'s, pixel for pixel', async () => {
  // Up is no key of the number entry: it beeps.
  await press('F1', 'ArrowUp', 'Digit4', 'Digit5', 'Enter', 'Digit5', 'Digit0');
  await taken(9);
  assert.equal(await page.evaluate(() => Module.kestovan.bells), 1);
  await expectHeadlessPicture('the velocity typed');
  await press('Enter');
  await taken(10);
  for (let shot = 0; shot < 3; ++shot) {
    await sleep(150);
    await expectHeadlessPicture('the rock in flight');
  }
  // Those pictures were painted only where their rows changed, as the
  // window draws them.
  const fired = await page.evaluate(() => Module.kestovan.keys.at(-1).tick);
  const flight = await page.evaluate((from) => Module.kestovan.paints.filter((p) => p.tick > from), fired);
  assert.ok(flight.length >= 5, `${flight.length} pictures of the flight`);
  const whole = 320 * 200;
  assert.deepEqual(flight.filter((p) => !(p.pixels < whole / 4)), [], 'pictures painted whole');
});

test('Esc ends the game, and the page says so and offers to play again', async () => {
  await press('Escape');
  await waitFor(() => Module.kestovan.ended !== null);
  const ending = await page.evaluate(() => ({
    how: Module.kestovan.ended.how, shown: !document.getElementById('ending').hidden,
    message: document.getElementById('ending-message').textContent,
    focused: document.activeElement.id}));
  assert.deepEqual(ending, {how: 'game-over', shown: true, message: 'The game was quit.', focused: 'play'});
  await expectHeadlessPicture('the last picture');
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  await waitFor(() => Module.kestovan && Module.kestovan.paints.length > 0);
  assert.equal(await page.evaluate(() => document.getElementById('ending').hidden), true);
  await expectHeadlessPicture('the title again');
});

test('Alt+Enter and the button switch the full screen, and the game never sees them', async () => {
  const altEnter = async () => {
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
  };
  // The whole page, its keys and controls with the picture.
  const fullScreen = (on) => waitFor((wanted) => (document.fullscreenElement === document.documentElement) === wanted,
                                     on);
  await altEnter();
  await fullScreen(true);
  await altEnter();
  await fullScreen(false);
  await page.click('#full-screen');
  await fullScreen(true);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'picture');
  await altEnter();
  await fullScreen(false);
  const keys = await page.evaluate(() => Module.kestovan.keys.filter((k) => k.kind === 'key'));
  assert.deepEqual(keys, [], 'no keystroke reached the game');
});

test('a click on the picture goes on where a key would, and nowhere else', async () => {
  await open(`start=${start}`);
  await page.click('#picture');
  await taken(1);
  await waitFor(() => Module.kestovan.waits.at(-1).wait === 'menu');
  await page.click('#picture');
  await press('Digit2');
  await taken(2);
  await waitFor(() => Module.kestovan.waits.at(-1).wait === 'battlefield');
  await page.click('#picture');
  await press('Escape');
  await taken(3);
  assert.deepEqual(await page.evaluate(() => Module.kestovan.keys.map((k) => k.character)), [32, 50, 27]);
});

test('play= presses the key file\'s keys at their ticks', async () => {
  await open(`start=${start}&play=a-shot.keys`);
  await waitFor(() => Module.kestovan.ended !== null);
  const keys = await page.evaluate(() => Module.kestovan.keys.map((k) => [k.tick, k.character, k.scanCode]));
  assert.deepEqual(keys, [[1, 32, 57], [3, 50, 0], [30, 0, 59], [30, 52, 0], [30, 53, 0], [30, 13, 28], [30, 53, 0],
                          [30, 48, 0], [30, 13, 28], [50, 27, 1]]);
  await expectHeadlessPicture('the last picture of the key file\'s game');
  assert.equal(await page.evaluate(() => document.getElementById('ending-message').textContent),
               'The game was quit.');
});

test('play= of a recording starts at its start line', async () => {
  await open('play=a-recording.keys');
  await waitFor(() => Module.kestovan.ended !== null);
  await expectHeadlessPicture('the last picture of the recorded game', '08:15:00.00');
});

for (const lineEnds of ['cr-lf', 'cr']) {
  test(`play= of a recording of ${lineEnds} line ends plays its game`, async () => {
    await open(`play=a-recording-${lineEnds}.keys`);
    await waitFor(() => Module.kestovan.ended !== null);
    const keys = await page.evaluate(() => Module.kestovan.keys.map((k) => [k.tick, k.character, k.scanCode]));
    assert.deepEqual(keys, [[1, 32, 57], [3, 50, 0], [30, 0, 59], [30, 54, 0], [30, 48, 0], [30, 13, 28], [30, 55, 0],
                            [30, 48, 0], [30, 13, 28], [60, 27, 1]]);
    await expectHeadlessPicture('the last picture of the recorded game', '08:15:00.00');
  });
}

test('the error stop ends the game too, and the page says so', async () => {
  await open(`start=${start}&play=a-break.keys`);
  await waitFor(() => Module.kestovan.ended !== null);
  assert.equal(await page.evaluate(() => Module.kestovan.ended.how), 'error-stop');
  assert.equal(await page.evaluate(() => document.getElementById('ending-message').textContent),
               'The game stopped after an error.');
  await expectHeadlessPicture('the error stop\'s last picture');
});

const cannotStart = [
  ['start=25:00:00.00', 'The game cannot start: start=25:00:00.00 is no time of day HH:MM:SS.cc'],
  ['play=missing.keys', 'The game cannot start: cannot read missing.keys: the server answered 404 File not found'],
  ['play=bad.keys', 'The game cannot start: bad.keys:2: unknown key "Shift"'],
  ['play=http://127.0.0.2/a-shot.keys', 'The game cannot start: cannot read http://127.0.0.2/a-shot.keys: ' +
                                        'it is not on this page\'s site'],
];

for (const [query, message] of cannotStart) {
  test(`${query}: the page says why the game cannot start, and no more that it is loading`, async () => {
    await page.goto(`${address}index.html?${query}`);
    await waitFor(() => !document.getElementById('ending').hidden);
    assert.deepEqual(await page.evaluate(() => ({message: document.getElementById('ending-message').textContent,
                                                 loading: !document.getElementById('loading').hidden})),
                     {message, loading: false});
  });
}

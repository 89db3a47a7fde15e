// The page's layout in Debian's Chromium at a phone's size upright and
// lying, a tablet's, each by touch, and a desktop's with a mouse: through a
// whole game played (the title, the instructions, the Pause, the quit
// question, a shot, the death ray's pause, the melting stopped, the ending)
// and a whole game watched, the picture's box is taken at every wait and at
// every frame, and never moves by a pixel; nothing scrolls; the keys follow
// each wait; the ending covers none of the picture; the game played replays
// by kestovan-replay to the page's summary. And the Watch list on the screen
// at each size.
//
//   node layout_test.mjs PAGE_FOLDER KESTOVAN_REPLAY
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {promisify} from 'node:util';

import {open, servedPage} from './browser.mjs';

const [pageFolder, kestovanReplay] = process.argv.slice(2);

const touch = {isMobile: true, hasTouch: true, deviceScaleFactor: 2};
// oneLine: whether the ending's words fit on one line of the controls.
const sizes = [
  {name: 'a phone', viewport: {width: 390, height: 844, ...touch}, touching: true, oneLine: false},
  {name: 'a phone lying', viewport: {width: 844, height: 390, ...touch}, touching: true, oneLine: false},
  {name: 'a tablet', viewport: {width: 768, height: 1024, ...touch}, touching: true, oneLine: true},
  {name: 'a desktop', viewport: {width: 1280, height: 800}, touching: false, oneLine: true},
];

const numberPad = ['7', '8', '9', '4', '5', '6', '1', '2', '3', 'Minus', '0', 'Point', 'Backspace', 'Enter'];

// What each wait of the game played offers, in the order the game tells
// them: the on-screen keys' words on a touch screen, the footer's hints on a
// desktop. The death ray's pause and the lost game's are one wait, which
// offers nothing; the melting offers only what stops it.
const offeredByTouch = [
  ['any-key', ['Continue']], ['menu', ['1 Instructions', '2 Play']], ['any-key', ['Continue']],
  ['battlefield', ['Fire', 'Pause', 'Quit']], ['number', numberPad], ['number', numberPad],
  ['battlefield', ['Fire', 'Pause', 'Quit']], ['timed-pause', []], ['esc-only', ['Stop']],
];
const hintedOnTheDesktop = [
  ['any-key', ['any key continue']], ['menu', ['1 instructions', '2 play']], ['any-key', ['any key continue']],
  ['battlefield', ['F1 fire', 'Esc quit', 'Pause pause']],
  ['number', ['0-9 the number', 'Backspace erase', 'Enter enter it']],
  ['number', ['0-9 the number', 'Backspace erase', 'Enter enter it']],
  ['battlefield', ['F1 fire', 'Esc quit', 'Pause pause']], ['timed-pause', []],
  ['esc-only', ['Esc stop the melting']],
];

let session;
let page;

// In the page, from its start: the picture's box and whether the page
// scrolls, looked at every frame, at every wait and at every ending; what
// each wait offered; and any moment that showed an empty keys panel, or
// keys while a game is watched.
function lookAtTheLayout() {
  const seen = {pictures: [], scrolled: [], offered: [], emptyPanels: 0, keysWhileWatching: 0, hintsOnTouch: 0};
  window.seen = seen;
  const texts = (selector) => Array.from(document.querySelectorAll(selector),
                                         (element) => element.getAttribute('aria-label') ?? element.textContent);
  window.look = () => {
    const box = JSON.stringify(document.getElementById('picture').getBoundingClientRect());
    if (!seen.pictures.includes(box)) seen.pictures.push(box);
    const root = document.documentElement;
    if (root.scrollWidth > innerWidth || root.scrollHeight > innerHeight) {
      seen.scrolled.push([root.scrollWidth, root.scrollHeight]);
    }
    const panel = document.getElementById('touch-keys');
    const keysShown = panel.getClientRects().length > 0;
    if (keysShown && panel.querySelectorAll('button').length === 0) seen.emptyPanels += 1;
    if (keysShown && !document.getElementById('watch-bar').hidden) seen.keysWhileWatching += 1;
    const hints = document.getElementById('hints');
    if (document.body.classList.contains('touching') && hints.getClientRects().length > 0) seen.hintsOnTouch += 1;
  };
  const everyFrame = () => {
    window.look();
    requestAnimationFrame(everyFrame);
  };
  document.addEventListener('kestovan-scripts-run', () => {
    const told = Module.onKestovanWaiting;
    Module.onKestovanWaiting = (wait) => {
      told(wait);
      window.look();
      const offered = document.body.classList.contains('touching') ? texts('#touch-keys button')
                                                                     : texts('#hints > *');
      seen.offered.push([wait, offered]);
    };
    const ended = Module.onKestovanEnded;
    Module.onKestovanEnded = (...how) => {
      ended(...how);
      window.look();
    };
    everyFrame();
  });
}

async function waitFor(condition, ...values) {
  await page.waitForFunction(condition, {timeout: 20000, polling: 20}, ...values);
}

// Until the game waits for `wait` and the page has shown what it offers
// then ('quit' and 'paused' are the page's own, on the battlefield).
async function waiting(wait) {
  await waitFor((expected) => {
    const game = Module.kestovan.waits.at(-1)?.wait;
    const shown = document.getElementById('touch-keys').dataset.wait;
    return (['quit', 'paused'].includes(expected) ? game === 'battlefield' : game === expected) &&
           (expected === game || shown === expected);
  }, wait);
}

// The hands of a touch screen and of a desktop: `key` presses the on-screen
// key, or clicks the footer's hint, of a key file's name; `answer` a button
// of the quit question or of the paused game by its words.
const hands = {
  touch: {
    key: (name) => page.tap(`#touch-keys button[data-key="${name}"]`),
    picture: () => page.tap('#picture'),
    type: async (text) => {
      for (const c of text) await page.tap(`#touch-keys button[data-key="${c === '\r' ? 'Enter' : c}"]`);
    },
    answer: (words) => page.tap(`xpath/.//div[@id="touch-keys"]/button[.="${words}"]`),
    pause: () => page.tap('#touch-keys button[data-key="Pause"]'),
  },
  mouse: {
    key: (name) => page.click(`#hints button[data-key="${name}"]`),
    picture: () => page.keyboard.press('Space'),
    type: async (text) => {
      for (const c of text) await page.keyboard.press(c === '\r' ? 'Enter' : `Digit${c}`);
    },
    answer: (words) => page.click(`xpath/.//div[@id="touch-keys"]/button[.="${words}"]`),
    pause: () => page.keyboard.press('Pause'),
  },
};

async function seen() {
  await page.evaluate(() => window.look());
  return page.evaluate(() => window.seen);
}

// The landmarks a screen reader finds with nothing in them.
async function emptyLandmarks() {
  const landmarks = ['banner', 'complementary', 'contentinfo', 'main', 'navigation', 'region', 'search'];
  const empty = [];
  const visit = (node) => {
    if (landmarks.includes(node.role) && !(node.children ?? []).length) empty.push(node.role);
    for (const child of node.children ?? []) visit(child);
  };
  visit(await page.accessibility.snapshot());
  return empty;
}

async function expectStill(what) {
  const looked = await seen();
  assert.equal(looked.pictures.length, 1, `the picture moved: ${looked.pictures.join(' ')}`);
  assert.deepEqual(looked.scrolled, [], `${what}: the page scrolls`);
  assert.equal(looked.emptyPanels, 0, `${what}: an empty keys panel`);
  assert.equal(looked.hintsOnTouch, 0, `${what}: the keyboard's hints on a touch screen`);
  assert.deepEqual(await emptyLandmarks(), [], `${what}: empty landmarks`);
  return looked;
}

// Whether two boxes share no pixel.
const apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;

async function endingLayout() {
  return page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect().toJSON();
    const picture = document.getElementById('picture');
    const p = box(picture);
    const points = [[p.left + 1, p.top + 1], [p.right - 1, p.top + 1], [p.left + p.width / 2, p.top + p.height / 2],
                    [p.left + 1, p.bottom - 1], [p.right - 1, p.bottom - 1]];
    const message = document.getElementById('ending-message');
    const words = document.createRange();
    words.selectNodeContents(message);
    const lineTops = new Set(Array.from(words.getClientRects(), (line) => Math.round(line.top)));
    return {ending: box(document.getElementById('ending')),
            picture: p,
            uncovered: points.every(([x, y]) => document.elementFromPoint(x, y) === picture),
            message: message.textContent, lines: lineTops.size,
            actions: Array.from(document.querySelectorAll('#ending button, #ending a'))
                         .filter((action) => !action.hidden).map(box)};
  });
}

before(async () => {
  session = await servedPage(pageFolder, {}, 'layout');
  page = session.page;
  await page.evaluateOnNewDocument(lookAtTheLayout);
});

after(async () => {
  if (session) await session.end();
});

for (const size of sizes) {
  test(`${size.name}: a game played holds the picture still, its keys following each wait, its ending beside ` +
       'the picture and its key file replayed to its summary', async () => {
    const by = size.touching ? hands.touch : hands.mouse;
    await page.setViewport(size.viewport);
    await open(page, session.address, '');
    await waiting('any-key');
    if (size.touching) {
      await by.key('Space');
    } else {
      await page.click('#picture');  // a click goes on where a tap does
    }
    await waiting('menu');
    await by.key('1');
    await waiting('any-key');
    await by.picture();
    await waiting('battlefield');
    await by.pause();
    await waiting('paused');
    await expectStill('paused');
    await by.answer('Play on');
    await waiting('battlefield');
    await by.key('Esc');
    await waiting('quit');
    await expectStill('asked');
    await by.answer('No, play on');
    await waiting('battlefield');
    await by.key('F1');
    await waiting('number');
    // Straight up, and not thrown: the rock harms nobody.
    await by.type('90\r');
    await waitFor(() => Module.kestovan.waits.filter((told) => told.wait === 'number').length === 2);
    await by.type('0\r');
    await waiting('battlefield');
    // The test's own hurry, until the first tank fires and the picture melts.
    await page.evaluate(() => Module.kestovanControls.setSpeed(8));
    await waiting('esc-only');
    await by.key('Esc');
    await waitFor(() => !document.getElementById('ending').hidden && !document.getElementById('save').hidden);

    const looked = await expectStill('the ending');
    assert.deepEqual(looked.offered, size.touching ? offeredByTouch : hintedOnTheDesktop);
    const ending = await endingLayout();
    assert.equal(ending.message, 'The game is lost: the blue castle has fallen.');
    assert.ok(apart(ending.ending, ending.picture), `the ending over the picture: ${JSON.stringify(ending)}`);
    assert.ok(ending.uncovered, 'the picture in sight');
    if (size.oneLine) assert.equal(ending.lines, 1, 'the ending\'s words on one line');
    for (const action of ending.actions) {
      assert.ok(apart(action, ending.picture), `an action over the picture: ${JSON.stringify(action)}`);
      if (size.touching) assert.ok(action.height >= 44 && action.width >= 44, `too small: ${JSON.stringify(action)}`);
    }
    assert.ok(await page.evaluate(() => Module.kestovan.words.includes('you lose')), 'the game\'s last words');

    const played = await page.evaluate(async () => ({
      summary: document.getElementById('ending').dataset.summary,
      keyFile: await (await fetch(document.getElementById('save').href)).text()}));
    const file = path.join(session.work, 'played.keys');
    fs.writeFileSync(file, played.keyFile, 'latin1');
    const {stdout} = await promisify(execFile)(kestovanReplay, ['--keys', file]);
    assert.equal(stdout.trim(), played.summary);
  });

  test(`${size.name}: a game watched holds the picture still, with only the watch controls, large enough to ` +
       'touch', async () => {
    await page.setViewport(size.viewport);
    await open(page, session.address, 'play=games/edges.keys');
    const controls = await page.evaluate(() => Array.from(document.querySelectorAll('#watch-bar button, #watch-bar input'),
                                                          (control) => control.getBoundingClientRect().toJSON()));
    const thumb = await sliderThumb();
    for (const control of [...controls, thumb]) {
      assert.ok(control.height >= (size.touching ? 44 : 1), `a watch control too small: ${JSON.stringify(control)}`);
    }
    if (size.touching) assert.ok(thumb.width >= 44, `the slider's thumb too narrow: ${JSON.stringify(thumb)}`);
    await (size.touching ? page.tap('[data-speed="8"]') : page.click('[data-speed="8"]'));
    await waitFor(() => !document.getElementById('ending').hidden);
    assert.equal(await page.evaluate(() => document.getElementById('watch-bar').hidden), true,
                 'the ending in the watch controls\' place');
    await (size.touching ? page.tap('#watch-again') : page.click('#watch-again'));
    await waitFor(() => Module.kestovan.paints.at(-1).tick < 5 && !document.getElementById('watch-bar').hidden);
    if (!size.touching) {
      assert.deepEqual(await page.$$eval('#hints > *', (hints) => hints.map((hint) => hint.textContent)),
                       ['Space pause or go on'], 'the hints of a game watched again');
    }
    const looked = await expectStill('watching');
    assert.equal(looked.keysWhileWatching, 0, 'the game\'s keys shown while it is watched');
    assert.ok(looked.offered.some(([wait]) => wait === 'esc-only'), 'watched to the melting');
  });
}

for (const size of sizes) {
  test(`${size.name}: the Watch list opens on the screen, holding the game played, each game a button`,
       async () => {
    const by = size.touching ? hands.touch : hands.mouse;
    const press = (selector) => (size.touching ? page.tap(selector) : page.click(selector));
    await page.setViewport(size.viewport);
    await open(page, session.address, '');
    await waiting('any-key');
    await by.picture();
    await waiting('menu');
    await by.key('2');
    await waiting('battlefield');
    await press('#watch-list-open');
    const list = await page.evaluate(() => {
      const box = (element) => element.getBoundingClientRect().toJSON();
      const dialog = document.getElementById('watch-list');
      return {open: dialog.open, box: box(dialog), games: Array.from(dialog.querySelectorAll('a'), box)};
    });
    const {width, height} = size.viewport;
    assert.ok(list.open && list.box.left >= 0 && list.box.top >= 0 && list.box.right <= width &&
              list.box.bottom <= height, `the list off the screen: ${JSON.stringify(list.box)}`);
    assert.equal(list.games.length, 8);
    for (const game of list.games) {
      assert.ok(game.height >= 44 && game.left >= list.box.left && game.right <= list.box.right,
                `a game's button: ${JSON.stringify(game)}`);
    }
    const standing = await page.evaluate(() => Module.kestovan.paints.at(-1).tick);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await page.evaluate(() => Module.kestovan.paints.at(-1).tick), standing, 'the game played on');
    // Esc closes the list, and the game never hears it.
    await page.keyboard.press('Escape');
    await waitFor((tick) => !document.getElementById('watch-list').open && Module.kestovan.paints.at(-1).tick > tick,
                  standing);
    assert.deepEqual(await page.evaluate(() => Module.kestovan.keys.map((key) => key.character)), [32, 50]);
    await press('#watch-list-open');
    await Promise.all([page.waitForNavigation(), press('#watch-list li:last-child a')]);
    assert.match(page.url(), /index\.html\?play=games\/instructions-and-a-burst\.keys$/);
    await waitFor(() => window.Module && Module.kestovan && Module.kestovan.paints.length > 0 &&
                        !document.getElementById('watch-bar').hidden);
  });
}

// The slider's thumb as Chromium lays it out, in the slider's own shadow
// tree.
async function sliderThumb() {
  const cdp = await page.createCDPSession();
  const {root} = await cdp.send('DOM.getDocument', {depth: -1, pierce: true});
  const find = (node) => {
    const attributes = node.attributes ?? [];
    if (attributes[attributes.indexOf('id') + 1] === 'thumb' && attributes.includes('id')) return node;
    for (const child of [...(node.shadowRoots ?? []), ...(node.children ?? [])]) {
      const found = find(child);
      if (found) return found;
    }
    return null;
  };
  const {model} = await cdp.send('DOM.getBoxModel', {nodeId: find(root).nodeId});
  await cdp.detach();
  return {width: model.width, height: model.height};
}

// The page played by other hands than a keyboard's, in Debian's Chromium:
// taps on the on-screen keys of a phone, a gamepad (navigator.getGamepads
// faked), and what a screen reader finds in the accessibility tree. Every
// game is compared with the headless game of the keys the page took at
// their ticks (page_compare), as the window's recorder would write them.
//
//   node any_hands_test.mjs PAGE_FOLDER PAGE_COMPARE KESTOVAN_REPLAY
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {promisify} from 'node:util';

import {expectHeadless, open as openPage, servedPage, taken} from './browser.mjs';

const [pageFolder, pageCompare, kestovanReplay] = process.argv.slice(2);
const start = '12:00:00.00';

const phone = {width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2};
const sizes = [phone, {...phone, width: 844, height: 390}, {...phone, width: 768, height: 1024}];
const desktop = {width: 1000, height: 600};

// The on-screen keys for each thing the game waits for: their data-key and
// their words ('quit' is the question before Esc, 'paused' the page's Pause).
const offered = {
  'any-key': [['Space', 'Continue']],
  'menu': [['1', '1 Instructions'], ['2', '2 Play']],
  'battlefield': [['F1', 'Fire'], ['Pause', 'Pause'], ['Esc', 'Quit']],
  'number': [['7', '7'], ['8', '8'], ['9', '9'], ['4', '4'], ['5', '5'], ['6', '6'], ['1', '1'], ['2', '2'],
             ['3', '3'], ['-', 'Minus'], ['0', '0'], ['.', 'Point'], ['Backspace', 'Backspace'], ['Enter', 'Enter']],
  'quit': [['Esc', 'Yes, quit'], [null, 'No, play on']],
  'paused': [[null, 'Play on']],
};

// What the page asks or holds on the battlefield, and the game it waits in.
const onTheBattlefield = ['quit', 'paused'];

let session;
let work;
let address;
let browser;
let page;

const compareWith = () => ({pageCompare, work, startedAt: start});

async function waitFor(condition, ...values) {
  await page.waitForFunction(condition, {timeout: 10000, polling: 20}, ...values);
}

// Until the game waits for `wait` and the on-screen keys offer what it
// means.
async function waiting(wait) {
  await waitFor((expected, battlefield) => {
    const panel = document.getElementById('touch-keys');
    const game = Module.kestovan.waits.at(-1)?.wait;
    return (battlefield.includes(expected) ? game === 'battlefield' : game === expected) &&
           panel.dataset.wait === expected;
  }, wait, onTheBattlefield);
}

// The on-screen keys as they stand: data-key and accessible words.
function shownKeys() {
  return page.evaluate(() => Array.from(document.querySelectorAll('#touch-keys button'))
                                  .map((b) => [b.dataset.key ?? null, b.getAttribute('aria-label') ?? b.textContent]));
}

async function expectKeys(wait) {
  await waiting(wait);
  assert.deepEqual(await shownKeys(), offered[wait], `the keys for ${wait}`);
}

async function tap(name) {
  await page.tap(`#touch-keys button[data-key="${name}"]`);
}

async function tapped(count, ...names) {
  for (const name of names) await tap(name);
  await taken(page, count);
}

function takenKeys() {
  return page.evaluate(() => Module.kestovan.keys.map((k) => [k.character, k.scanCode]));
}

// The tick of the last picture, once it has stood for half a second: the
// game's clock stands still.
async function standingTick() {
  const before = await page.evaluate(() => Module.kestovan.paints.at(-1).tick);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const after = await page.evaluate(() => Module.kestovan.paints.at(-1).tick);
  assert.equal(after, before, 'the game\'s clock stands still');
  return after;
}

// Tapping the key `name` holds the game: the page shows `wait` with its
// `words` and the game's clock stands still, until a tap on `answer` lets
// it go on.
async function heldBy(name, wait, words, answer) {
  await tap(name);
  await expectKeys(wait);
  assert.equal(await page.$eval('#touch-keys p', (p) => p.textContent), words);
  const heldAt = await standingTick();
  await page.tap(answer);
  await expectKeys('battlefield');
  await waitFor((tick) => Module.kestovan.paints.at(-1).tick > tick, heldAt);
}

// The game's ending as the page says it, and the summary kestovan-replay
// prints for the key file the page offers to save.
async function endingAndReplay() {
  await waitFor(() => !document.getElementById('ending').hidden &&
                      !document.getElementById('save').hidden);
  const ending = await page.evaluate(async () => ({
    message: document.getElementById('ending-message').textContent,
    summary: document.getElementById('ending').dataset.summary,
    keyFile: await (await fetch(document.getElementById('save').href)).text()}));
  const file = path.join(work, 'replayed.keys');
  fs.writeFileSync(file, ending.keyFile, 'latin1');
  const {stdout} = await promisify(execFile)(kestovanReplay, ['--keys', file]);
  return {message: ending.message, summary: ending.summary, replayed: stdout.trim()};
}

// Played by the keyboard from the title to `wait` ('battlefield' or
// 'number'), at the start time.
async function playTo(wait) {
  await openPage(page, address, `start=${start}`);
  await page.keyboard.press('Space');
  await taken(page, 1);
  await page.keyboard.press('Digit2');
  await waitFor(() => Module.kestovan.waits.at(-1)?.wait === 'battlefield');
  if (wait === 'number') await page.keyboard.press('F1');
  await waitFor((expected) => Module.kestovan.waits.at(-1)?.wait === expected, wait);
}

before(async () => {
  session = await servedPage(pageFolder, {}, 'hands');
  ({work, address, browser, page} = session);
});

after(async () => {
  if (session) await session.end();
});

test('a whole game by taps on a phone, paused and quit, each picture the headless game\'s and its key file ' +
     'replayed to its summary', async () => {
  await page.setViewport(phone);
  await openPage(page, address, `start=${start}`);
  await expectKeys('any-key');
  await tapped(1, 'Space');
  await expectKeys('menu');
  await expectHeadless(page, compareWith(), 'the menu after Continue');
  await tapped(2, '2');
  await expectKeys('battlefield');
  await tapped(3, 'F1');
  await expectKeys('number');
  await tapped(6, '4', '5', 'Enter');
  await expectKeys('number');
  await tapped(9, '5', '0', 'Enter');
  await expectKeys('battlefield');
  await expectHeadless(page, compareWith(), 'the shot by taps');
  // Pause holds the game until Play on; Quit asks first, and holds the game
  // meanwhile, and no takes it back.
  await heldBy('Pause', 'paused', 'The game is paused.', '#touch-keys button');
  await heldBy('Esc', 'quit', 'Quit the game?', '#touch-keys button:not([data-key])');
  await tap('Esc');
  await expectKeys('quit');
  await tap('Esc');
  await waitFor(() => Module.kestovan.ended !== null);
  assert.equal(await page.$eval('#touch-keys', (panel) => panel.hidden), true, 'no keys once the game is over');
  assert.deepEqual(await takenKeys(), [[32, 57], [50, 0], [0, 59], [52, 0], [53, 0], [13, 28], [53, 0], [48, 0],
                                       [13, 28], [27, 1]]);
  await expectHeadless(page, compareWith(), 'the last picture of the game by taps');
  const ending = await endingAndReplay();
  assert.equal(ending.message, 'The game was quit.');
  assert.equal(ending.replayed, ending.summary);
});

test('a tap on the picture goes on where any key would', async () => {
  await page.setViewport(phone);
  await openPage(page, address, `start=${start}`);
  await waiting('any-key');
  await page.tap('#picture');
  await expectKeys('menu');
  // On the menu the picture is no key.
  await page.tap('#picture');
  await tapped(2, '1');
  await expectKeys('any-key');
  assert.deepEqual(await takenKeys(), [[32, 57], [49, 0]]);
  await expectHeadless(page, compareWith(), 'the instructions');
});

const layouts = [['battlefield', 'battlefield'], ['battlefield', 'quit'], ['battlefield', 'paused'],
                 ['number', 'number']];

for (const size of sizes) {
  for (const [gameWait, wait] of layouts) {
    test(`${size.width} x ${size.height}, ${wait}: the picture and the keys fit, none over the picture`, async () => {
      await page.setViewport(size);
      await playTo(gameWait);
      if (wait === 'quit') await tap('Esc');
      if (wait === 'paused') await tap('Pause');
      await waiting(wait);
      const layout = await page.evaluate(() => {
        const box = (element) => element.getBoundingClientRect().toJSON();
        return {picture: box(document.getElementById('picture')),
                keys: Array.from(document.querySelectorAll('#touch-keys button')).map(box),
                scroll: {width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight}};
      });
      const inside = (b) => b.left >= 0 && b.top >= 0 && b.right <= size.width + 0.5 && b.bottom <= size.height + 0.5;
      const apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
      assert.ok(layout.scroll.width <= size.width && layout.scroll.height <= size.height,
                `no scrolling: ${JSON.stringify(layout.scroll)}`);
      assert.ok(inside(layout.picture), `the picture in sight: ${JSON.stringify(layout.picture)}`);
      assert.ok(layout.picture.width >= size.width * 0.5 || layout.picture.height >= size.height * 0.5,
                `the picture large: ${JSON.stringify(layout.picture)}`);
      assert.equal(layout.keys.length, offered[wait].length);
      for (const key of layout.keys) {
        assert.ok(inside(key), `a key in sight: ${JSON.stringify(key)}`);
        assert.ok(apart(key, layout.picture), `a key off the picture: ${JSON.stringify(key)}`);
        assert.ok(key.width >= 44 && key.height >= 44, `a key large enough to tap: ${JSON.stringify(key)}`);
      }
    });
  }
}

test('on a desktop with a mouse the page shows no on-screen keys, and the keyboard\'s in its footer', async () => {
  await page.setViewport(desktop);
  await playTo('number');
  await page.mouse.click(500, 300);
  assert.deepEqual(await page.evaluate(() => ({hidden: document.getElementById('touch-keys').hidden,
                                                touching: document.body.classList.contains('touching'),
                                                hints: Array.from(document.getElementById('hints').children,
                                                                  (hint) => hint.textContent)})),
                   {hidden: true, touching: false, hints: ['0-9 the number', 'Backspace erase', 'Enter enter it']});
});

// A gamepad in the standard mapping that the page finds in
// navigator.getGamepads, its buttons set by the test.
const padButtons = {south: 0, east: 1, back: 8, start: 9, up: 12, down: 13, left: 14, right: 15};

function fakePad() {
  const pad = {index: 0, id: 'a faked pad', connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
               buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
  window.fakedPad = pad;
  window.padPlugged = true;
  navigator.getGamepads = () => [window.padPlugged ? pad : null, null, null, null];
}

async function frames(count) {
  await page.evaluate((n) => new Promise((resolve) => {
    const next = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
    next(n);
  }), count);
}

async function hold(button, pressed) {
  await page.evaluate((index, down) => { fakedPad.buttons[index].pressed = down; }, padButtons[button], pressed);
  await frames(2);
}

async function padPress(...buttons) {
  for (const button of buttons) {
    await hold(button, true);
    await hold(button, false);
  }
}

// The menu's keys marked as the d-pad's choice, and the focused element as a
// screen reader names it.
async function chosenKey() {
  const chosen = await page.$$eval('[aria-current="true"]', (keys) => keys.map((key) => key.textContent));
  const focusedNode = (node) => (node.focused ? node : (node.children ?? []).map(focusedNode).find(Boolean));
  const focused = focusedNode(await page.accessibility.snapshot());
  return {chosen, focused: focused?.name};
}

// A typed text as the keys the game takes: \b is Backspace, \r Enter.
function typedKeys(text) {
  const scanCodes = {'\b': 14, '\r': 28};
  return Array.from(text).map((c) => [c.charCodeAt(0), scanCodes[c] ?? 0]);
}

test('a gamepad plays the game as the keys it means, each picture the headless game\'s', async () => {
  const padPage = await browser.newPage();
  const keyboardPage = page;
  page = padPage;
  try {
    await page.evaluateOnNewDocument(fakePad);
    await page.setViewport(desktop);
    await openPage(page, address, `start=${start}`);
    await waitFor(() => Module.kestovan.waits.at(-1)?.wait === 'any-key');
    await padPress('south');
    await taken(page, 1);
    // The d-pad moves between 1 and 2, and the page shows and says the
    // choice; nothing is pressed until South.
    await waitFor(() => Module.kestovan.waits.at(-1)?.wait === 'menu');
    for (const [button, choice] of [['down', '2 play'], ['up', '1 instructions'], ['right', '2 play']]) {
      await padPress(button);
      assert.deepEqual(await chosenKey(), {chosen: [choice], focused: choice}, `the choice after ${button}`);
    }
    await padPress('south');
    await taken(page, 2);
    await waitFor(() => Module.kestovan.waits.at(-1)?.wait === 'battlefield');
    // Unplugged and plugged back in with South held: nothing, until it is
    // let go and pressed again.
    await page.evaluate(() => { window.padPlugged = false; });
    await frames(3);
    await page.evaluate(() => {
      fakedPad.buttons[0].pressed = true;
      window.padPlugged = true;
      window.dispatchEvent(new Event('gamepadconnected'));
    });
    await frames(3);
    assert.equal(await page.evaluate(() => Module.kestovan.keys.length), 2, 'a held button presses nothing');
    await hold('south', false);
    await padPress('south');
    await taken(page, 3);
    // The angle stepped to 45: first to 10, the least the game takes, then
    // three tens and five ones; Start enters it.
    await waitFor(() => Module.kestovan.waits.at(-1)?.wait === 'number');
    await padPress('down', 'right', 'right', 'right', 'up', 'up', 'up', 'up', 'up', 'start');
    // The velocity: never below 0, then ten tens to 100 and never past it;
    // East takes the last digit back, and up steps from what stands.
    await padPress('left', ...Array(11).fill('right'), 'east', 'up', 'start');
    const angle = '10\b\b20\b\b30\b\b40\b1\b2\b3\b4\b5\r';
    const velocity = '0\b10\b\b20\b\b30\b\b40\b\b50\b\b60\b\b70\b\b80\b\b90\b\b100\b\b1\r';
    const expected = [[32, 57], [50, 0], [0, 59], ...typedKeys(angle), ...typedKeys(velocity)];
    await taken(page, expected.length);
    assert.deepEqual(await takenKeys(), expected);
    await expectHeadless(page, compareWith(), 'the shot by the gamepad');
    // Back asks before it quits, its yes focused; East says no, and so does
    // South once an arrow has moved to no; arrows move either way round.
    await waiting('battlefield');
    await padPress('back');
    await waiting('quit');
    await padPress('east');
    await waiting('battlefield');
    await padPress('back');
    await waiting('quit');
    await padPress('right', 'south');
    await waiting('battlefield');
    await padPress('back');
    await waiting('quit');
    for (const [button, focused] of [['down', 'No, play on'], ['up', 'Yes, quit'], ['left', 'No, play on'],
                                     ['right', 'Yes, quit']]) {
      await padPress(button);
      assert.equal(await page.evaluate(() => document.activeElement.textContent), focused, `after ${button}`);
    }
    await padPress('south');
    await waitFor(() => Module.kestovan.ended !== null);
    assert.deepEqual((await takenKeys()).at(-1), [27, 1]);
    await expectHeadless(page, compareWith(), 'the last picture of the game by the gamepad');
    const ending = await endingAndReplay();
    assert.equal(ending.message, 'The game was quit.');
    assert.equal(ending.replayed, ending.summary);
    // At the ending the arrows move between what it offers, either way
    // round, and South presses the focused one: Play, a game afresh.
    for (const [button, focused] of [['left', 'watch-again'], ['up', 'save'], ['left', 'share'], ['up', 'play'],
                                     ['right', 'share'], ['down', 'save'], ['right', 'watch-again'],
                                     ['down', 'play']]) {
      await padPress(button);
      assert.equal(await page.evaluate(() => document.activeElement.id), focused, `after ${button}`);
    }
    await Promise.all([page.waitForNavigation(),
                       page.evaluate((south) => { fakedPad.buttons[south].pressed = true; }, padButtons.south)]);
    await waitFor(() => Module.kestovan && Module.kestovan.paints.length > 0);
    assert.equal(await page.evaluate(() => location.search + location.hash), '');
  } finally {
    page = keyboardPage;
    await padPage.close();
  }
});

// The accessibility tree's texts, depth first.
async function spokenTexts() {
  const texts = [];
  const visit = (node) => {
    if (node.role === 'StaticText' && node.name) texts.push(node.name);
    for (const child of node.children ?? []) visit(child);
  };
  visit(await page.accessibility.snapshot());
  return texts;
}

async function expectSpoken(...texts) {
  await waitFor((wanted) => {
    const rows = Array.from(document.querySelectorAll('#screen-words p')).map((p) => p.textContent);
    return wanted.every((text) => rows.includes(text));
  }, texts);
  const spoken = await spokenTexts();
  for (const text of texts) assert.ok(spoken.includes(text), `"${text}" in ${JSON.stringify(spoken)}`);
}

test('a screen reader finds the title, the menu, the angle\'s question and the ending in words', async () => {
  await page.setViewport(desktop);
  await openPage(page, address, `start=${start}`);
  await expectSpoken('ORLEMBA KESTOVAN', 'Written by Mirek Haldane', 'Press any key to continue . . .');
  await page.keyboard.press('Space');
  await expectSpoken('KESTOVAN MAIN MENU', '1. INSTRUCTIONS', '2. JUST PLAY GAME');
  await page.keyboard.press('Digit2');
  await page.keyboard.press('F1');
  await waitFor(() => Module.kestovan.waits.at(-1)?.wait === 'number');
  await expectSpoken('Angle:');
  assert.equal(await page.$eval('#screen-words', (region) => region.getAttribute('aria-live')), 'polite');
  // The example's won game takes some twenty seconds.
  await openPage(page, address, 'play=won-game.keys');
  await page.waitForFunction(() => Module.kestovan.ended !== null, {timeout: 60000, polling: 100});
  await expectSpoken('you win');
});

test('the words are told once for each change, never at a blink', async () => {
  await page.setViewport(desktop);
  // Played, not watched: a watched game takes none of the watcher's keys.
  await openPage(page, address, `start=${start}`);
  await page.keyboard.press('Space');
  await taken(page, 1);
  await page.keyboard.press('Digit2');
  await waitFor(() => Module.kestovan.waits.at(-1)?.wait === 'battlefield');
  await page.keyboard.press('F1');
  await waitFor(() => Module.kestovan.waits.at(-1)?.wait === 'number');
  await expectSpoken('Angle:');
  await page.evaluate(() => {
    window.changedRows = [];
    new MutationObserver((records) => {
      for (const record of records) window.changedRows.push(record.target.textContent);
    }).observe(document.getElementById('screen-words'), {childList: true, subtree: true, characterData: true});
  });
  // The cursor blinks meanwhile.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.deepEqual(await page.evaluate(() => window.changedRows), []);
  await page.keyboard.press('Digit4');
  await taken(page, 4);
  await page.keyboard.press('Digit5');
  await taken(page, 5);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(await page.evaluate(() => window.changedRows), ['Angle:4', 'Angle:45']);
});

// The words of the picture in the page, as a screen reader finds them in
// the accessibility tree: after the screen's own words in the polite live
// region, unseen, and enough for a player that reads nothing else to win.
//
//   node words_page_test.mjs PAGE_FOLDER
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {playInPage} from '../../words/words_player.mjs';
import {servedPage} from './browser.mjs';

const [pageFolder] = process.argv.slice(2);
let session;

before(async () => {
  session = await servedPage(pageFolder, {}, 'words');
});

after(async () => {
  await session?.end();
});

test('a player that reads only the live region wins', async () => {
  const {page, address} = session;
  // At this start the page's battlefield puts the red castle some 230
  // pixels away; a game takes the player half a minute.
  const played = await playInPage(page, address, '08:07:13.00');
  assert.equal(played.outcome, 'won', `after ${played.shots} shots`);
  const region = await page.$eval('#screen-words', (words) => ({
    live: words.getAttribute('aria-live'),
    size: [words.getBoundingClientRect().width, words.getBoundingClientRect().height],
    paragraphs: Array.from(words.querySelectorAll('p'), (p) => p.textContent),
  }));
  assert.equal(region.live, 'polite');
  assert.deepEqual(region.size, [1, 1], 'the words are not seen');
  // The screen's own rows come first, the ending's among them, then the
  // words of the picture, the winning shot's last.
  const won = region.paragraphs.indexOf('you win');
  assert.ok(won >= 0, JSON.stringify(region.paragraphs));
  assert.match(region.paragraphs.at(-1), /^(the tank is destroyed|the red castle is hit)$/);
});

// Whether the words are enough to win: the player that reads only the words
// (tests/words/words_player.mjs) against the same player given the true
// positions from the game's state, over the same 20 fixed battlefields, each
// figure the games won and the shots fired, headless (the observer's
// sentences) and, with --page, in the web page (its live region through the
// accessibility tree, five pages at a time).
//
//   node bench/words_player.mjs BUILD_FOLDER [--page]
//
// Headless the battlefields are the same for both players: their keys enter
// at the same ticks. In the page the game keeps real time, so a key may
// enter a tick later than another time, and the battlefield differs with it:
// each page game's red castle distance is printed beside its outcome.
import fs from 'node:fs';
import path from 'node:path';

import {servedPage} from '../tests/programs/page/browser.mjs';
import {kStarts, playAll, playInPage} from '../tests/words/words_player.mjs';

const [build, ...options] = process.argv.slice(2);
const toldGame = path.join(build, 'tests/words/told_game');

function report(where, words, positions) {
  const line = (who, figures) => `  ${who}: ${figures.wins} of 20 won, ${figures.shots} shots`;
  console.log(`${where}\n${line('words only', words)}\n${line('positions given', positions)}`);
  console.log(`  wins words/positions ${(words.wins / positions.wins).toFixed(2)}, ` +
              `shots a game won ${(words.shots / words.wins).toFixed(1)} against ${(positions.shots / positions.wins).toFixed(1)}`);
}

report('headless', await playAll(toldGame, {positions: false}), await playAll(toldGame, {positions: true}));

if (options.includes('--page')) {
  const cache = fs.readFileSync(path.join(build, 'CMakeCache.txt'), 'utf8');
  const pageFolder = /^KESTOVAN_WEB_PAGE:INTERNAL=(.*)$/m.exec(cache)[1];
  const lanes = 5;
  const playInPages = async (positions) => {
    const games = [];
    const next = kStarts.entries();
    await Promise.all(Array.from({length: lanes}, async (_, lane) => {
      const session = await servedPage(pageFolder, {}, `words-bench-${lane}`);
      try {
        for (const [index, start] of next) {
          // A game whose page went elsewhere meanwhile is played again.
          const played = await playInPage(session.page, session.address, start, {positions}).catch((error) => {
            console.log(`  ${start} played again: ${error.message}`);
            return playInPage(session.page, session.address, start, {positions});
          });
          const castle = await session.page.evaluate(
              () => Module.kestovan.pictureWords.find((words) => words.startsWith('the red castle is')));
          games[index] = {start, castle, ...played};
        }
      } finally {
        await session.end();
      }
    }));
    for (const game of games) console.log(`  ${positions ? 'positions' : 'words'} ${game.start}: ${game.outcome} in ${game.shots} shots (${game.castle})`);
    return {wins: games.filter((game) => game.outcome === 'won').length,
            shots: games.reduce((sum, game) => sum + game.shots, 0)};
  };
  const words = await playInPages(null);
  const positions = await playInPages(toldGame);
  report('in the page', words, positions);
}

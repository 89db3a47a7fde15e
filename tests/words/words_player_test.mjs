// The words are enough to win: over the 20 fixed battlefields the player
// that reads only the headless game's sentences wins at least 15 games, or,
// where the same player given the true positions wins fewer, no more than
// one game fewer than it.
//
//   node words_player_test.mjs TOLD_GAME
import assert from 'node:assert/strict';

import {playAll} from './words_player.mjs';

const toldGame = process.argv[2];
const words = await playAll(toldGame, {positions: false});
const positions = await playAll(toldGame, {positions: true});
console.log(`words only: ${words.wins} of 20 won in ${words.shots} shots`);
console.log(`positions given: ${positions.wins} of 20 won in ${positions.shots} shots`);
const needed = positions.wins < 15 ? positions.wins - 1 : 15;
assert.ok(words.wins >= needed, `the words-only player won ${words.wins}, the positions-given one ${positions.wins}`);

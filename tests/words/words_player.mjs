// A player of KESTOVAN that knows the game by what it is told, as a blind
// player would: the words of the page's live region, or the headless game's
// sentences (told_game). It never sees a pixel; the words-only player never
// sees a number of the game's state either, and the same player given the
// positions reads the castles', the tank's and the rock's places and the
// wind from the state instead of from the words, all else alike.
//
// It aims as a person would: always at 45 degrees, with the throw it reckons
// the distance needs from the throws it has seen (where each came down
// against the distance it was told, so that every miss brackets the next
// throw), the wind taken into account as far as the throws so far show its
// push, and a tank led by as much as the tanks so far came on during a
// throw. It shoots the red castle first, unless the tank has come near.
import {spawn} from 'node:child_process';
import readline from 'node:readline';

// What a person knows of the pictures: a castle is 16 pixels wide, a tank 11.
const kCastleWidth = 16;
const kTankWidth = 11;
// The tank is shot first once it is this near.
const kTankFirst = 130;
const kAngle = 45;

// The throws seen: where a throw of velocity v in wind w came down, L pixels
// from the blue castle, reckoned as L = v^2 (c + d w); and how far a tank
// came on during a throw of velocity v, reckoned as m v. Each is a least
// squares fit over the throws seen, with a person's first guess (c 0.1, d 0,
// m 0.5) counted as one throw.
class Reckoning {
  constructor() {
    this.throws = [];
    this.advances = [];
  }

  rangeFactors() {
    // Normal equations of L / v^2 = c + d w, the first guess as one more throw.
    let [n, sw, sww, sy, swy] = [1, 0, 1, 0.1, 0];
    for (const {v, w, landing} of this.throws) {
      const y = landing / (v * v);
      n += 1;
      sw += w;
      sww += w * w;
      sy += y;
      swy += w * y;
    }
    const det = n * sww - sw * sw;
    return {c: (sy * sww - sw * swy) / det, d: (n * swy - sw * sy) / det};
  }

  advancePerVelocity() {
    let [svv, sva] = [45 * 45, 0.5 * 45 * 45];
    for (const {v, advance} of this.advances) {
      svv += v * v;
      sva += v * advance;
    }
    return sva / svv;
  }

  // The velocity whose throw comes down `distance` away in wind `w`, less
  // what the target comes on meanwhile when it moves.
  velocityFor(distance, w, moving) {
    const {c, d} = this.rangeFactors();
    const a = Math.max(c + d * w, 0.02);
    const m = moving ? this.advancePerVelocity() : 0;
    const v = (-m + Math.sqrt(m * m + 4 * a * distance)) / (2 * a);
    return Math.min(100, Math.max(1, Math.round(v * 10) / 10));
  }
}

// What the words say, read into facts: the distances, the wind, and where a
// shot ended.
export function factsOfWords(text) {
  let match;
  if ((match = /^the red castle is (\d+) pixels away$/.exec(text))) return {castle: Number(match[1])};
  if ((match = /^(?:a tank leaves the red castle, |the tank is )(\d+) pixels away$/.exec(text))) {
    return {tank: Number(match[1])};
  }
  if (text === 'no wind') return {wind: 0};
  if ((match = /^wind ([\d.]+) to the (left|right)$/.exec(text))) {
    return {wind: Number(match[1]) * (match[2] === 'left' ? -1 : 1)};
  }
  if (text === 'the red castle is hit') return {shot: {hit: 'castle'}};
  if (text === 'the tank is destroyed') return {shot: {hit: 'tank'}};
  if ((match = /^off the screen to the (left|right)$/.exec(text))) return {shot: {off: match[1]}};
  if ((match = /^(just )?(short of|beyond) (the tank|the red castle)(?: by (\d+))?$/.exec(text))) {
    const by = match[1] ? 0 : Number(match[4]);
    return {shot: {target: match[3] === 'the tank' ? 'tank' : 'castle', miss: match[2] === 'beyond' ? by : -by}};
  }
  if ((match = /^at the foot of (the tank|the red castle)$/.exec(text))) {
    return {shot: {target: match[1] === 'the tank' ? 'tank' : 'castle', foot: true}};
  }
  return {};
}

// The same facts from the game's state ("state" lines of told_game
// --positions), at a shot's end where the rock came down.
export function factsOfState(text, state) {
  const facts = {wind: state.wind};
  if (state.redCastleStanding === 1) facts.castle = state.redCastleX - state.blueCastleX;
  if (state.tankActive === 1) facts.tank = state.tankX - state.blueCastleX;
  const shot = factsOfWords(text).shot;
  if (shot) facts.shot = {...shot, landing: state.rockX - state.blueCastleX, tankAtLanding: facts.tank};
  return facts;
}

// A "state" line of told_game read into its numbers.
function stateOf(line) {
  return Object.fromEntries(line.split(' ').slice(1).map((pair) => {
    const [name, value] = pair.split('=');
    return [name, Number(value)];
  }));
}

// The player: hears each thing told with the facts read from it, answers
// with the keys it presses (key file names).
export class Player {
  constructor() {
    this.reckoning = new Reckoning();
    this.castle = null;  // its distance while it stands
    this.tank = null;    // the tank's distance as last known
    this.wind = 0;
    this.shots = 0;
    this.aimed = null;   // the throw in flight: {v, w, target, tankAtAim}
    this.unplaced = null;  // a throw at the tank that came down, its place to be reckoned from the tank's next distance
  }

  hear(text, facts) {
    if (facts.castle !== undefined) this.castle = facts.castle;
    if (facts.tank !== undefined) this.tankTold(facts.tank);
    if (facts.wind !== undefined) this.wind = facts.wind;
    if (facts.shot) return this.shotEnded(facts.shot);
    if (/Press any key to continue/.test(text)) return ['Space'];
    if (/2\. JUST PLAY GAME/.test(text)) return ['2'];
    if (text.startsWith('F1 fires')) return ['F1'];
    if (/^Angle: .*10 to 180$/.test(text)) return [...String(kAngle), 'Enter'];
    if (/^Velocity: .*0 to 100$/.test(text)) return this.throwNow();
    if (/Esc ends it/.test(text)) return ['Esc'];
    return [];
  }

  tankTold(distance) {
    if (this.unplaced) {
      const {v, w, miss, tankAtAim} = this.unplaced;
      this.reckoning.advances.push({v, advance: tankAtAim - distance});
      this.reckoning.throws.push({v, w, landing: distance + miss});
      this.unplaced = null;
    }
    this.tank = distance;
  }

  throwNow() {
    const atTank = this.castle === null || (this.tank !== null && this.tank <= kTankFirst);
    const distance = atTank ? this.tank + kTankWidth / 2 : this.castle + kCastleWidth / 2;
    const v = this.reckoning.velocityFor(distance, this.wind, atTank);
    this.aimed = {v, w: this.wind, target: atTank ? 'tank' : 'castle', tankAtAim: this.tank};
    this.shots += 1;
    return [...String(v), 'Enter'];
  }

  // Where the throw came down, against the target it was told against.
  shotEnded(shot) {
    const aimed = this.aimed;
    this.aimed = null;
    if (shot.hit === 'castle') {
      this.castle = null;
    } else if (shot.hit === 'tank') {
      this.tank = null;
    } else if (aimed) {
      this.place(aimed, shot);
    }
    return ['F1'];
  }

  place(aimed, shot) {
    const {v, w} = aimed;
    if (shot.landing !== undefined) {
      this.reckoning.throws.push({v, w, landing: shot.landing});
      if (aimed.target === 'tank' && shot.tankAtLanding !== undefined) {
        this.reckoning.advances.push({v, advance: aimed.tankAtAim - shot.tankAtLanding});
      }
      return;
    }
    if (shot.off) {
      this.reckoning.throws.push({v, w, landing: shot.off === 'right' ? 320 : -10});
      return;
    }
    const width = shot.target === 'tank' ? kTankWidth : kCastleWidth;
    const miss = shot.foot ? width / 2 : shot.miss > 0 ? width - 1 + shot.miss : shot.miss;
    if (shot.target === 'castle') {
      this.reckoning.throws.push({v, w, landing: this.castle + miss});
    } else {
      this.unplaced = {v, w, miss, tankAtAim: aimed.tankAtAim};
    }
  }
}

// The state of the page's game as it stands, for the player given the
// positions: the keys the page took, at their ticks, played again headless
// by told_game --state up to the tick last painted.
async function pageState(page, start, toldGame) {
  const {keys, tick} = await page.evaluate(() => ({keys: Module.kestovan.keys, tick: Module.kestovan.paints.at(-1).tick}));
  const lines = keys.map((key) => `${key.tick} ${key.kind !== 'key' ? 'Modifier' : key.character !== 0
                                                                        ? `Char:${key.character}` : `Scan:${key.scanCode}`}`);
  const line = await new Promise((resolve, reject) => {
    const run = spawn(toldGame, ['--state', start, String(tick + 1)], {stdio: ['pipe', 'pipe', 'inherit']});
    let text = '';
    run.stdout.on('data', (data) => { text += data; });
    run.on('error', reject);
    run.on('close', () => resolve(text.trim()));
    run.stdin.end(lines.join('\n') + '\n');
  });
  return stateOf(line);
}

// One game in the page open in `page` (puppeteer's) at `address`, from the
// time of day `start`, heard as a screen reader hears the page's live
// region: each text of the region that is new or changed since it last
// looked, in the accessibility tree. Given `positions` (told_game's file),
// the player reads the positions from the game's state instead.
// {outcome, shots}, the outcome from the page's summary line.
export async function playInPage(page, address, start, {positions = null} = {}) {
  const keyNames = {Space: 'Space', Enter: 'Enter', Esc: 'Escape', F1: 'F1', '.': 'Period', '-': 'Minus'};
  await page.goto(`${address}index.html?start=${start}`);
  await page.waitForFunction(() => window.Module && Module.kestovan && Module.kestovan.paints.length > 0,
                             {timeout: 10000, polling: 20});
  const region = await page.$('#screen-words');
  const player = new Player();
  let heard = [];
  for (;;) {
    const ended = await page.evaluate(() => Module.kestovan.ended);
    if (ended) return {outcome: /outcome=(\w+)/.exec(ended.summary ?? '')?.[1] ?? ended.how, shots: player.shots};
    const texts = [];
    const visit = (node) => {
      if (node.role === 'StaticText' && node.name) texts.push(node.name);
      for (const child of node.children ?? []) visit(child);
    };
    visit(await page.accessibility.snapshot({root: region, interestingOnly: false}) ?? {});
    const changed = texts.filter((text, index) => heard[index] !== text);
    heard = texts;
    for (const text of changed) {
      const facts = positions ? factsOfState(text, await pageState(page, start, positions)) : factsOfWords(text);
      for (const key of player.hear(text, facts)) {
        // A listener stops at the page's ending: a key pressed then would go
        // to the ending's focused button, not to the game.
        if (await page.evaluate(() => Module.kestovan.ended)) break;
        await page.keyboard.press(keyNames[key] ?? (/^\d$/.test(key) ? `Digit${key}` : key));
      }
    }
    if (changed.length === 0) await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// One game on told_game from the time of day `start`: {outcome, shots}.
export function playHeadless(toldGame, start, {positions = false} = {}) {
  return new Promise((resolve, reject) => {
    const args = positions ? ['--positions', start] : [start];
    const game = spawn(toldGame, args, {stdio: ['pipe', 'pipe', 'inherit']});
    const player = new Player();
    let heard = null;
    const answer = (text, facts) => game.stdin.write(player.hear(text, facts).join(' ') + '\n');
    readline.createInterface({input: game.stdout}).on('line', (line) => {
      if (line.startsWith('told ')) {
        heard = line.split(' ').slice(3).join(' ');
        if (!positions) answer(heard, factsOfWords(heard));
      } else if (line.startsWith('state ')) {
        answer(heard, factsOfState(heard, stateOf(line)));
      } else if (line.startsWith('outcome=')) {
        resolve({outcome: /^outcome=(\w+)/.exec(line)[1], shots: player.shots});
      }
    });
    game.stdin.on('error', () => {});  // the game may end before it reads an answer
    game.on('error', reject);
  });
}

// The 20 fixed battlefields: a game started at each of these times of day.
export const kStarts = Array.from({length: 20}, (_, i) => {
  const minutes = 7 * i;
  const hh = String(8 + Math.floor(minutes / 60)).padStart(2, '0');
  const mm = String(minutes % 60).padStart(2, '0');
  return `${hh}:${mm}:${String((i * 13) % 60).padStart(2, '0')}.00`;
});

// Every fixed battlefield played in turn: {wins, shots, games}, where games
// holds each game's {start, outcome, shots}.
export async function playAll(toldGame, options) {
  const games = [];
  for (const start of kStarts) games.push({start, ...await playHeadless(toldGame, start, options)});
  return {
    wins: games.filter((game) => game.outcome === 'won').length,
    shots: games.reduce((sum, game) => sum + game.shots, 0),
    games,
  };
}

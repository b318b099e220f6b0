// The browser build in Debian's Chromium at a phone viewport with touch: a level is played by
// touch to the win panel, and the progress survives a reload, a new browser on the same profile
// and a browser killed within a second of a win. Also: one tap per touch, a second tab that
// does not write, refused storage, no WebGL 2, a hidden tab pausing, a rotation re-laying; and
// the first visit through a slow link from the project's own compressing server (the loading
// screen, its figure, the compressed files, the code compiled as it arrives).
//   node tests/browser/browser_test.mjs BUILD_WEB_DIR OUTPUT_DIR
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  active, checks, launch, phonePage, playToWin, serve, started, status, tapObject, until,
} from './harness.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = path.resolve(process.argv[2] || 'build-web');
// The desktop build that replays a recording made in the page.
const nativeBin = process.env.RELIC_NATIVE;
const outDir = path.resolve(process.argv[3] || path.join(buildDir, 'browser-test'));
fs.mkdirSync(outDir, { recursive: true });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'relic-browser-'));
const server = await serve(buildDir);
let browser = null;
const check = checks(outDir, () => browser);

const shot = (page, name) => page.screenshot({ path: path.join(outDir, name) });
// Waits for the copy to IndexedDB that follows the latest commit.
const savedAfter = (page, saves) =>
  until(page, 'the progress to reach IndexedDB', (s) => s.saves > saves && !s.syncing, 10);

// Plays a level from the start panel: returns the status on the win panel.
async function winALevel(page, shots) {
  await until(page, 'the start panel', () => true);
  await page.waitForFunction(() => window.relicActive('StartButton'), { polling: 'raf', timeout: 20000 });
  if (shots) await shot(page, 'start.png');
  // The hero wholly in the picture on the start panel, and behind the win panel clear of its
  // cards, buttons and texts (where the last frame drew him).
  const hero = async (where, clear) => {
    const h = (await status(page)).hero;
    assert.ok(h && h.inFrame, `${where}: the hero wholly in the picture (${JSON.stringify(h)})`);
    if (clear) assert.ok(h.clear, `${where}: the hero clear of the panel (${JSON.stringify(h)})`);
  };
  await hero('the start panel', false);
  await tapObject(page, 'StartButton');
  await until(page, 'the level to run', (s) => s.running === true, 10);
  if (shots) {
    await until(page, 'the first timing bar', (s) => s.bar && s.bar.moving, 30);
    await shot(page, 'mid-duel.png');
  }
  const before = await status(page);
  await playToWin(page);
  const won = await status(page);
  if (shots) await shot(page, 'win.png');
  // The picture glides to the hero's place behind the panel within a moment.
  await until(page, 'the hero framed clear of the win panel', (t) => t.hero && t.hero.clear, 5);
  await hero('the win panel', true);
  return { before, won };
}

let expected = null;

// Ends the browser as a crash would (no page is told) and starts it again on the same profile:
// returns a new page on the game, started.
async function killAndRestart() {
  browser.process().kill('SIGKILL');
  await new Promise((r) => browser.process().once('exit', r));
  for (const f of ['SingletonLock', 'SingletonSocket', 'SingletonCookie'])
    fs.rmSync(path.join(profile, f), { force: true });
  browser = await launch(profile);
  const page = await phonePage(browser);
  return { page, status: await started(page, server.url) };
}

// While window.relicHoldCopies is set, every whole copy of the data folder to the browser's
// storage is aborted as it starts (the storage keeps the folder as it was, as after a kill
// during the copy); other transactions go as ever.
const holdCopies = () => {
  const open = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
    const tx = open.call(this, names, mode, ...rest);
    if (window.relicHoldCopies && this.name === '/progress' && mode === 'readwrite')
      queueMicrotask(() => tx.abort());
    return tx;
  };
};

await check('a level played by touch to the win panel; one press per touch', async () => {
  browser = await launch(profile);
  const page = await phonePage(browser);
  const s = await started(page, server.url);
  assert.equal(s.storage, 'kept', 'the progress is kept in IndexedDB');
  assert.equal(s.screen[0], 824, 'the game fills the phone\'s width at its pixel ratio');
  const pressesBefore = s.presses;
  // The sound opens at the player's first press, not before: the page's start is spared it.
  await until(page, 'the sound made and waiting for a press', (t) => t.sound === 'waiting', 20);
  const { before, won } = await winALevel(page, true);
  assert.equal(won.sound, 'on', 'the sound plays from the first press on');
  // Taps made: the start button, then one per bar; each touch must be one press, never also
  // the mouse click a browser makes up after it.
  const judged = page.relicLog.filter((l) => l.includes('"type":"judge"')).length;
  assert.equal(won.presses - pressesBefore, 1 + judged, 'presses: start button + one per judged bar');
  assert.ok(judged >= 1);
  assert.equal(won.store.lvl, (before.store.lvl || 0) + 1, '"lvl" advanced');
  assert.ok(won.store.Coin > before.store.Coin, 'the win paid coins');
  expected = { lvl: won.store.lvl, Coin: won.store.Coin };
  await savedAfter(page, 0);
});

await check('a reload finds "lvl" advanced and the coins kept', async () => {
  const page = (await browser.pages()).at(-1);
  await page.reload();
  const s = await until(page, 'the game after the reload', (t) => t.loaded && t.firstFrameMs !== null, 60);
  assert.equal(s.store.lvl, expected.lvl);
  assert.equal(s.store.Coin, expected.Coin);
});

await check('a second tab says the game is open elsewhere and writes nothing', async () => {
  const second = await phonePage(browser);
  const s = await started(second, server.url);
  assert.equal(s.storage, 'elsewhere');
  const note = await second.$eval('#note', (n) => [n.textContent, getComputedStyle(n).display]);
  assert.match(note[0], /open in another tab/);
  assert.notEqual(note[1], 'none');
  assert.equal(s.store.lvl, expected.lvl, 'it still shows the progress');
  await shot(second, 'second-tab.png');
  await second.close();
  const first = (await browser.pages()).at(-1);
  assert.equal((await status(first)).storage, 'kept', 'the first tab still keeps the progress');
});

await check('a hidden tab pauses the game and a shown one goes on', async () => {
  const page = (await browser.pages()).at(-1);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const a = await until(page, 'a few frames', (s) => s.frames > 0);
  const b = await until(page, 'frames while hidden', (s) => s.frames > a.frames + 20);
  assert.equal(b.gameTime, a.gameTime, 'game time stands still while hidden');
  await setHidden(false);
  await until(page, 'game time to move again', (s) => s.gameTime > b.gameTime, 5);
});

await check('rotating the phone re-lays the game', async () => {
  const page = (await browser.pages()).at(-1);
  await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const s = await until(page, 'the landscape layout', (t) => t.screen[1] === 824, 10);
  assert.equal(s.screen[0], Math.round((824 * 9) / 16), 'the portrait area keeps its shape');
  await shot(page, 'landscape.png');
  await page.setViewport({ width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await until(page, 'the portrait layout again', (t) => t.screen[0] === 824, 10);
});

await check('a new browser on the same profile finds the progress', async () => {
  await browser.close();
  browser = await launch(profile);
  const page = await phonePage(browser);
  const s = await started(page, server.url);
  assert.equal(s.store.lvl, expected.lvl);
  assert.equal(s.store.Coin, expected.Coin);
});

await check('a browser killed within a second of a win keeps the win', async () => {
  const page = (await browser.pages()).at(-1);
  const { won } = await winALevel(page, false);
  const wonAt = Date.now();
  expected = { lvl: won.store.lvl, Coin: won.store.Coin };
  // No waiting for the copy to finish: the kill lands a quarter of a second after the win
  // panel is seen, the time a player takes to close a tab at the soonest.
  const last = await status(page);
  await new Promise((r) => setTimeout(r, Math.max(0, 250 - (Date.now() - wonAt))));
  const killedAfter = Date.now() - wonAt;
  const { status: s } = await killAndRestart();
  console.log(`  killed ${killedAfter} ms after the win panel; the last copy took ${last.lastSaveMs} ms`);
  assert.ok(killedAfter < 1000, `killed ${killedAfter} ms after the win`);
  assert.equal(s.store.lvl, expected.lvl, '"lvl" of the win');
  assert.equal(s.store.Coin, expected.Coin, 'coins of the win');
});

await check('a kill as the win panel shows, before the whole copy lands, keeps the win from the journal', async () => {
  for (const p of await browser.pages()) await p.close();
  const page = await phonePage(browser, { beforeLoad: holdCopies });
  await started(page, server.url);
  await page.evaluate(() => { window.relicHoldCopies = true; });
  const { won } = await winALevel(page, false);
  expected = { lvl: won.store.lvl, Coin: won.store.Coin };
  // The kill waits for nothing but the journal's own small transaction of the win's commits.
  const held = await until(page, 'the win in the journal', (t) => t.journaled === t.commitSeq, 5);
  assert.ok(held.copiedSeq < held.commitSeq, 'no whole copy holds the win');
  assert.equal(held.journalErrors, 0);
  const { page: again, status: s } = await killAndRestart();
  assert.equal(s.store.lvl, expected.lvl, '"lvl" of the win');
  assert.equal(s.store.Coin, expected.Coin, 'coins of the win');
  assert.ok(s.journalReplayed >= 1, 'the start replayed the journal');
  assert.ok(!again.relicLog.some((l) => l.includes('progress journal')), 'the store took it without a word');
  // The start copies the folder with the replayed commits in it, and the journal has done its
  // part: the next start finds them in the folder and replays nothing.
  await until(again, 'a whole copy of the replayed commits', (t) => t.saves > 0 && !t.syncing &&
    t.copiedSeq >= held.commitSeq, 10);
  await again.reload();
  const next = await until(again, 'the game after the reload', (t) => t.loaded && t.firstFrameMs !== null, 60);
  assert.equal(next.journalReplayed, 0, 'nothing left to replay');
  assert.equal(next.store.lvl, expected.lvl);
  assert.equal(next.store.Coin, expected.Coin);
});

await check('site data cleared while the game runs: the next commit stores the progress again, said once', async () => {
  const page = (await browser.pages()).at(-1);
  const before = await until(page, 'the start panel', (t) => t.storage === 'kept' && !t.syncing);
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.clearDataForOrigin', {
    origin: new URL(server.url).origin, storageTypes: 'indexeddb',
  });
  const { won } = await winALevel(page, false);  // the win commits
  expected = { lvl: won.store.lvl, Coin: won.store.Coin };
  const s = await until(page, 'a copy after the clearing', (t) => t.saves > before.saves && !t.syncing, 15);
  assert.equal(s.storageRemade, 1, 'the storage was made again');
  assert.equal(s.saveErrors, before.saveErrors, 'no copy failed for good');
  const notes = page.relicLog.filter((l) => l.includes('was cleared while it ran'));
  assert.equal(notes.length, 1, 'said once');
  await page.reload();
  const again = await until(page, 'the game after the reload', (t) => t.loaded && t.firstFrameMs !== null, 60);
  assert.equal(again.store.lvl, expected.lvl, 'the progress is back in IndexedDB');
  assert.equal(again.store.Coin, expected.Coin);
});

await check('a run recorded in the page replays headless to the same end and trace', async () => {
  for (const p of await browser.pages()) await p.close();
  const page = await phonePage(browser);
  await started(page, server.url + '?record');
  // The live run's trace: the page prints the game's trace records to the console.
  const traceFrom = page.relicLog.findIndex((l) => l.startsWith('{"frame":0,'));
  await winALevel(page, false);
  // Taken by the player's own button: a download of the run so far.
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'relic-record-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.tap('#record');
  const file = path.join(downloads, 'relic-skirmish-run.scn');
  for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 100));
  assert.ok(fs.existsSync(file), 'the recording was downloaded');
  const text = fs.readFileSync(file, 'utf8');
  fs.copyFileSync(file, path.join(outDir, 'recorded-in-page.scn'));
  assert.match(text, /^step /m, 'the frames are written');
  assert.match(text, /^press /m, 'the taps are written');
  assert.match(text, /^expect active WinPanel$/m, 'it ends on the win panel');
  assert.ok(traceFrom >= 0, 'the page printed its trace');
  const live = page.relicLog.slice(traceFrom).filter((l) => l.startsWith('{"frame":'));
  fs.writeFileSync(path.join(outDir, 'recorded-in-page.jsonl'), live.join('\n') + '\n');
  assert.ok(nativeBin, 'RELIC_NATIVE names the desktop build that replays it');
  const replayTrace = path.join(outDir, 'replay-of-page.jsonl');
  const r = spawnSync(nativeBin, ['--headless', '--script', file, '--trace', replayTrace], { encoding: 'utf8' });
  assert.equal(r.status, 0, `the replay reaches the recorded end: ${r.stderr}`);
  // Line for line the page's trace, up to the moment of the download (the replay's own end
  // record closes it).
  const replay = fs.readFileSync(replayTrace, 'utf8').trim().split('\n');
  const compared = replay.slice(0, -1);
  assert.ok(compared.length > 10);
  for (let i = 0; i < compared.length; ++i)
    assert.equal(compared[i], live[i], `trace line ${i + 1}`);
  fs.rmSync(downloads, { recursive: true, force: true });
  await page.close();
});

await check('storage refused: the game plays on and says once that progress is not kept', async () => {
  const page = await phonePage(browser, {
    beforeLoad: () => Object.defineProperty(window, 'indexedDB', { value: undefined }),
  });
  const s = await started(page, server.url);
  assert.equal(s.storage, 'refused');
  const notes = page.relicLog.filter((l) => l.includes('progress will not be kept'));
  assert.equal(notes.length, 1, 'said once');
  await page.waitForFunction(() => window.relicActive('StartButton'), { polling: 'raf', timeout: 20000 });
  await tapObject(page, 'StartButton');
  await until(page, 'the level to run', (t) => t.running === true, 10);
  await page.close();
});

await check('through a slow link from scripts/web_serve.py: the loading screen counts to 100% at most, compressed files, the game starts', async () => {
  const server2 = spawn('python3', [path.join(repo, 'scripts/web_serve.py'), buildDir, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const address = await new Promise((ok, fail) => {
      server2.stdout.on('data', (d) => { const m = /http:\/\/\S+/.exec(String(d)); if (m) ok(m[0]); });
      server2.once('exit', () => fail(new Error('web_serve.py exited')));
    });
    // What it answers: the coding the browser takes (brotli first), the file as it is where it
    // takes none, and nothing outside the folder however the path is spelled.
    const get = (p, codings) => new Promise((ok, fail) => {
      // The path as written: a URL would take its dot segments out before sending it.
      const { hostname, port } = new URL(address);
      http.get({ hostname, port, path: p, headers: codings ? { 'Accept-Encoding': codings } : {} }, (res) => {
        let n = 0;
        res.on('data', (d) => { n += d.length; });
        res.on('end', () => ok({ status: res.statusCode, coding: res.headers['content-encoding'] || 'identity', bytes: n }));
      }).on('error', fail);
    });
    const wasm = fs.statSync(path.join(buildDir, 'relic-skirmish.wasm')).size;
    for (const [codings, coding] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['br;q=0, gzip;q=0.5', 'gzip'], [null, 'identity']]) {
      const r = await get('/relic-skirmish.wasm', codings);
      assert.equal(r.coding, coding, `Accept-Encoding: ${codings}`);
      assert.ok(coding === 'identity' ? r.bytes === wasm : r.bytes < wasm / 2, `${coding}: ${r.bytes} bytes`);
    }
    for (const p of ['/../README.md', '/%2e%2e/README.md', '/..%2fREADME.md', '/fonts/%2e%2e/%2e%2e/README.md'])
      assert.equal((await get(p)).status, 404, p);
    assert.equal((await get('/fonts/../page.js')).status, 200);
    // Every figure the loading screen shows, and whether it was up at the first paint.
    const page = await phonePage(browser, {
      beforeLoad: () => {
        window.relicFigures = [];
        requestAnimationFrame(() => {
          const l = document.getElementById('loading');
          window.relicFirstPaint = !!l && getComputedStyle(l).display !== 'none';
        });
        new MutationObserver(() => {
          const t = document.getElementById('loading-text');
          if (t) window.relicFigures.push(t.textContent);
        }).observe(document, { subtree: true, childList: true, characterData: true });
      },
    });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency: 150, downloadThroughput: 800000, uploadThroughput: 800000 });
    const encodings = {};
    cdp.on('Network.responseReceived', (e) => {
      encodings[new URL(e.response.url).pathname] = e.response.headers['Content-Encoding'] ||
        e.response.headers['content-encoding'] || 'identity';
    });
    await page.goto(address);
    // Mid-way: the emblem, the name and the bar on the app's background.
    await page.waitForFunction(() => /Loading… [1-9]\d%/.test(document.getElementById('loading-text').textContent),
      { polling: 'raf', timeout: 30000 });
    const screen = await page.evaluate(() => ({
      emblem: document.querySelector('#loading img').naturalWidth,
      name: document.querySelector('#loading h1').textContent,
      bar: document.getElementById('loading-fill').getBoundingClientRect().width,
    }));
    await shot(page, 'loading.png');
    assert.ok(screen.emblem > 0, 'the emblem is drawn');
    assert.equal(screen.name, 'Relic Skirmish');
    assert.ok(screen.bar > 0, 'the bar has filled some way');
    const s = await until(page, 'the first drawn frame', (t) => t.loaded && t.firstFrameMs !== null, 60);
    assert.ok(s.wasmStreamed, 'the code was compiled as it arrived');
    assert.ok(await page.evaluate(() => window.relicFirstPaint), 'the loading screen is up at the first paint');
    assert.equal(await page.$eval('#loading', (l) => getComputedStyle(l).display), 'none',
      'the loading screen is gone once the game draws');
    const figures = (await page.evaluate(() => window.relicFigures))
      .map((t) => /(\d+)%/.exec(t)).filter(Boolean).map((m) => Number(m[1]));
    assert.ok(figures.length > 3, `figures seen: ${figures}`);
    assert.ok(figures.every((p, i) => p <= 100 && (i === 0 || p >= figures[i - 1])),
      `the figure rises to 100 at most: ${figures}`);
    assert.equal(figures.at(-1), 100, 'it reaches 100');
    for (const f of ['/relic-skirmish.wasm', '/relic-skirmish.js', '/relic-skirmish.data', '/page.js'])
      assert.equal(encodings[f], 'br', `${f} came brotli-compressed`);
    await page.waitForFunction(() => window.relicActive('StartButton'), { polling: 'raf', timeout: 20000 });
    await tapObject(page, 'StartButton');
    await until(page, 'the level to run', (t) => t.running === true, 10);
    await page.close();
  } finally {
    server2.kill();
  }
});

await check('no WebGL 2: a message instead of a blank page, and nothing more loaded', async () => {
  const page = await phonePage(browser, {
    beforeLoad: () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    },
  });
  await page.goto(server.url);
  await page.waitForFunction(() => getComputedStyle(document.getElementById('message')).display !== 'none');
  const text = await page.$eval('#message', (m) => m.textContent);
  assert.match(text, /needs WebGL 2/);
  // The downloads were called off: the program's glue never ran.
  await new Promise((r) => setTimeout(r, 1500));
  assert.equal(await page.evaluate(() => typeof window.createRelicSkirmish), 'undefined');
  assert.equal((await status(page)).loaded, false);
  await shot(page, 'no-webgl2.png');
  await page.close();
});

if (browser) await browser.close().catch(() => {});
await server.stop();
fs.rmSync(profile, { recursive: true, force: true });
process.exit(check.finish('browser test') ? 1 : 0);

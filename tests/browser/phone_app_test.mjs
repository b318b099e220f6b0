// The browser build as a phone app, in Debian's Chromium at a phone viewport with touch: the
// manifest and icons, the service worker and the first visit's downloads, vibration through the
// game's cues and its switch, the wake lock and full screen, a level played with the web server
// stopped, a new build offered between levels and taken with the progress kept, the back
// gesture, and the HUD clear of a simulated notch.
//   node tests/browser/phone_app_test.mjs BUILD_WEB_DIR OUTPUT_DIR [SCREENS_DIR]
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  active, aimPerfect, checks, launch, phonePage, PHONE, playToWin, serve, shopOnScreen, started,
  status, tapObject, until,
} from './harness.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = path.resolve(process.argv[2] || 'build-web');
const outDir = path.resolve(process.argv[3] || path.join(buildDir, 'browser-test'));
const screensDir = process.argv[4] ? path.resolve(process.argv[4]) : outDir;
fs.mkdirSync(outDir, { recursive: true });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'relic-app-'));
const nextBuild = fs.mkdtempSync(path.join(os.tmpdir(), 'relic-next-'));
let server = await serve(buildDir);
// The same address throughout: the worker, its caches and the progress belong to the origin.
const port = server.port;
let browser = null;
const check = checks(outDir, () => browser, 'results-app.txt');
const shot = (p, name, dir = outDir) => p.screenshot({ path: path.join(dir, name) });

// What the first visit downloads, each once.
const CORE = ['/', '/page.js', '/relic-skirmish.js', '/relic-skirmish.wasm', '/relic-skirmish.data'];
const HIT = '[40]', PERFECT = '[30,50,30,50,70]';

// navigator.vibrate replaced before the game loads: every call is kept.
const recordVibrations = () => {
  window.relicVibrations = [];
  navigator.vibrate = (p) => { window.relicVibrations.push(JSON.stringify([].concat(p))); return true; };
};
const vibrations = (p) => p.evaluate(() => window.relicVibrations);
const sounds = (lines, name) =>
  lines.filter((l) => l.includes('"type":"sound"') && l.includes(`"name":"${name}"`)).length;
const loaded = (p) => until(p, 'the game to start', (t) => t.loaded && t.firstFrameMs !== null, 60);
const startPanel = (p) =>
  p.waitForFunction(() => window.relicActive('StartButton'), { polling: 'raf', timeout: 20000 });
// The shop panel on screen and at rest (it slides in from below).
const shopAtRest = async (p) => {
  const where = () => Math.round(window.relicWhere('CloseShopButton').y);
  if (!(await shopOnScreen(p))) return false;
  const a = await p.evaluate(where);
  await p.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  return (await p.evaluate(where)) === a;
};
// The update offer covers none of the panels' buttons and counters.
const clearOfButtons = async (p) => {
  const offer = await p.$eval('#update', (b) => b.getBoundingClientRect().toJSON());
  for (const n of ['MuteButton', 'VibrationButton', 'CoinCounter', 'LevelDisplay', 'StartButton',
    'NextLevelButton', 'WeaponRoomButton', 'StartLevelText', 'Title', 'Results', 'WeaponOfferButton',
    'Unlock']) {
    const b = await p.evaluate((x) => window.relicBox(x), n);
    if (!b) continue;
    const meets = b.left < offer.right && offer.left < b.right && b.top < offer.bottom && offer.top < b.bottom;
    assert.ok(!meets, `the update offer ${JSON.stringify(offer)} meets ${n} ${JSON.stringify(b)}`);
  }
};
// Waits until `fn()` holds, failing with `what` once `gameSeconds` have passed on the game's
// own clock: a loaded machine's slow frames stretch the wall time an animation takes, not the
// game's. (A stopped game fails too, after two minutes.)
const withinGameTime = async (p, what, fn, gameSeconds) => {
  const from = (await status(p)).gameTime, wallEnd = Date.now() + 120000;
  while (!(await fn())) {
    const passed = (await status(p)).gameTime - from;
    assert.ok(passed < gameSeconds && Date.now() < wallEnd, `${what} (${passed.toFixed(1)} s of play)`);
  }
};
const savedAfter = (p, saves) =>
  until(p, 'the progress to reach IndexedDB', (s) => s.saves > saves && !s.syncing, 10);

let page = null;
let kept = null;

await check('first visit: each file downloaded once, the worker controls the page, manifest and icons valid', async () => {
  browser = await launch(profile);
  page = await phonePage(browser, { beforeLoad: recordVibrations });
  const s = await started(page, server.url);
  await until(page, 'the service worker to control the page', (t) => t.controlled, 30);
  // Its copy is complete: every file under the cache of this build's name.
  await page.waitForFunction(async (build) => {
    const names = (await (await caches.open('relic-skirmish-' + build)).keys()).map((r) => r.url);
    return names.length >= 6;
  }, { polling: 200, timeout: 30000 }, s.build);
  const counts = {};
  for (const r of server.requests) counts[r.path] = (counts[r.path] || 0) + 1;
  for (const f of CORE) assert.equal(counts[f], 1, `${f} downloaded ${counts[f] || 0} times`);
  const added = ['sw.js', 'manifest.webmanifest'].reduce((n, f) => n + fs.statSync(path.join(buildDir, f)).size, 0);
  console.log(`  the worker and the manifest add ${added} bytes`);
  assert.ok(added < 20 * 1024, `the worker and the manifest add ${added} bytes`);

  const cdp = await page.createCDPSession();
  const m = await cdp.send('Page.getAppManifest');
  assert.deepEqual(m.errors, [], 'Chromium reads the manifest without errors');
  const manifest = JSON.parse(m.data);
  assert.equal(manifest.name, 'Relic Skirmish');
  assert.ok(manifest.short_name && manifest.short_name.length <= 12, 'a short name a home screen shows whole');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
  const meta = await page.$eval('meta[name="theme-color"]', (e) => e.content);
  assert.equal(meta, manifest.theme_color, 'the page and the manifest share the theme colour');
  const icons = await page.evaluate((list) => Promise.all(list.map((i) => new Promise((ok) => {
    const img = new Image();
    img.onload = () => ok({ ...i, got: `${img.naturalWidth}x${img.naturalHeight}` });
    img.onerror = () => ok({ ...i, got: 'failed to load' });
    img.src = i.src;
  }))), manifest.icons);
  for (const i of icons) assert.equal(i.got, i.sizes, `${i.src}`);
  for (const want of ['192x192 any', '512x512 any', '512x512 maskable'])
    assert.ok(icons.some((i) => `${i.sizes} ${i.purpose}` === want), `an icon ${want}`);
});

await check('a landed blow and a perfect hit vibrate, each its own way; full screen; the screen kept awake in a level', async () => {
  await startPanel(page);
  assert.ok(await active(page, 'VibrationButton'), 'the switch shows where the device can vibrate');
  await shot(page, 'app-start.png');
  await tapObject(page, 'StartButton');
  const run = await until(page, 'the level in play', (t) => t.playing, 10);
  assert.equal(run.fullscreen, true, 'the first tap asked for full screen');
  const lock = await until(page, 'an answer about the wake lock', (t) => t.wakeLock !== 'off', 5);
  assert.equal(lock.wakeLock, 'held', 'the screen is kept awake while the level is played');
  const from = page.relicLog.length;
  await playToWin(page, 120, 0, 0, aimPerfect);
  const lines = page.relicLog.slice(from);
  const calls = await vibrations(page);
  const count = (p) => calls.filter((c) => c === p).length;
  console.log(`  vibrations: ${calls.join(' ')}`);
  assert.ok(sounds(lines, 'hit') >= 1 && sounds(lines, 'perfect') >= 1, 'the level had a hit and a perfect hit');
  assert.equal(count(HIT), sounds(lines, 'hit'), 'one buzz per landed blow');
  assert.equal(count(PERFECT), sounds(lines, 'perfect'), 'the perfect hit\'s pattern per perfect hit');
  const panels = await until(page, 'the result panel', (t) => !t.playing, 5);
  await until(page, 'the wake lock let go', (t) => t.wakeLock === 'off', 5);
  kept = { lvl: panels.store.lvl, Coin: panels.store.Coin };
  await savedAfter(page, 0);
});

await check('vibration switched off, then a level played with the web server stopped: no vibration', async () => {
  await page.reload();
  await loaded(page);
  await startPanel(page);
  const before = await status(page);
  assert.equal(before.store.VibrationOff, undefined, 'nothing stored until the player toggles');
  await tapObject(page, 'VibrationButton');
  await until(page, '"VibrationOff" stored', (t) => t.store.VibrationOff === 1, 5);
  await savedAfter(page, before.saves);
  await server.stop();
  await page.reload();
  const s = await loaded(page);
  assert.equal(s.store.VibrationOff, 1);
  assert.equal(s.store.lvl, kept.lvl, 'the progress, offline');
  assert.ok(s.controlled, 'served by the worker');
  await startPanel(page);
  await shot(page, 'app-vibration-off.png');
  await tapObject(page, 'StartButton');
  await until(page, 'the level in play', (t) => t.playing, 10);
  const from = page.relicLog.length;
  const won = await playToWin(page, 120);
  assert.ok(sounds(page.relicLog.slice(from), 'hit') >= 1, 'blows landed');
  assert.deepEqual(await vibrations(page), [], 'no vibration with the switch off');
  const after = await until(page, 'the result panel', (t) => !t.playing, 5);
  assert.ok(after.store.lvl > won.store.lvl - 1 && after.store.lvl > kept.lvl, 'the offline win counts');
  kept = { lvl: after.store.lvl, Coin: after.store.Coin };
  await savedAfter(page, 0);
});

await check('the back gesture presses a panel\'s back button, and in a level asks first', async () => {
  await tapObject(page, 'NextLevelButton');
  await startPanel(page);
  await tapObject(page, 'WeaponRoomButton');
  await until(page, 'the weapon room', (t) => t.scene === 'Weapon Room', 15);
  await page.waitForFunction(() => window.relicActive('MainMenuButton'), { polling: 'raf', timeout: 10000 });
  assert.ok((await status(page)).backGuarded, 'a tap put the back entry in place');
  // The picture once the room's fade-in and the slots' growth have settled.
  await new Promise((r) => setTimeout(r, 1500));
  await shot(page, 'weapon-room.png');
  const url = page.url();
  await page.evaluate(() => history.back());
  await until(page, 'the duel scene again, as its back button does', (t) => t.scene !== 'Weapon Room', 15);
  await startPanel(page);
  await tapObject(page, 'StartButton');
  await until(page, 'the level in play', (t) => t.playing, 10);
  const before = await status(page);
  await page.evaluate(() => history.back());
  const asked = await until(page, 'the back to be answered', (t) => t.backs > before.backs, 5);
  assert.equal(asked.playing, true, 'the level goes on');
  assert.equal(page.url(), url);
  const note = await page.$eval('#note', (n) => [n.textContent, getComputedStyle(n).display]);
  assert.match(note[0], /Go back again to leave/);
  assert.notEqual(note[1], 'none');
  await shot(page, 'back-asks.png');
  // The third level ends in the shop: the back gesture is its CONTINUE button.
  assert.equal(asked.store.lvl, 2, 'the level with a shop');
  await playToWin(page, 120, 0, 0, undefined, shopOnScreen);
  await withinGameTime(page, 'the shop comes to rest', () => shopAtRest(page), 10);
  await shot(page, 'shop.png');
  await page.evaluate(() => history.back());
  await withinGameTime(page, 'the back gesture closes the shop',
    async () => !(await shopOnScreen(page)), 10);
  await playToWin(page, 60);
  assert.equal(page.url(), url, 'still the game');
  await savedAfter(page, 0);
});

await check('a new build is offered on the panels, never in a level; accepted, it runs with the progress kept', async () => {
  const old = await status(page);
  for (const f of fs.readdirSync(buildDir))
    if (/\.(html|js|wasm|data|webmanifest|png)$/.test(f)) fs.copyFileSync(path.join(buildDir, f), path.join(nextBuild, f));
  const version = old.build.replace(/-[0-9a-f]+$/, '');
  const r = spawnSync('cmake', [`-DSRC=${path.join(repo, 'web')}`, `-DOUT=${nextBuild}`,
    `-DVERSION=${version}.1`, '-P', path.join(repo, 'cmake/web_stamp.cmake')], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  const next = fs.readFileSync(path.join(nextBuild, 'build.txt'), 'utf8').trim();
  assert.notEqual(next, old.build);
  server = await serve(nextBuild, port);
  await page.reload();
  const offered = await until(page, 'the update offer', (t) => t.updateOffered, 30);
  assert.equal(offered.build, old.build, 'the running build stays until the player accepts');
  const button = await page.$eval('#update', (b) => b.textContent);
  assert.equal(button, 'New version: tap to update');
  await startPanel(page);
  await clearOfButtons(page);
  await shot(page, 'update-offer.png');
  await tapObject(page, 'StartButton');
  await until(page, 'the level in play', (t) => t.playing, 10);
  assert.equal((await status(page)).updateOffered, false, 'no offer in a level');
  await playToWin(page, 120);
  await until(page, 'the offer again on the result panel', (t) => !t.playing && t.updateOffered, 5);
  const won = await status(page);
  await page.waitForFunction(() => window.relicActive('NextLevelButton'), { polling: 'raf', timeout: 20000 });
  await clearOfButtons(page);
  await shot(page, 'update-offer-win.png');
  await savedAfter(page, 0);
  await Promise.all([page.waitForNavigation({ timeout: 30000 }), page.tap('#update')]);
  const s = await loaded(page);
  assert.equal(s.build, next, 'the new build runs');
  assert.equal(s.store.lvl, won.store.lvl, 'with the progress');
  assert.equal(s.store.Coin, won.store.Coin);
  assert.equal(s.store.VibrationOff, 1);
  const names = await page.evaluate(() => caches.keys());
  assert.deepEqual(names, ['relic-skirmish-' + next], 'the old build\'s cache is gone');
});

await check('a browser without navigator.vibrate shows no vibration switch', async () => {
  const p = await phonePage(browser, {
    beforeLoad: () => Object.defineProperty(Navigator.prototype, 'vibrate', { value: undefined }),
  });
  await started(p, server.url);
  await startPanel(p);
  assert.equal(await active(p, 'MuteButton'), true);
  assert.equal(await active(p, 'VibrationButton'), false);
  await p.close();
});

// A phone of pixel ratio 3 with a notch of 44 px at the top and a gesture bar of 24 px at the
// bottom. The HUD's boxes (on the start panel and in a duel) must lie inside the safe area.
const INSETS = { top: 44, bottom: 24, left: 0, right: 0 };
async function notched(name, ignoreInsets) {
  const p = await phonePage(browser);
  await p.emulate({ ...PHONE, viewport: { ...PHONE.viewport, deviceScaleFactor: 3 } });
  const cdp = await p.createCDPSession();
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: INSETS });
  // The page as it was before it knew of safe areas: for the "before" picture only.
  if (ignoreInsets)
    await p.evaluateOnNewDocument(() => document.addEventListener('DOMContentLoaded', () => {
      const st = document.createElement('style');
      st.textContent = ':root { --safe-top: 0px !important; --safe-bottom: 0px !important; }';
      document.head.appendChild(st);
    }));
  await started(p, server.url);
  await startPanel(p);
  const boxes = {};
  const measure = async (names) => {
    for (const n of names) boxes[n] = await p.evaluate((x) => window.relicBox(x), n);
  };
  await measure(['MuteButton', 'VibrationButton', 'CoinCounter', 'StartButton']);
  await tapObject(p, 'StartButton');
  const s = await until(p, 'a timing bar', (t) => t.bar && t.bar.moving, 40);
  await measure(['LevelDisplay', `${s.bar.attack ? 'Attack' : 'Defence'}Bar${s.bar.index}`]);
  // The notch and the gesture bar drawn over the picture where the phone has them.
  await p.evaluate((i) => {
    const add = (css) => {
      const d = document.createElement('div');
      d.style.cssText = 'position:fixed;z-index:9;pointer-events:none;' + css;
      document.body.appendChild(d);
    };
    add(`left:0;right:0;top:0;height:${i.top}px;background:rgba(0,0,0,0.55)`);
    add(`left:calc(50% - 70px);width:140px;top:6px;height:${i.top - 14}px;background:#000;border-radius:18px`);
    add(`left:0;right:0;bottom:0;height:${i.bottom}px;background:rgba(0,0,0,0.55)`);
    add(`left:calc(50% - 60px);width:120px;bottom:9px;height:5px;background:#ddd;border-radius:3px`);
  }, INSETS);
  await shot(p, name, screensDir);
  const canvas = await p.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { width: c.width, cssWidth: r.width, ratio: window.relicStatus().pixelRatio };
  });
  await p.close();
  return { boxes, canvas };
}
const H = PHONE.viewport.height, W = PHONE.viewport.width;
const under = (b) => b.top < INSETS.top || b.bottom > H - INSETS.bottom || b.left < 0 || b.right > W;

await check('a notch and a gesture bar: every HUD box clear of them; drawing at a pixel ratio of 2 at most', async () => {
  const before = await notched('browser-notch-before.png', true);
  assert.ok(Object.values(before.boxes).some(under), 'without the safe area the HUD meets the notch (the test can fail)');
  const { boxes, canvas } = await notched('browser-notch-after.png', false);
  for (const [n, b] of Object.entries(boxes)) {
    assert.ok(b, `${n} is shown`);
    assert.ok(!under(b), `${n} ${JSON.stringify(b)} lies in the safe area`);
  }
  assert.equal(canvas.ratio, 2, 'a phone at 3 draws at 2');
  assert.equal(canvas.width, Math.round(canvas.cssWidth * 2));
});

if (browser) await browser.close().catch(() => {});
await server.stop();
for (const d of [profile, nextBuild]) fs.rmSync(d, { recursive: true, force: true });
process.exit(check.finish('phone app test') ? 1 : 0);

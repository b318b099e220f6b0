// The Android app's page, served as the app serves it: the app's own request mapping
// (android/.../AssetRoutes.java, behind a small JDK server) answers every request from the
// package's assets, and the page finds the shell's bridge as the app hands it over before the
// first load. In Debian's Chromium at a phone viewport: a level won by touch, kept across a
// reload; no service worker, no update offer, every file the page asks for in the package; the
// screen kept on only in a level; the back gesture on the win panel leaves the app.
//   node tests/browser/app_page_test.mjs ASSETS_DIR CLASSES_DIR OUTPUT_DIR
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  checks, launch, phonePage, playToWin, started, status, tapObject, until,
} from './harness.mjs';

const [assetsDir, classesDir, outArg] = process.argv.slice(2);
const outDir = path.resolve(outArg || 'build-android/app-page-test');
fs.mkdirSync(outDir, { recursive: true });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'relic-android-page-'));

// The JDK server prints the port it took.
const server = spawn('java', ['-cp', classesDir, 'PageServer', assetsDir], { stdio: ['ignore', 'pipe', 'inherit'] });
const port = await new Promise((ok, fail) => {
  let text = '';
  server.stdout.on('data', (d) => {
    text += d;
    const m = /listening (\d+)/.exec(text);
    if (m) ok(Number(m[1]));
  });
  server.on('exit', (code) => fail(new Error(`the page server stopped (${code})`)));
});
const url = `http://127.0.0.1:${port}/index.html`;

// What the shell's addJavascriptInterface object does, in the page's own words: each call kept.
const shellBridge = () => {
  window.relicShellCalls = [];
  window.RelicApp = {
    keepAwake: (on) => { window.relicShellCalls.push('keepAwake ' + on); },
    leave: () => { window.relicShellCalls.push('leave'); },
  };
};
const shellCalls = (p) => p.evaluate(() => window.relicShellCalls);
const lastAwake = async (p) => (await shellCalls(p)).filter((c) => c.startsWith('keepAwake')).at(-1);

let browser = null;
const check = checks(outDir, () => browser, 'results-android.txt');
// Every answer the page got: anything but 200 is a file the package lacks or a request refused.
const answers = [];
let page = null, won = null;

await check('a level won by touch in the app\'s page; the screen kept on only while it is played', async () => {
  browser = await launch(profile);
  page = await phonePage(browser, { beforeLoad: shellBridge });
  page.on('response', (r) => answers.push(`${r.status()} ${new URL(r.url()).pathname}`));
  const s = await started(page, url);
  assert.equal(s.app, true, 'the page knows it runs in the app');
  assert.equal(s.storage, 'kept');
  await page.waitForFunction(() => window.relicActive('StartButton'), { polling: 'raf', timeout: 20000 });
  assert.equal(await lastAwake(page), undefined, 'nothing asked of the screen before a level');
  await tapObject(page, 'StartButton');
  await until(page, 'the first timing bar', (t) => t.bar && t.bar.moving, 30);
  assert.equal(await lastAwake(page), 'keepAwake true', 'the screen kept on in the level');
  assert.equal((await status(page)).wakeLock, 'held');
  await page.screenshot({ path: path.join(outDir, 'app-page-duel.png') });
  const before = await status(page);
  await playToWin(page);
  won = await status(page);
  assert.equal(won.store.lvl, (before.store.lvl || 0) + 1, '"lvl" advanced');
  assert.equal(await lastAwake(page), 'keepAwake false', 'the screen let go on the win panel');
  await page.screenshot({ path: path.join(outDir, 'app-page-win.png') });
  await until(page, 'the progress to reach IndexedDB', (t) => t.saves > 0 && !t.syncing, 10);
});

await check('the back gesture on the win panel leaves the app through the shell', async () => {
  // The level's taps put the page's history entry in front; the panel has no back button.
  assert.equal((await status(page)).backGuarded, true);
  await page.evaluate(() => history.back());
  await page.waitForFunction(() => window.relicShellCalls.includes('leave'), { timeout: 5000 });
});

await check('a reload finds the win kept', async () => {
  await page.reload();
  const s = await until(page, 'the game after the reload', (t) => t.loaded && t.firstFrameMs !== null, 60);
  assert.equal(s.store.lvl, won.store.lvl);
  assert.equal(s.store.Coin, won.store.Coin);
});

await check('no service worker and no update offer; every file the page asked for was in the package', async () => {
  // Time enough for a registration the first frame would have made.
  await new Promise((r) => setTimeout(r, 1500));
  const regs = await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length);
  assert.equal(regs, 0, 'service workers registered');
  const s = await status(page);
  assert.equal(s.worker, 'none');
  assert.equal(s.controlled, false);
  assert.equal(s.updateOffered, false);
  assert.equal(await page.$eval('#update', (b) => getComputedStyle(b).display), 'none');
  // Chromium asks for a favicon on its own; the app's WebView does not.
  const refused = answers.filter((a) => !a.startsWith('200 ') && !a.endsWith('/favicon.ico'));
  assert.deepEqual(refused, [], 'requests the package did not answer');
  for (const f of ['/index.html', '/page.js', '/relic-skirmish.js', '/relic-skirmish.wasm', '/relic-skirmish.data'])
    assert.ok(answers.includes('200 ' + f), `${f} served`);
});

const failed = check.finish('android page test');
await browser?.close();
server.kill();
process.exit(failed ? 1 : 0);

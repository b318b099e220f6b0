// Shared by the browser test and the browser benchmark: a static server for build-web/, Debian's
// Chromium at a phone viewport with touch, and helpers that read the game's own status
// (relicStatus() in the page) instead of waiting and hoping.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.RELIC_CHROMIUM || '/usr/bin/chromium';
export const PHONE = {
  viewport: { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/120.0 Mobile Safari/537.36',
};

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// Serves a folder on 127.0.0.1 (a free port unless one is given), as scripts/web_serve.py does:
// the build's compressed copy of a file (.br, else .gz) where the browser takes it. `stop()`
// closes it, open connections included, so a page after it truly has no server. `requests`
// lists each file served: {path, bytes (as sent), encoding}.
export async function serve(root, port = 0) {
  const sockets = new Set();
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(path.resolve(root))) { res.writeHead(403).end(); return; }
    if (file.endsWith('/')) file = path.join(file, 'index.html');
    const taken = req.headers['accept-encoding'] || '';
    const coding = [['br', '.br'], ['gzip', '.gz']].find(([name, suffix]) =>
      new RegExp(`\\b${name}\\b`).test(taken) && fs.existsSync(file + suffix));
    fs.readFile(coding ? file + coding[1] : file, (err, body) => {
      if (err) { res.writeHead(404).end('not found'); return; }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': body.length, 'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding',
        ...(coding ? { 'Content-Encoding': coding[0] } : {}),
      });
      res.end(body);
      requests.push({ path: url.pathname, bytes: body.length, encoding: coding ? coding[0] : 'identity' });
    });
  });
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((ok) => server.listen(port, '127.0.0.1', ok));
  const address = `http://127.0.0.1:${server.address().port}/`;
  return {
    url: address,
    port: server.address().port,
    requests,
    stop: () => new Promise((ok) => { for (const s of sockets) s.destroy(); server.close(ok); }),
  };
}

// Chromium headless with software WebGL 2 on a profile folder of the caller's.
export async function launch(profile) {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: 'new',
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--no-first-run', '--no-default-browser-check', '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
      // No sound card here: the page's audio goes nowhere rather than to a missing device.
      '--mute-audio'],
  });
}

// A phone tab that keeps the game's console lines (trace records are JSON, one a line).
export async function phonePage(browser, { log = [], beforeLoad } = {}) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  page.relicLog = log;
  return page;
}

// Runs named checks in turn, each reported as it ends; a failure keeps the console's last
// lines and a screenshot of each open page of `browser()` in outDir. `finish()` writes
// results.txt and gives the number failed.
export function checks(outDir, browser, resultsFile = 'results.txt') {
  const results = [];
  async function check(name, fn) {
    const t0 = Date.now();
    try {
      await fn();
      results.push(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
      console.log(results.at(-1));
    } catch (e) {
      results.push(`FAIL ${name}: ${e.message}`);
      console.log(results.at(-1));
      const b = browser();
      for (const p of b ? await b.pages().catch(() => []) : []) {
        const log = p.relicLog || [];
        if (log.length) console.log('  last console lines:\n    ' + log.slice(-15).join('\n    '));
        await p.screenshot({ path: path.join(outDir, `failure-${results.length}.png`) }).catch(() => {});
      }
    }
  }
  check.finish = (title) => {
    fs.writeFileSync(path.join(outDir, resultsFile), results.join('\n') + '\n');
    const failed = results.filter((r) => r.startsWith('FAIL')).length;
    console.log(`${title}: ${results.length - failed} passed, ${failed} failed; screenshots in ${outDir}`);
    return failed;
  };
  return check;
}

export function status(page) {
  return page.evaluate(() => window.relicStatus && window.relicStatus());
}

// Waits until fn(status) holds, checking on every animation frame; fails after `seconds`
// saying what was waited for and the last status seen.
export async function until(page, what, fn, seconds = 30) {
  const deadline = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < deadline) {
    last = await status(page);
    if (last && fn(last)) return last;
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }
  throw new Error(`timed out after ${seconds} s waiting for ${what}; last status ` +
    JSON.stringify(last && { ...last, store: last.store }));
}

export async function started(page, url) {
  await page.goto(url);
  return until(page, 'the first drawn frame', (s) => s.loaded && s.firstFrameMs !== null, 60);
}

export async function active(page, name) {
  return page.evaluate((n) => window.relicActive(n), name);
}

export async function tapObject(page, name) {
  const at = await page.evaluate((n) => window.relicWhere(n), name);
  if (!at) throw new Error(`${name} is not shown`);
  await page.touchscreen.tap(at.x, at.y);
}

// Where a tap is aimed: the middle of the green window, or (`aimPerfect`) the gold one of an
// attack bar while it has swept for less than 4 s, the green one after. [lo, hi] of the needle.
export const aimGreen = (b) => {
  const w = b.rightMax - b.rightMin;
  return [b.rightMin + 0.3 * w, b.rightMax - 0.3 * w];
};
// The gold window is a few frames wide: a tap sent through the browser's input lands a few
// round trips after the look that timed it, on a loaded machine past the window. Its taps are
// made in the page (`inPage`, tapWhenJudgedIn).
export const aimPerfect = (b, sweptMs) => {
  if (!b.attack || sweptMs > 4000) return aimGreen(b);
  const w = b.perfectMax - b.perfectMin;
  return Object.assign([b.perfectMin + 0.15 * w, b.perfectMax - 0.15 * w], { inPage: true });
};

// The shop's panel waits below the screen until the hero reaches the shop: whether its
// CONTINUE button is on screen (the panel may still be sliding in).
export async function shopOnScreen(page) {
  const shop = await page.evaluate(() => window.relicWhere('CloseShopButton'));
  return !!shop && shop.y > 0 && shop.y < page.viewport().height;
}

// Taps the screen from inside the page at the first instant a press would be judged within
// [lo, hi] (the status's judgedNow), as a finger's touch on the game's canvas. The game takes it
// as any touch; the page's own gesture-bound steps (full screen, the back entry) do not, as it
// is not the browser's. Gives whether it tapped: false once the bar stops, or after `seconds`.
export function tapWhenJudgedIn(page, lo, hi, seconds = 10) {
  const at = { x: PHONE.viewport.width / 2, y: PHONE.viewport.height * 0.6 };
  return page.evaluate((lo, hi, at, ms) => new Promise((done) => {
    const canvas = document.getElementById('canvas');
    const end = performance.now() + ms;
    const look = () => {
      const b = window.relicStatus().bar;
      if (!b || !b.moving || performance.now() > end) return done(false);
      if (b.judgedNow > lo && b.judgedNow < hi) {
        const touch = new Touch({ identifier: 90002, target: canvas, clientX: at.x, clientY: at.y });
        for (const type of ['touchstart', 'touchend']) {
          const list = type === 'touchstart' ? [touch] : [];
          canvas.dispatchEvent(new TouchEvent(type, {
            touches: list, targetTouches: list, changedTouches: [touch], bubbles: true, cancelable: true,
          }));
        }
        return done(true);
      }
      setTimeout(look, 1);
    };
    look();
  }), lo, hi, at, seconds * 1000);
}

// Plays the level in progress by touch until the win panel shows: each raised bar is tapped
// when its needle sweeps through the window `aim` gives (anywhere on the screen is a tap),
// after it has swept for `sweepSeconds` at least. Looks every frame, or every `pollMs` (a
// benchmark's lighter touch); a window the aim marks `inPage` is tapped from the page
// (tapWhenJudgedIn). On a shop level the shop is closed without buying. Fails on the lose
// panel. Ends early, with its status, where `stopWhen(page)` holds.
export async function playToWin(page, seconds = 90, sweepSeconds = 0, pollMs = 0, aim = aimGreen,
  stopWhen = null) {
  const deadline = Date.now() + seconds * 1000;
  let s = null, since = null;
  while (Date.now() < deadline) {
    s = await status(page);
    if (await active(page, 'WinPanel')) return s;
    if (stopWhen && await stopWhen(page)) return s;
    if (await active(page, 'LosePanel')) throw new Error('the level was lost');
    if (await shopOnScreen(page)) {
      await tapObject(page, 'CloseShopButton');
      await until(page, 'the shop to close', () => true);
      continue;
    }
    const b = s.bar;
    if (b && b.moving) {
      if (since === null) since = Date.now();
      const aimed = aim(b, Date.now() - since);
      const [lo, hi] = aimed;
      const swept = Date.now() - since >= sweepSeconds * 1000;
      // The aim may change as the bar sweeps on: the page looks for a sweep there and back at
      // most (3.2 s at the needle's slowest).
      const tapped = swept && aimed.inPage && await tapWhenJudgedIn(page, lo, hi, 3.2);
      if (tapped || (swept && !aimed.inPage && b.needle > lo && b.needle < hi)) {
        if (!tapped) await page.touchscreen.tap(PHONE.viewport.width / 2, PHONE.viewport.height * 0.6);
        // The bar stops at once; wait for the judgement before looking for the next one.
        await until(page, 'the tap to be judged', (t) => !t.bar || !t.bar.moving, 10);
        since = null;
        continue;
      }
    } else {
      since = null;
    }
    if (pollMs) await new Promise((r) => setTimeout(r, pollMs));
    else await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }
  const { store, ...rest } = s || {};
  void store;
  throw new Error(`no win panel within ${seconds} s; last status ${JSON.stringify(rest)}`);
}

// A file's size compressed: the copy the build wrote beside it, else the tool's best.
export function gzipSize(file) {
  if (fs.existsSync(file + '.gz')) return fs.statSync(file + '.gz').size;
  return spawnSync('gzip', ['-9', '-c', file], { maxBuffer: 64 << 20 }).stdout.length;
}
export function brotliSize(file) {
  if (fs.existsSync(file + '.br')) return fs.statSync(file + '.br').size;
  return spawnSync('brotli', ['-q', '11', '-c', file], { maxBuffer: 64 << 20 }).stdout.length;
}

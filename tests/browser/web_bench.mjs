// Figures of the browser build in headless Chromium on software WebGL 2: file sizes (as built,
// gzipped and brotli-compressed), navigation to the first drawn frame, once more through a
// phone's link (150 ms round trip, 800,000 bytes/s, the DevTools protocol's throttling, with
// the bytes the server sent), and the frames of a duel (the game's own frame work, and the time
// between frames the player sees). Prints one JSON object.
//   node tests/browser/web_bench.mjs BUILD_WEB_DIR [RUNS] [SCALE]
// With SCALE (auto or a drawing scale) only the duel's time between frames is measured, on a
// phone's screen (412 x 915 points at a pixel ratio of 2) with the page's ?render-scale=SCALE,
// and the drawing scale the game ended on.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  brotliSize, gzipSize, launch, phonePage, playToWin, serve, started, tapObject, until,
} from './harness.mjs';

const buildDir = path.resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 3);
const phoneScale = process.argv[4];
const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : 0;
};
const p99 = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? s[Math.floor((s.length * 99) / 100)] : 0;
};

const sizes = {};
for (const f of ['relic-skirmish.wasm', 'relic-skirmish.js', 'relic-skirmish.data', 'index.html', 'page.js',
  'icon-192.png']) {
  const file = path.join(buildDir, f);
  if (!fs.existsSync(file)) continue;
  sizes[f] = { bytes: fs.statSync(file).size, gzip: gzipSize(file), brotli: brotliSize(file) };
}

const server = await serve(buildDir);

// The first visit through a phone's link: what the server sent until the first frame (as
// compressed as the build lets it be), and when that frame came.
const LINK = { latency: 150, downloadThroughput: 800000, uploadThroughput: 800000 };
async function throttledVisit() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'relic-bench-'));
  const browser = await launch(profile);
  const page = await phonePage(browser);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', { offline: false, ...LINK });
  const from = server.requests.length;
  const s = await started(page, server.url);
  const sent = {};
  for (const r of server.requests.slice(from)) sent[r.path] = (sent[r.path] || 0) + r.bytes;
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
  return { firstFrameMs: s.firstFrameMs, sent, wasmStreamed: !!s.wasmStreamed };
}
const throttled = phoneScale ? null : await throttledVisit();
// The browser's long tasks (50 ms and more) from the page's start on: a phone's slower CPU makes
// each of them longer still, and the player's taps wait behind them.
const watchLongTasks = () => {
  window.relicLongTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.relicLongTasks.push({ start: e.startTime, ms: e.duration });
  }).observe({ type: 'longtask', buffered: true });
};
const firstFrames = [], work = [], interval = [], scales = [], longestStart = [];
for (let run = 0; run < runs; run++) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'relic-bench-'));
  const browser = await launch(profile);
  const page = await phonePage(browser, { beforeLoad: watchLongTasks });
  // The native window's drawing size, 720 x 1280 pixels, so both draw the same number; or the
  // phone's own.
  if (!phoneScale)
    await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const s = await started(page, server.url + (phoneScale ? `?render-scale=${phoneScale}` : ''));
  firstFrames.push(s.firstFrameMs);
  // Until the first frame and the second after it (the sounds are made then).
  const tasks = await page.evaluate(() => new Promise((r) => setTimeout(() => r(window.relicLongTasks), 1000)));
  longestStart.push(Math.max(0, ...tasks.filter((t) => t.start < s.firstFrameMs + 1000).map((t) => t.ms)));
  // Two levels (four enemies), each bar left to sweep for two seconds before the tap.
  for (let level = 0; level < 2; level++) {
    await page.waitForFunction(() => window.relicActive('StartButton') || window.relicActive('NextLevelButton'),
      { polling: 'raf', timeout: 30000 });
    if (await page.evaluate(() => window.relicActive('NextLevelButton'))) {
      await tapObject(page, 'NextLevelButton');
      await page.waitForFunction(() => window.relicActive('StartButton'), { polling: 'raf', timeout: 30000 });
    }
    await tapObject(page, 'StartButton');
    await until(page, 'the level to run', (t) => t.running === true, 10);
    await playToWin(page, 120, 2, 100);
  }
  const times = await page.evaluate(() => window.relicTakeFrameTimes());
  scales.push((await page.evaluate(() => window.relicStatus())).renderScale);
  work.push(...times.work);
  interval.push(...times.interval);
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
await server.stop();

if (phoneScale) {
  console.log(JSON.stringify({
    scale: phoneScale, endScales: scales, duelFrames: interval.length,
    intervalMedianMs: median(interval), intervalP99Ms: p99(interval),
  }));
  process.exit(0);
}
console.log(JSON.stringify({
  sizes,
  throttled,
  firstFrameMs: median(firstFrames),
  longestStartTaskMs: median(longestStart),
  duelFrames: work.length,
  workMedianMs: median(work), workP99Ms: p99(work),
  intervalMedianMs: median(interval), intervalP99Ms: p99(interval),
}));

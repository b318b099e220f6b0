// Figures of the browser build in headless Chromium on software WebGL 2: file sizes (and
// gzipped), navigation to the first drawn frame, and the frames of a duel (the game's own
// frame work, and the time between frames the player sees). Prints one JSON object.
//   node tests/browser/web_bench.mjs BUILD_WEB_DIR [RUNS]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  gzipSize, launch, phonePage, playToWin, serve, started, tapObject, until,
} from './harness.mjs';

const buildDir = path.resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 3);
const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : 0;
};
const p99 = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? s[Math.floor((s.length * 99) / 100)] : 0;
};

const sizes = {};
for (const f of ['relic-skirmish.wasm', 'relic-skirmish.js', 'relic-skirmish.data', 'index.html', 'page.js']) {
  const file = path.join(buildDir, f);
  if (!fs.existsSync(file)) continue;
  sizes[f] = { bytes: fs.statSync(file).size, gzip: gzipSize(file) };
}

const server = await serve(buildDir);
const firstFrames = [], work = [], interval = [];
for (let run = 0; run < runs; run++) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'relic-bench-'));
  const browser = await launch(profile);
  const page = await phonePage(browser);
  // The native window's drawing size, 720 x 1280 pixels, so both draw the same number.
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const s = await started(page, server.url);
  firstFrames.push(s.firstFrameMs);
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
  work.push(...times.work);
  interval.push(...times.interval);
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
await server.stop();

console.log(JSON.stringify({
  sizes,
  firstFrameMs: median(firstFrames),
  duelFrames: work.length,
  workMedianMs: median(work), workP99Ms: p99(work),
  intervalMedianMs: median(interval), intervalP99Ms: p99(interval),
}));

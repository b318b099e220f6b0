// How often a win survives the browser killed at the moment its win panel is seen. Each round
// plays a level by touch from the start panel, kills Chromium (SIGKILL, no page is told) as soon
// as the panel shows, starts it again on the same profile and compares "lvl" with the win's.
// Then a few wins with no kill give the times of the journal's transaction (the window that
// remains after a commit) and of the whole copy of the data folder. Prints one JSON object.
//   node tests/browser/web_kill_bench.mjs BUILD_WEB_DIR [KILLS]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, phonePage, playToWin, serve, started, status, tapObject, until } from './harness.mjs';

const buildDir = path.resolve(process.argv[2] || 'build-web');
const kills = Number(process.argv[3] || 12);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'relic-kill-'));
const server = await serve(buildDir);
let browser = await launch(profile);
let page = await phonePage(browser);
await started(page, server.url);

async function win() {
  await page.waitForFunction(() => window.relicActive('StartButton'), { polling: 'raf', timeout: 20000 });
  const before = await status(page);
  await tapObject(page, 'StartButton');
  await until(page, 'the level to run', (s) => s.running === true, 10);
  await playToWin(page);
  return (before.store.lvl || 0) + 1;
}

const median = (v) => {
  const s = v.filter((x) => typeof x === 'number').sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : null;
};
const out = { kills, kept: 0, lost: 0, replayed: 0, journalMs: [], copyMs: [] };
for (let i = 0; i < kills; ++i) {
  const lvl = await win();
  browser.process().kill('SIGKILL');
  await new Promise((r) => browser.process().once('exit', r));
  for (const f of ['SingletonLock', 'SingletonSocket', 'SingletonCookie'])
    fs.rmSync(path.join(profile, f), { force: true });
  browser = await launch(profile);
  page = await phonePage(browser);
  const s = await started(page, server.url);
  if (s.store.lvl === lvl) ++out.kept;
  else ++out.lost;
  if (s.journalReplayed) ++out.replayed;
  const said = page.relicLog.filter((l) => /journal/.test(l));
  console.error(`kill ${i + 1}: ${s.store.lvl === lvl ? 'kept' : 'lost'}` +
    `${s.journalReplayed ? ' (from the journal)' : ''}${said.length ? ': ' + said.join('; ') : ''}`);
}
for (let i = 0; i < 3; ++i) {
  await win();
  const s = await until(page, 'the copies to end', (t) => !t.syncing && t.journaled === t.commitSeq, 10);
  out.journalMs.push(s.lastJournalMs);
  out.copyMs.push(s.lastSaveMs);
  await page.reload();
  await until(page, 'the game after the reload', (t) => t.loaded && t.firstFrameMs !== null, 60);
}
out.journalMs = median(out.journalMs);
out.copyMs = median(out.copyMs);
await browser.close();
await server.stop();
fs.rmSync(profile, { recursive: true, force: true });
console.log(JSON.stringify(out));

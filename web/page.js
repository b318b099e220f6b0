// The page around the game: loading, the browser's storage for the progress, one tab at a time,
// the phone app's ways (offline copy and its updates, full screen, wake lock, vibration, the
// back gesture) and a read-only status for tests and tools (relicStatus()).
//
// The files the page loads: index.html, this script, icon-192.png (the loading screen's emblem
// and the favicon) and manifest.webmanifest from index.html; relic-skirmish.js,
// relic-skirmish.wasm and relic-skirmish.data (FILES below) from here; sw.js once the game runs.
// The program is a module made by createRelicSkirmish(): the page reaches it only through the
// object it is made on (`game`), never through globals.
'use strict';

(function () {
  // This build's name (the version and a digest of its files), stamped in at build time.
  var BUILD = '@RELIC_WEB_BUILD@';
  // The program's files and their sizes as built (stamped in too): the loading figure counts
  // the bytes read of each against its size, whatever encoding they travelled in.
  var FILES = { glue: 'relic-skirmish.js', wasm: 'relic-skirmish.wasm', data: 'relic-skirmish.data' };
  var SIZES = @RELIC_WEB_SIZES@;
  var DATA_DIR = '/progress';
  var LOCK_NAME = 'relic-skirmish-progress';
  var canvas = document.getElementById('canvas');
  var loadingScreen = document.getElementById('loading');
  var loadingBar = document.getElementById('loading-bar');
  var loadingFill = document.getElementById('loading-fill');
  var loadingText = document.getElementById('loading-text');
  var messageLine = document.getElementById('message');
  var noteLine = document.getElementById('note');
  // Inside the Android app the shell hands the page its bridge before the page loads: the
  // package is the offline copy (no service worker, no update offer), and the shell keeps the
  // screen on and leaves the app.
  var shell = window.RelicApp || null;

  // ---- what the page tells the player ----
  function showMessage(text) {
    loadingScreen.style.display = 'none';
    messageLine.textContent = text;
    messageLine.style.display = 'block';
  }
  var notesShown = {};
  // A note shows once per page and fades after a while; the game goes on under it.
  function noteOnce(key, text) {
    if (notesShown[key]) return;
    notesShown[key] = true;
    noteLine.textContent = text;
    noteLine.style.display = 'block';
    noteLine.style.opacity = '1';
    setTimeout(function () { noteLine.style.opacity = '0'; }, 6000);
    setTimeout(function () { noteLine.style.display = 'none'; }, 6700);
    console.log('page: ' + text);
  }

  // ---- loading: every file at once, the figure in bytes of the files as built ----
  // The module the page made, once its glue has run (null before).
  var game = null;
  var downloads = typeof AbortController === 'function' ? new AbortController() : null;
  var bytesRead = {}, wasmStreamed = false;
  function showProgress() {
    var got = 0, total = 0;
    for (var f in SIZES) {
      got += Math.min(bytesRead[f] || 0, SIZES[f]);
      total += SIZES[f];
    }
    var percent = total ? Math.min(100, Math.floor((100 * got) / total)) : 0;
    loadingFill.style.width = percent + '%';
    loadingBar.setAttribute('aria-valuenow', String(percent));
    loadingText.textContent = 'Loading… ' + percent + '%';
  }

  // A response whose body counts its bytes as they are read (decoded: the browser undoes any
  // Content-Encoding before the page sees a byte).
  function fetchCounted(name) {
    return fetch(name, downloads ? { signal: downloads.signal } : {}).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      if (!response.body || typeof ReadableStream !== 'function') return response;
      var reader = response.body.getReader();
      bytesRead[name] = 0;
      var counted = new ReadableStream({
        pull: function (c) {
          return reader.read().then(function (r) {
            if (r.done) { c.close(); return; }
            bytesRead[name] += r.value.length;
            showProgress();
            c.enqueue(r.value);
          });
        },
        cancel: function (why) { return reader.cancel(why); }
      });
      return new Response(counted, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
    });
  }

  function loadFailed(e) {
    if (e && e.name === 'AbortError') return;
    showMessage('The game could not be loaded: ' + (e && e.message ? e.message : e));
  }

  // The downloads start once the loading screen is on the screen, emblem and all (it came
  // beside this script), so that the first thing drawn never waits behind them. The code is
  // compiled while it arrives where the server names it application/wasm (the streaming
  // compiler will take nothing else), else once it is all here.
  // On the screen means painted as the browser reports it (the frame after a decode can be
  // shown much later, while the browser starts its graphics); where it reports no paints, a
  // frame after the emblem's decode.
  var emblem = loadingScreen.querySelector('img');
  var shown = new Promise(function (done) {
    var types = (typeof PerformanceObserver === 'function' && PerformanceObserver.supportedEntryTypes) || [];
    if (types.indexOf('largest-contentful-paint') >= 0) {
      var seen = new PerformanceObserver(function (list) {
        if (!list.getEntries().some(function (e) { return e.element === emblem; })) return;
        seen.disconnect();
        done();
      });
      seen.observe({ type: 'largest-contentful-paint', buffered: true });
      return;
    }
    (emblem.decode ? emblem.decode() : Promise.resolve()).catch(function () {}).then(function () {
      requestAnimationFrame(function () { setTimeout(done, 0); });
    });
  });
  var wasmModule = shown.then(function () { return fetchCounted(FILES.wasm); }).then(function (response) {
    var type = response.headers.get('Content-Type') || '';
    if (WebAssembly.compileStreaming && /^application\/wasm\b/.test(type)) {
      wasmStreamed = true;
      return WebAssembly.compileStreaming(response);
    }
    return response.arrayBuffer().then(function (b) { return WebAssembly.compile(b); });
  });
  var dataPackage = shown.then(function () { return fetchCounted(FILES.data); })
    .then(function (r) { return r.arrayBuffer(); });
  // The glue is fetched rather than named by a script tag, so that it can be called off too,
  // and run only once the WebGL 2 check below has passed.
  var glueText = shown.then(function () { return fetchCounted(FILES.glue); })
    .then(function (r) { return r.text(); });
  function runGlue(text) {
    return new Promise(function (ok, fail) {
      var script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
      script.onload = function () { URL.revokeObjectURL(script.src); ok(); };
      script.onerror = function () { fail(new Error(FILES.glue + ' did not run')); };
      document.body.appendChild(script);
    });
  }
  // Nothing waits on these until that check has passed.
  [wasmModule, dataPackage, glueText].forEach(function (p) { p.catch(function () {}); });
  showProgress();

  // ---- storage ----
  // 'loading', 'kept' (IndexedDB holds the progress), 'refused' (the browser would not give
  // storage: the game plays on, nothing is kept) or 'elsewhere' (another tab of the game holds
  // it: this one reads the progress and writes nothing).
  var storage = 'loading';
  var saves = 0, saveErrors = 0, syncing = false, again = false, lastSaveMs = null;
  var storageRemade = 0;  // times the storage was made again after the site's data was cleared

  function refused(why) {
    storage = 'refused';
    console.log('page: storage refused: ' + why);
    noteOnce('storage', 'This browser keeps no storage for the game: progress will not be kept.');
  }

  // Exactly one tab may write: the holder of a Web Lock (a BroadcastChannel roll call where
  // the browser has no locks). Calls back with true when this tab is the one.
  function claimTab(done) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(LOCK_NAME, { ifAvailable: true }, function (lock) {
        done(!!lock);
        // Held for the page's life: the promise never settles.
        return lock ? new Promise(function () {}) : null;
      }).catch(function () { done(true); });
      return;
    }
    if (typeof BroadcastChannel === 'undefined') return done(true);
    var channel = new BroadcastChannel(LOCK_NAME), answered = false;
    channel.onmessage = function (e) {
      if (e.data === 'who') channel.postMessage('here');
      if (e.data === 'here') answered = true;
    };
    channel.postMessage('who');
    setTimeout(function () { done(!answered); }, 200);
  }

  function mountStorage() {
    var FS = game.FS;
    FS.mkdir(DATA_DIR);
    game.addRunDependency('relic-storage');
    var finish = function () { game.removeRunDependency('relic-storage'); };
    claimTab(function (owner) {
      if (typeof indexedDB === 'undefined') { refused('no IndexedDB'); return finish(); }
      try {
        FS.mount(FS.filesystems.IDBFS, {}, DATA_DIR);
      } catch (e) {
        refused(String(e));
        return finish();
      }
      FS.syncfs(true, function (err) {
        if (err) {
          refused(String(err));
        } else if (!owner) {
          storage = 'elsewhere';
          noteOnce('tab', 'The game is open in another tab: progress made here will not be kept.');
        } else {
          storage = 'kept';
          // Asks the browser not to evict the progress under storage pressure.
          if (navigator.storage && navigator.storage.persist)
            navigator.storage.persist().then(function (p) {
              console.log('page: persistent storage ' + (p ? 'granted' : 'not granted'));
            }, function () {});
        }
        if (storage === 'kept') replayJournal(finish);
        else finish();
      });
    });
  }

  // Called by the program after every store commit: the data folder goes to IndexedDB at once.
  // One copy runs at a time; a commit during one makes another follow it.
  function persist() {
    if (storage !== 'kept') return;
    if (syncing) { again = true; return; }
    syncing = true;
    var began = performance.now();
    // The copy carries the number of the last commit it holds: the journal's entries up to it
    // are no longer needed once it has landed.
    var holds = commitSeq;
    try { game.FS.writeFile(COPIED_FILE, holds + '\n'); } catch (e) { holds = copiedSeq; }
    var copy = function (reopened) {
      game.FS.syncfs(false, function (err) {
        // The site's data cleared while the game runs closes the storage under the page, and
        // every later copy would fail on the closed connection: it is opened anew (which
        // makes the storage again) and the whole folder, all the progress, copied into it.
        if (err && !reopened && forgetStorage()) return copy(true);
        syncing = false;
        lastSaveMs = performance.now() - began;
        if (err) {
          ++saveErrors;
          noteOnce('save', 'The browser refused to store the progress: it will not be kept.');
        } else {
          ++saves;
          copiedSeq = holds;
          dropJournal(holds);
          if (reopened) {
            ++storageRemade;
            noteOnce('cleared', 'The browser\'s storage for this game was cleared while it ran; ' +
                                'the progress was stored again.');
          }
        }
        if (again) { again = false; persist(); }
      });
    };
    copy(false);
  }

  // ---- the journal: each commit's rows, kept before the whole folder's copy ----
  // The copy above takes tens of milliseconds after a commit, and a tab closed meanwhile would
  // lose the commit. So each commit's rows (lines the program writes) also go, numbered, to an
  // object store of their own in one small transaction. Every copy of the folder carries the
  // number of the last commit it holds (COPIED_FILE, in the same transaction as the store); at
  // the next start the entries after it are handed to the program as JOURNAL_FILE, which the
  // store applies in one group before the game reads it (platform/store/journal.h).
  var JOURNAL_DB = 'relic-skirmish-journal', JOURNAL_STORE = 'journal';
  var JOURNAL_FILE = DATA_DIR + '/progress.journal', COPIED_FILE = DATA_DIR + '/progress.copied';
  var journalDb = null;  // the open database, as a promise; null until opened or once closed
  var journalConn = null;  // the same database once open, for a transaction made at once
  // The last commit numbered, the last the journal holds, the last a finished copy holds.
  var commitSeq = 0, journaled = 0, copiedSeq = 0, journalErrors = 0, journalReplayed = 0;
  var lastJournalMs = null;  // how long the latest commit's journal transaction took

  function openJournal() {
    if (journalDb) return journalDb;
    journalDb = new Promise(function (ok, fail) {
      var req = indexedDB.open(JOURNAL_DB, 1);
      req.onupgradeneeded = function () { req.result.createObjectStore(JOURNAL_STORE, { keyPath: 'seq' }); };
      req.onsuccess = function () {
        var db = req.result;
        // Closed under the page (the site's data cleared): opened, and so made, anew when next used.
        db.onclose = function () { journalDb = journalConn = null; };
        journalConn = db;
        ok(db);
      };
      req.onerror = function () { fail(req.error); };
    });
    journalDb.catch(function () { journalDb = journalConn = null; });
    return journalDb;
  }

  // One transaction on the journal: fn(objectStore) makes its requests; resolves with the
  // result of the request fn returns once the transaction has committed. With the database open
  // it is made at once, so a commit's rows leave for the storage before the rest of its frame
  // is drawn.
  function journalTransaction(fn, mode) {
    var run = function (db) {
      return new Promise(function (ok, fail) {
        var tx = db.transaction(JOURNAL_STORE, mode || 'readwrite');
        var req = fn(tx.objectStore(JOURNAL_STORE));
        // A write commits at once, without waiting for its request's answer to come back
        // through a main thread that may be busy with a frame.
        if (mode !== 'readonly' && tx.commit) tx.commit();
        tx.oncomplete = function () { ok(req && req.result); };
        tx.onerror = tx.onabort = function () { fail(tx.error); };
      });
    };
    return journalConn ? run(journalConn) : openJournal().then(run);
  }

  // Called by the program after every store commit that changed rows, before persist().
  function journal(rows) {
    if (storage !== 'kept') return;
    var entry = { seq: ++commitSeq, rows: rows }, began = performance.now();
    var put = function (retried) {
      journalTransaction(function (s) { s.put(entry); }).then(function () {
        journaled = Math.max(journaled, entry.seq);
        lastJournalMs = performance.now() - began;
      }, function (e) {
        if (!retried) { journalDb = journalConn = null; return put(true); }
        ++journalErrors;
        console.log('page: a commit was not journaled: ' + e);
      });
    };
    put(false);
  }

  function dropJournal(upTo) {
    if (upTo > 0)
      journalTransaction(function (s) { s.delete(IDBKeyRange.upperBound(upTo)); }).catch(function () {});
  }

  // At the start, once the folder is read in: the commits after the last whole copy go to the
  // program; the numbering goes on from the last of them.
  function replayJournal(done) {
    var FS = game.FS;
    try { FS.unlink(JOURNAL_FILE); } catch (e) { /* none left */ }
    try { copiedSeq = parseInt(FS.readFile(COPIED_FILE, { encoding: 'utf8' }), 10) || 0; } catch (e) { /* no copy yet */ }
    commitSeq = journaled = copiedSeq;
    journalTransaction(function (s) { return s.getAll(); }, 'readonly').then(function (entries) {
      var later = entries.filter(function (e) { return e.seq > copiedSeq; });
      if (later.length) {
        FS.writeFile(JOURNAL_FILE, 'relic-journal 1\n' + later.map(function (e) {
          return 'seq ' + e.seq + '\n' + e.rows + 'end ' + e.seq + '\n';
        }).join(''));
        journalReplayed = later.length;
        commitSeq = journaled = later[later.length - 1].seq;
        console.log('page: ' + later.length + ' commits after the last whole copy handed to the game');
      }
      dropJournal(copiedSeq);
    }, function (e) {
      console.log('page: no journal: ' + e);
    }).then(done);
  }

  // Drops IDBFS's open connection to the data folder's storage; false when it had none.
  function forgetStorage() {
    var dbs = game.FS.filesystems.IDBFS.dbs;
    if (!dbs || !dbs[DATA_DIR]) return false;
    try { dbs[DATA_DIR].close(); } catch (e) { /* already closed */ }
    delete dbs[DATA_DIR];
    return true;
  }

  // ---- a recorded run: the page's address ends in ?record ----
  // The program writes the run as a scenario that replays it headless (--record); the page
  // hands it out as a file while the game plays, and after a crash what was written so far.
  var RECORD_FILE = 'relic-skirmish-run.scn';
  var recording = new URLSearchParams(location.search).has('record');
  var stopped = false;
  function recordingText() {
    if (!recording || !game || !game.calledRun) return '';
    if (!stopped) return game.UTF8ToString(game._relic_recording());
    try {
      return game.FS.readFile(RECORD_FILE, { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  }
  function saveRecording() {
    var text = recordingText();
    if (!text) return;
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = RECORD_FILE;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    console.log('page: recording saved as ' + RECORD_FILE + ', ' + text.length + ' bytes');
  }
  window.relicRecording = recordingText;
  if (recording) {
    var saveButton = document.getElementById('record');
    saveButton.style.display = 'block';
    // Its touches are the button's own, never a tap in the game.
    ['touchstart', 'touchend', 'mousedown', 'mouseup', 'click'].forEach(function (type) {
      saveButton.addEventListener(type, function (e) { e.stopPropagation(); });
    });
    saveButton.addEventListener('click', saveRecording);
  }

  // ---- the device ----
  // The drawing resolution follows the screen's pixel ratio up to 2: a phone at 3 would fill
  // 2.25 times the pixels for a sharpness the eye barely tells apart at arm's length, and the
  // fill is the frame's largest cost. The layout stays the 720-wide reference either way.
  var PIXEL_RATIO_CAP = 2;
  function pixelRatio() { return Math.min(window.devicePixelRatio || 1, PIXEL_RATIO_CAP); }

  var vibrations = 0;
  function canVibrate() { return typeof navigator.vibrate === 'function'; }
  function vibrate(pattern) {
    if (!canVibrate() || document.hidden) return;
    try {
      navigator.vibrate(pattern);
      ++vibrations;
    } catch (e) { /* a browser that refuses (no gesture yet) stays still */ }
  }

  // The screen stays awake while a level is played and may dim on the panels. The browser
  // drops the lock when the page is hidden: it is asked for again on return.
  var playing = false, wakeLock = null, wakeAsking = false;
  var wake = shell || 'wakeLock' in navigator ? 'off' : 'unsupported';
  function holdWake() {
    if (shell) {
      shell.keepAwake(playing && !document.hidden);
      wake = playing && !document.hidden ? 'held' : 'off';
      return;
    }
    if (!playing || document.hidden || wakeLock || wakeAsking || wake === 'unsupported') return;
    wakeAsking = true;
    navigator.wakeLock.request('screen').then(function (lock) {
      wakeAsking = false;
      if (!playing) { lock.release().catch(function () {}); return; }
      wakeLock = lock;
      wake = 'held';
      lock.addEventListener('release', function () {
        if (wakeLock !== lock) return;
        wakeLock = null;
        wake = 'off';
      });
    }, function (e) {
      wakeAsking = false;
      wake = 'refused';
      console.log('page: the screen may dim: ' + e.message);
    });
  }
  function releaseWake() {
    if (shell) return holdWake();
    if (!wakeLock) return;
    var lock = wakeLock;
    wakeLock = null;
    wake = 'off';
    lock.release().catch(function () {});
  }

  // Full screen on the first tap, where the browser allows it (not needed where the game was
  // started from the home screen: it has the whole screen already).
  function standalone() {
    return !!shell || matchMedia('(display-mode: standalone)').matches ||
      matchMedia('(display-mode: fullscreen)').matches;
  }
  var fullScreenAsked = false;
  function askFullScreen() {
    if (fullScreenAsked) return;
    fullScreenAsked = true;
    var root = document.documentElement;
    if (standalone() || document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock)
        screen.orientation.lock('portrait').catch(function () {});
    }, function (e) { console.log('page: no full screen: ' + e.message); });
  }

  // ---- the back gesture ----
  // A history entry of our own stands in front of the page: going back takes it off, and the
  // game answers as its panel's back or close button would (an open overlay's close, the weapon
  // room's, the shop's). In a level it asks first; on the start and result panels, which have no
  // back button, the back goes on and leaves as it would anywhere else. The entry is put back at
  // the next tap, never from the back itself: browsers pass over entries a page makes without a
  // gesture.
  var BACK_BUTTONS = ['CalibrationCloseButton', 'SettingsCloseButton', 'PracticeCloseButton',
    'RecordsCloseButton', 'DailyBackButton', 'MainMenuButton', 'CloseShopButton'];
  var guarded = false, backAskedAt = -1e9, leaving = false, backs = 0;
  function guardBack() {
    if (guarded || leaving || !history.pushState) return;
    history.pushState({ relicBack: true }, '');
    guarded = true;
  }
  // Presses the game's button of that name as a finger would, so the game (and a recording of
  // the run) sees the very tap a player makes.
  function pressButton(name) {
    var at = window.relicWhere(name);
    if (!at) return false;
    var r = canvas.getBoundingClientRect();
    if (at.x < r.left || at.x > r.right || at.y < r.top || at.y > r.bottom) return false;
    var touch = new Touch({ identifier: 90001, target: canvas, clientX: at.x, clientY: at.y });
    ['touchstart', 'touchend'].forEach(function (type) {
      var list = type === 'touchstart' ? [touch] : [];
      canvas.dispatchEvent(new TouchEvent(type, {
        touches: list, targetTouches: list, changedTouches: [touch], bubbles: true, cancelable: true
      }));
    });
    return true;
  }
  window.addEventListener('popstate', function () {
    if (!guarded) return;
    guarded = false;
    ++backs;
    var st = game && game._relic_status ? JSON.parse(game.UTF8ToString(game._relic_status())) : {};
    if (st.ad) return;
    for (var i = 0; i < BACK_BUTTONS.length; ++i)
      if (pressButton(BACK_BUTTONS[i])) return;
    // Asked: a second back before any tap leaves; after a tap, one within 4 s does too.
    if (playing && performance.now() - backAskedAt > 4000) {
      backAskedAt = performance.now();
      notesShown.back = false;
      noteOnce('back', 'Go back again to leave the game: the level in play will be lost.');
      return;
    }
    // Leaving: where there is nothing to go back to (the app opened from the home screen),
    // the next back closes it; a tap after staying puts the entry back.
    leaving = true;
    if (shell) shell.leave();
    else history.back();
    setTimeout(function () { leaving = false; }, 1000);
  });
  window.addEventListener('pageshow', function (e) { if (e.persisted) { leaving = false; guarded = false; } });

  // ---- the offline copy and its updates ----
  // A service worker keeps this build's files under a cache of its name. A new build installs
  // beside it and waits; the page offers it only between levels, and the player's tap lets it
  // take over and reloads into it. The progress is in IndexedDB, which no update touches.
  var worker = 'none', waiting = null, updating = false;
  var updateButton = document.getElementById('update');
  // On the duel's panels, under the level's progress row, where they keep clear of buttons
  // (the weapon room has no such room: the offer waits for the way back).
  function showUpdateOffer() {
    var row = waiting && !playing && !updating ? window.relicBox('LevelDisplay') : null;
    if (row) updateButton.style.top = Math.round(row.bottom + 8) + 'px';
    updateButton.style.display = row ? 'block' : 'none';
  }
  function offer(w) {
    if (waiting) return;
    waiting = w;
    console.log('page: a new version is ready');
    showUpdateOffer();
    // The scene changes under it (the weapon room and back) without a level starting.
    setInterval(showUpdateOffer, 500);
  }
  // Its touches are the button's own, never a tap in the game.
  ['touchstart', 'touchend', 'mousedown', 'mouseup', 'click'].forEach(function (type) {
    updateButton.addEventListener(type, function (e) { e.stopPropagation(); });
  });
  updateButton.addEventListener('click', function () {
    if (!waiting) return;
    updating = true;
    showUpdateOffer();
    waiting.postMessage('update');
  });
  function reloadWhenSaved() {
    if (syncing) { setTimeout(reloadWhenSaved, 50); return; }
    location.reload();
  }
  function registerWorker() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (updating) reloadWhenSaved();
    });
    navigator.serviceWorker.register('sw.js').then(function (reg) {
      worker = 'registered';
      if (reg.waiting && navigator.serviceWorker.controller) offer(reg.waiting);
      reg.addEventListener('updatefound', function () {
        var w = reg.installing;
        if (!w) return;
        w.addEventListener('statechange', function () {
          if (w.state === 'installed' && navigator.serviceWorker.controller) offer(w);
        });
      });
      // A phone keeps the app open for days: look for a new build on each return to it.
      document.addEventListener('visibilitychange', function () {
        if (!document.hidden) reg.update().catch(function () {});
      });
    }, function (e) {
      // With no network the check for a new build fails, while the copy in hand still serves.
      var kept = !!navigator.serviceWorker.controller;
      worker = kept ? 'offline' : 'failed';
      console.log(kept ? 'page: no check for a new version: ' + e.message : 'page: no offline copy: ' + e.message);
    });
  }

  // ---- the program ----
  var firstFrameMs = null;
  // What the program calls in the page (as Module.page; render/page.cpp).
  var page = {
    persist: persist,
    journal: journal,
    firstFrame: function () {
      firstFrameMs = performance.now();
      // Its drawing and the loading screen's going show in the same frame.
      loadingScreen.style.display = 'none';
      // The store has applied the commits the journal handed it: a copy of the folder holds them.
      if (journalReplayed) persist();
      // Registered once everything is loaded: the worker's first copy then comes from the
      // browser's cache, and nothing competes with the game's own download.
      if (!shell) registerWorker();
    },
    levelPlaying: function (on) {
      playing = on;
      if (on) holdWake();
      else releaseWake();
      showUpdateOffer();
    },
    canVibrate: canVibrate,
    vibrate: vibrate,
    prefersReducedMotion: function () {
      return !!(window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches);
    },
    pixelRatio: pixelRatio
  };
  document.addEventListener('visibilitychange', function () { if (!document.hidden) holdWake(); });
  window.addEventListener('touchend', function (e) {
    if (!e.isTrusted) return;
    askFullScreen();
    guardBack();
  }, { capture: true, passive: true });

  // What the game shows and holds now, for tests and tools; reading it changes nothing.
  window.relicStatus = function () {
    var s = { loaded: false };
    if (game && game.calledRun && game._relic_status) {
      s = JSON.parse(game.UTF8ToString(game._relic_status()));
      s.loaded = true;
    }
    s.wasmStreamed = wasmStreamed;
    s.storage = storage;
    s.saves = saves;
    s.syncing = syncing;
    s.lastSaveMs = lastSaveMs;
    s.saveErrors = saveErrors;
    s.storageRemade = storageRemade;
    s.commitSeq = commitSeq;
    s.journaled = journaled;
    s.copiedSeq = copiedSeq;
    s.journalErrors = journalErrors;
    s.journalReplayed = journalReplayed;
    s.lastJournalMs = lastJournalMs;
    s.firstFrameMs = firstFrameMs;
    s.build = BUILD;
    s.worker = worker;
    s.controlled = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
    s.updateOffered = updateButton.style.display === 'block';
    s.playing = playing;
    s.wakeLock = wake;
    s.vibrations = vibrations;
    s.fullscreen = !!document.fullscreenElement;
    s.backGuarded = guarded;
    s.backs = backs;
    s.pixelRatio = pixelRatio();
    s.app = !!shell;
    return s;
  };
  // Whether the object of that name is shown; where it is on the page (CSS pixels), or null;
  // and its box there ({left, top, right, bottom}), or null.
  window.relicActive = function (name) {
    return !!(game && game._relic_active && game.ccall('relic_active', 'number', ['string'], [name]));
  };
  window.relicWhere = function (name) {
    if (!game || !game._relic_center) return null;
    var c = JSON.parse(game.ccall('relic_center', 'string', ['string'], [name]));
    return c ? window.relicToPage(c[0], c[1]) : null;
  };
  window.relicBox = function (name) {
    if (!game || !game._relic_box) return null;
    var b = JSON.parse(game.ccall('relic_box', 'string', ['string'], [name]));
    if (!b) return null;
    var a = window.relicToPage(b[0], b[1]), c = window.relicToPage(b[2], b[3]);
    return { left: a.x, top: a.y, right: c.x, bottom: c.y };
  };
  // From the game's viewport pixels (top left origin) to the page's CSS pixels.
  window.relicToPage = function (x, y) {
    var rect = canvas.getBoundingClientRect();
    var st = JSON.parse(game.UTF8ToString(game._relic_status()));
    var sx = canvas.width / rect.width, sy = canvas.height / rect.height;
    var offX = Math.floor((canvas.width - st.screen[0]) / 2);
    var offY = Math.floor((canvas.height - st.screen[1]) / 2);
    return { x: rect.left + (offX + x) / sx, y: rect.top + (offY + y) / sy };
  };
  window.relicTakeFrameTimes = function () {
    return JSON.parse(game.UTF8ToString(game._relic_take_frame_times()));
  };

  // No WebGL 2: say so instead of a blank page, and call the downloads off. The check asks the
  // game's canvas for the context the program takes (getContext hands the program this same
  // one), so no second context is made and dropped.
  var GAME_CONTEXT = { alpha: false, depth: true, stencil: false, antialias: false };
  function hasWebGL2() {
    return !!canvas.getContext('webgl2', GAME_CONTEXT);
  }
  // A page's first WebGL context starts the browser's graphics work, which holds the thread that
  // asks for a few hundred milliseconds (far longer in a software renderer). A worker asks first
  // where the browser lets one draw (OffscreenCanvas), so that the wait is not the page's and the
  // check above is then quick. Its answer decides nothing: the canvas's is the one that counts.
  function warmGraphics() {
    return new Promise(function (done) {
      if (typeof Worker !== 'function' || typeof OffscreenCanvas !== 'function') return done();
      var source = 'try { new OffscreenCanvas(1, 1).getContext("webgl2"); } catch (e) {} postMessage(0);';
      var url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
      var worker;
      var finish = function () {
        URL.revokeObjectURL(url);
        if (worker) worker.terminate();
        done();
      };
      try {
        worker = new Worker(url);
      } catch (e) {
        return finish();
      }
      worker.onmessage = worker.onerror = finish;
    });
  }

  // ?render-scale=auto|S chooses the 3D scene's drawing scale as --render-scale does (the game
  // stops with a usage line on the console for a value it does not take); without it, auto.
  function renderScaleArgument() {
    var scale = new URLSearchParams(location.search).get('render-scale');
    return scale === null ? [] : ['--render-scale', scale];
  }

  // The module is made once its glue has run and the fonts' package is here (the package's
  // loader takes it only at that moment); the code may still be compiling.
  function startProgram() {
    if (!hasWebGL2()) {
      if (downloads) downloads.abort();
      showMessage('This browser cannot show the game: it needs WebGL 2, which is missing or turned off.');
      console.log('page: no WebGL 2');
      return;
    }
    Promise.all([glueText.then(runGlue), dataPackage]).then(function (r) {
      var data = r[1];
      var options = {
        canvas: canvas,
        page: page,
        arguments: ['--data-dir', DATA_DIR].concat(recording ? ['--record', RECORD_FILE] : [])
          .concat(renderScaleArgument()),
        preRun: [function (m) { game = m; mountStorage(); }],
        print: function (line) { console.log(line); },
        printErr: function (line) { console.warn(line); },
        locateFile: function (name) { return name; },
        getPreloadedPackage: function () { return data; },
        instantiateWasm: function (imports, receive) {
          wasmModule
            .then(function (m) {
              return WebAssembly.instantiate(m, imports).then(function (instance) { receive(instance, m); });
            })
            .catch(loadFailed);
          return {};
        },
        onAbort: function (what) {
          stopped = true;
          showMessage('The game stopped: ' + what);
        }
      };
      game = options;
      return window.createRelicSkirmish(options);
    }).catch(loadFailed);
  }
  Promise.all([warmGraphics(), shown]).then(startProgram);

  // Browsers start sound only from a player's gesture, and the program opens its sound at the
  // player's first press: the audio context is made here, in the gesture (where every browser
  // lets it play, and where its making costs the start nothing), for the program's sound to
  // take up; a later touch wakes it where the browser suspended it.
  var wakeAudio = function () {
    if (!game) return;
    var sdl = game.SDL2 || (game.SDL2 = {});
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!sdl.audioContext && Context) sdl.audioContext = new Context();
    var ctx = sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  };
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, wakeAudio, { capture: true, passive: true });
  });
  window.addEventListener('error', function (e) {
    if (firstFrameMs === null) showMessage('The game could not start: ' + e.message);
  });

  // The canvas's box can change with no resize of the window (the safe area moving as a bar
  // comes or a notch turns aside): SDL sizes its drawing buffer on the window's resize, so it
  // hears of those too.
  if (typeof ResizeObserver !== 'undefined') {
    var boxSeen = '';
    new ResizeObserver(function () {
      var r = canvas.getBoundingClientRect(), box = r.width + 'x' + r.height;
      if (box === boxSeen) return;
      boxSeen = box;
      window.dispatchEvent(new Event('resize'));
    }).observe(canvas);
  }
})();

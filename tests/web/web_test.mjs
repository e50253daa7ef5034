// The browser test of the web bundle (build/web, made by scripts/web-build): serves it on
// 127.0.0.1, plays it in headless Chromium as a phone would (touch, portrait, device pixel
// ratio 2) and checks what a player sees and keeps:
//   - the run starts and draws, with no page error and no error in the console;
//   - the canvas has the phone's pixel size, and keeps up when the window is resized;
//   - the canvas shows the scene's colours (read back from the WebGL canvas);
//   - a tap reaches the game (the event in the trace, written to the console by ?trace=-),
//     once per tap;
//   - a real touch drag (down, moves, up) reaches the game;
//   - the sound waits for the player: the page's AudioContext is suspended until the first tap,
//     then runs and plays the game's mix (samples above silence);
//   - the settings store reaches IndexedDB, and a reload reads it back;
//   - a link that cannot start a run (bad option, missing content) says why on the page.
//   - the bundle (every file a phone downloads) is within its budget of 3 MB raw, 1 MB gzipped.
//   - the first frame comes before the level loads: the page draws the launch screen on the game's
//     WebGL2 context before the code has run, and the game's own first frame (the launch screen
//     again) before the level scene it goes on to;
//   - installable: the manifest's fields (name, short name, icons that are PNGs of their stated
//     sizes, portrait, colours, standalone) as Chromium reads them, and the service worker
//     activated with the bundle in its versioned cache;
//   - offline: with the network off, a reload plays from the start screen of the saved level;
//   - an update: a new bundle on the server is what the next visit plays, and its worker replaces
//     the old version's cache.
// It prints the bundle sizes, the start-up against a bare WebGL2 page's (tests/web/floor.html: same
// canvas, same Chromium, same server, alternating, in fresh browser contexts; reported, never
// judged: a loaded machine moves it) and the frame rate.
//
// What is checked comes from one table (checksFor below), on the game's content, which is what
// the bundle packs.
//
// Run: node tests/web/web_test.mjs (after npm ci in tests/web and scripts/web-build);
// scripts/test runs it. Chromium: $CHROMIUM, else chromium on PATH, else /usr/bin/chromium.
// Exits 1 when a check fails, 2 when it cannot run at all.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.resolve(HERE, '../..');
const BUNDLE = process.env.TUNERUN_WEB_DIR || path.join(ROOT, 'build/web');
const FLOOR_PAGE = path.join(HERE, 'floor.html');
// Rounds of the start-up measure (each: the bare page and the game, in fresh contexts).
const STARTUP_ROUNDS = Number(process.env.TUNERUN_WEB_STARTUP_ROUNDS || 5);
const BUILD_LIST = path.join(ROOT, 'content/build.json');

// ---------------------------------------------------------------------------------------------
// What to check. Positions are fractions of the screen, [x, y] from the bottom-left, as in
// input scripts. Colours are judged on 8-bit sRGB pixels of the canvas, in the first frames
// after the run is ready; the colour tests run in the page (their source is sent there), so
// they use nothing from outside themselves.

const isRed = ([r, g, b]) => r > 140 && g < 90 && b < 90 && r > 2 * g;
// The asphalt is a dark grey (about 0.23 lit, darker under the start screen's dimming).
const isGrey = ([r, g, b]) => Math.max(r, g, b) - Math.min(r, g, b) < 18 && r > 35 && r < 200;

function checksFor(scenes) {
  // A returning player at a level scene: the start-up scene loads it directly (no splash).
  const level = Math.min(5, scenes - 1);
  return {
    query: { trace: '-', watch: 'Steering', level: String(level) },
    ready: (l) => l.loaded === level,
    settleSeconds: 1.0,  // the overlay scene comes in additively after the level
    colours: [
      { name: 'the grey road', test: isGrey, atLeast: 0.05 },
      { name: "the car's red", test: isRed, atLeast: 0.002 },
    ],
    tap: { at: [0.5, 0.4], event: 'GameManager.OnLevelStart' },
    // After that tap the engine note plays: the mix's loudest sample in a block is above this.
    sound: { peakAtLeast: 0.01 },
    // Dragging steers: the steering object's local position moves sideways.
    drag: {
      from: [0.5, 0.3], to: [0.8, 0.3], seconds: 0.6,
      expect: (s) => {
        const w = s.lines.filter((l) => isWatchOf(l, 'Steering'));
        const before = s.before.filter((l) => isWatchOf(l, 'Steering')).pop() || w[0];
        return before && w.some((l) => Math.abs(l.lpos[0] - before.lpos[0]) > 0.05);
      },
      says: 'the Steering object moves sideways (watch lpos x changes by more than 0.05)',
    },
    persist: {
      key: 'LastPlayedSceneIndex',
      // A new launch without --level: the saved progress decides the scene.
      reloadQuery: { trace: '-' },
      // Build index 0 is the start-up scene, loaded at every launch: it proves nothing.
      expect: (lines, saved) => saved > 0 && lines.some((l) => l.load === saved && l.mode === 'single'),
      says: (saved) => `the saved level scene ${saved} is loaded at launch`,
    },
  };
}

// Links that cannot start a run: the page says why instead of loading for ever.
const BAD_LINKS = [
  { query: { level: 'abc' }, shows: (t) => t.startsWith('tunerun: --level:') },
  { query: { content: '/no-such-folder' }, shows: (t) => t.startsWith('tunerun: ') && t.includes('build.json') },
];

// ---------------------------------------------------------------------------------------------

// What a phone downloads: every file of the bundle together, as sent and gzipped.
const BUDGET = { raw: 3e6, gz: 1e6 };

const LOAD_TIMEOUT_MS = 30000;
const EVENT_TIMEOUT_MS = 8000;
const PHONE = { width: 390, height: 844, deviceScaleFactor: 2 };  // canvas 780x1688
const SMALL = { width: 360, height: 640 };                        // canvas 720x1280

function countEvents(lines, name) { return lines.filter((l) => l.ev === name).length; }
function isWatchOf(l, name) {
  return typeof l.watch === 'string' && (l.watch === name || l.watch.endsWith('/' + name)) && Array.isArray(l.lpos);
}
function queryString(q) { return '?' + new URLSearchParams(q).toString(); }
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      const p = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (p) return p;
    } catch { /* not on PATH */ }
  }
  return '/usr/bin/chromium';
}

function sceneCount() {
  try {
    return JSON.parse(fs.readFileSync(BUILD_LIST, 'utf8')).length;
  } catch (e) {
    throw new Error(`${BUILD_LIST}: cannot read the build list: ${e.message}`);
  }
}

// What a phone downloads (and the service worker keeps).
const BUNDLE_FILES = ['tunerun.wasm', 'tunerun.js', 'tunerun.data', 'index.html', 'sw.js', 'manifest.webmanifest',
  'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png'];

// A PNG's size from its header.
function pngSize(file) {
  const b = fs.readFileSync(file);
  if (b.length < 24 || b.toString('latin1', 1, 4) !== 'PNG') return null;
  return `${b.readUInt32BE(16)}x${b.readUInt32BE(20)}`;
}

function median(v) {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : undefined;
}

function bundleSizes() {
  const rows = [];
  for (const f of BUNDLE_FILES) {
    const file = path.join(BUNDLE, f);
    if (!fs.existsSync(file)) throw new Error(`${file} is missing: run scripts/web-build first`);
    const data = fs.readFileSync(file);
    rows.push({ f, raw: data.length, gz: zlib.gzipSync(data, { level: 9 }).length });
  }
  return rows;
}

// Results: every check is recorded with its outcome, so one run shows all that fails.
const results = [];
function check(name, ok, detail = '') {
  results.push({ name, ok: !!ok, detail });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return !!ok;
}

// One page load: its trace lines and its problems.
class Session {
  constructor() { this.lines = []; this.errors = []; }
}

async function main() {
  const scenes = sceneCount();
  const table = checksFor(scenes);
  console.log(`web test: content with ${scenes} scene(s)`);

  const sizes = bundleSizes();
  const server = await serve(BUNDLE, 0, { '/floor.html': FLOOR_PAGE });
  const executablePath = findChromium();
  // Chromium's phone rule, also headless: no sound before a user gesture.
  const args = ['--autoplay-policy=user-gesture-required', '--disable-gpu', '--enable-unsafe-swiftshader',
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await chromium.launch({ executablePath, headless: true, args });
  } catch (e) {
    await server.close();
    console.error(`web test: cannot start Chromium (${executablePath}): ${e.message.split('\n')[0]}`);
    process.exit(2);
  }

  const measures = {};
  try {
    const context = await browser.newContext({
      viewport: { width: PHONE.width, height: PHONE.height }, deviceScaleFactor: PHONE.deviceScaleFactor,
      hasTouch: true, isMobile: true,
    });
    // When each scene was loaded, by the page's clock: the trace's "loaded" lines as the page
    // prints them (the first frame must come before the level's).
    await context.addInitScript(() => {
      window.tunerunLoadedAt = {};
      const log = console.log;
      console.log = function (...a) {
        const m = typeof a[0] === 'string' && /"loaded":(\d+)/.exec(a[0]);
        if (m && !(m[1] in window.tunerunLoadedAt)) window.tunerunLoadedAt[m[1]] = performance.now();
        return log.apply(this, a);
      };
    });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    let session = new Session();
    page.on('console', (m) => {
      const text = m.text();
      if (m.type() === 'log' && text.startsWith('{')) {
        try {
          const l = JSON.parse(text);
          if ('f' in l) {
            session.lines.push(l);
            if (l.log === 'error') session.errors.push(`game error: ${l.msg}`);
            return;
          }
        } catch { /* not a trace line */ }
      }
      if (m.type() === 'error') session.errors.push(`console: ${text}`);
      if (process.env.TUNERUN_WEB_VERBOSE) console.log(`  [${m.type()}] ${text}`);
    });
    page.on('pageerror', (e) => session.errors.push(`page error: ${e.message}`));

    const waitFor = async (what, pred, timeout = EVENT_TIMEOUT_MS) => {
      const end = Date.now() + timeout;
      for (;;) {
        const hit = pred();
        if (hit) return hit;
        if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
        await sleep(25);
      }
    };
    // Screen fractions (bottom-left origin) to CSS pixels of the page (top-left origin).
    const toPage = ([x, y], vp) => ({ x: x * vp.width, y: (1 - y) * vp.height });

    // Loads the page with the query and waits until the game is ready and has drawn.
    const open = async (query) => {
      session = new Session();
      await page.goto(server.url + queryString(query));
      await waitFor('the first drawn frame', () => session.errors.length > 0 ||
        session.lines.some(table.ready), LOAD_TIMEOUT_MS);
      await page.waitForFunction(() => window.tunerunFirstFrame !== undefined, null, { timeout: LOAD_TIMEOUT_MS });
      if (table.settleSeconds) await sleep(table.settleSeconds * 1000);
      return page.evaluate(() => ({ launch: window.tunerunLaunchFrame, started: window.tunerunStarted,
        firstFrame: window.tunerunFirstFrame, loadedAt: window.tunerunLoadedAt, version: window.tunerunVersion,
        w: document.getElementById('canvas').width, h: document.getElementById('canvas').height }));
    };

    const tap = async (step) => {
      const before = session.lines.length;
      const p = toPage(step.at, PHONE);
      await page.touchscreen.tap(p.x, p.y);
      const ok = await waitFor(step.event, () => session.lines.slice(before).some((l) => l.ev === step.event))
        .then(() => true, () => false);
      await sleep(300);  // time for a wrongly doubled tap to show up too
      return { ok, lines: session.lines.slice(before) };
    };

    // --- First launch -----------------------------------------------------------------------
    const first = await open(table.query);
    measures.started = first.started;
    measures.firstFrame = first.firstFrame;
    check('the game starts and draws', first.firstFrame > 0,
      `first frame ${first.firstFrame.toFixed(0)} ms after navigation`);
    const wantW = PHONE.width * PHONE.deviceScaleFactor, wantH = PHONE.height * PHONE.deviceScaleFactor;
    check('the canvas has the phone screen\'s pixels', first.w === wantW && first.h === wantH,
      `${first.w}x${first.h}, want ${wantW}x${wantH}`);
    // The order of start-up, not its times: the launch screen before the code ran, the game's
    // first frame before the level it goes on to.
    const levelAt = first.loadedAt?.[String(table.query.level)];
    check('the page draws the launch screen before the game\'s code runs', first.launch > 0 && first.launch < first.started,
      `launch screen at ${first.launch?.toFixed(0)} ms, run set up at ${first.started?.toFixed(0)} ms`);
    check('the game\'s first frame is drawn before the level loads', levelAt !== undefined && first.firstFrame < levelAt,
      `first frame at ${first.firstFrame.toFixed(0)} ms, level scene ${table.query.level} loaded at ${levelAt?.toFixed(0)} ms`);

    // Canvas pixels: the WebGL canvas keeps its drawing buffer, so a 2D copy reads the frame.
    const fractions = await page.evaluate((tests) => {
      const src = document.getElementById('canvas');
      const c = document.createElement('canvas');
      c.width = src.width; c.height = src.height;
      const g = c.getContext('2d');
      g.drawImage(src, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const fns = tests.map((t) => new Function('p', `return (${t})(p);`));
      const hits = tests.map(() => 0);
      let n = 0;
      for (let i = 0; i < px.length; i += 4 * 3) {  // every third pixel is plenty
        const p = [px[i], px[i + 1], px[i + 2]];
        fns.forEach((f, k) => { if (f(p)) hits[k]++; });
        n++;
      }
      return hits.map((h) => h / n);
    }, table.colours.map((c) => c.test.toString()));
    table.colours.forEach((c, k) => check(`the canvas shows ${c.name}`, fractions[k] >= c.atLeast,
      `${(100 * fractions[k]).toFixed(2)}% of the pixels, want at least ${(100 * c.atLeast).toFixed(2)}%`));
    if (process.env.TUNERUN_WEB_SCREENSHOT) await page.screenshot({ path: process.env.TUNERUN_WEB_SCREENSHOT });

    // Sound: held back until the first tap, then running and playing.
    const audioState = () => page.evaluate(() => {
      const a = window.Module && Module.tunerunAudio;
      return a ? { state: a.context.state, blocks: a.blocks, peak: a.peak } : null;
    });
    const audioBefore = await audioState();
    check('the sound waits for the first tap', audioBefore && audioBefore.state === 'suspended' && audioBefore.blocks === 0,
      audioBefore ? `AudioContext ${audioBefore.state}, ${audioBefore.blocks} block(s) played` : 'no Module.tunerunAudio');

    // A tap reaches the game once.
    const t = await tap(table.tap);
    check(`a tap raises ${table.tap.event}`, t.ok);
    const n = countEvents(t.lines, table.tap.event);
    check(`one tap raises it once`, n === 1, `${n} time(s)`);
    let audioAfter = await audioState();
    for (const end = Date.now() + EVENT_TIMEOUT_MS; audioAfter && Date.now() < end; audioAfter = await audioState()) {
      if (audioAfter.state === 'running' && audioAfter.blocks > 2 && audioAfter.peak >= table.sound.peakAtLeast) break;
      await sleep(50);
    }
    check('after the tap the sound runs and plays the mix',
      audioAfter && audioAfter.state === 'running' && audioAfter.peak >= table.sound.peakAtLeast,
      audioAfter ? `AudioContext ${audioAfter.state}, ${audioAfter.blocks} block(s), last block's peak ` +
        `${audioAfter.peak.toFixed(3)} (want at least ${table.sound.peakAtLeast})` : 'no Module.tunerunAudio');

    // A real touch drag: down, a move every 16 ms, up.
    const d = table.drag;
    const before = session.lines.slice();
    const mark = session.lines.length;
    const a = toPage(d.from, PHONE), b = toPage(d.to, PHONE);
    const steps = Math.max(2, Math.round(d.seconds / 0.016));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: a.x, y: a.y, id: 0 }] });
    for (let i = 1; i <= steps; i++) {
      await sleep(16);
      const x = a.x + (b.x - a.x) * i / steps, y = a.y + (b.y - a.y) * i / steps;
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 0 }] });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await sleep(500);
    check('a touch drag reaches the game', d.expect({ lines: session.lines.slice(mark), before }), d.says);

    // The saved value is in IndexedDB (IDBFS keeps /data there, one record per file).
    const p = table.persist;
    const readSaved = () => page.evaluate((key) => new Promise((resolve) => {
      const req = indexedDB.open('/data');
      req.onerror = () => resolve({ error: 'cannot open the IndexedDB database /data' });
      req.onsuccess = () => {
        const db = req.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) { resolve({ error: 'no FILE_DATA store' }); return; }
        const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/settings.json');
        get.onsuccess = () => {
          if (!get.result) { resolve({ error: 'no /data/settings.json record' }); return; }
          try {
            const values = JSON.parse(new TextDecoder().decode(get.result.contents));
            resolve({ value: values[key] });
          } catch (e) { resolve({ error: 'settings.json in IndexedDB does not parse: ' + e.message }); }
        };
        get.onerror = () => resolve({ error: 'cannot read /data/settings.json' });
      };
    }), p.key);
    const lastSet = [...session.lines].reverse().find((l) => l.set === p.key);
    let stored = { error: `${p.key} was never written` };
    if (lastSet) {
      // The page saves to IndexedDB after the frame that wrote; that takes a moment.
      const end = Date.now() + EVENT_TIMEOUT_MS;
      do {
        stored = await readSaved();
        if (stored.value === lastSet.value) break;
        await sleep(50);
      } while (Date.now() < end);
    }
    check(`${p.key} reaches the browser's storage`, lastSet && stored.value === lastSet.value,
      stored.error || `IndexedDB holds ${stored.value}, the game last wrote ${lastSet?.value}`);
    const errorsBefore = session.errors;

    // --- Reload: the saved value comes back -------------------------------------------------
    const second = await open(p.reloadQuery);
    measures.reloadFirstFrame = second.firstFrame;
    const saved = stored.value ?? 0;
    check(`after a reload ${p.key} is kept`, p.expect(session.lines, saved), p.says(saved));

    // --- Resize and frame rate --------------------------------------------------------------
    // Frames the browser shows (requestAnimationFrame), and the time the game's own frame
    // takes in the page (emscripten's main loop calls Module.preMainLoop/postMainLoop around it).
    const countFrames = (ms) => page.evaluate((ms) => new Promise((resolve) => {
      let n = 0, busy = 0, steps = 0, t0 = 0;
      Module.preMainLoop = () => { t0 = performance.now(); };
      Module.postMainLoop = () => { busy += performance.now() - t0; steps++; };
      const start = performance.now();
      const tick = (now) => {
        if (now - start >= ms) {
          delete Module.preMainLoop;
          delete Module.postMainLoop;
          resolve({ frames: n, ms: now - start, stepMs: steps ? busy / steps : undefined });
          return;
        }
        n++;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    }), ms);
    await sleep(500);
    const phoneRate = await countFrames(3000);
    measures.fpsPhone = phoneRate.frames * 1000 / phoneRate.ms;
    measures.stepPhone = phoneRate.stepMs;
    await page.setViewportSize(SMALL);
    await sleep(500);
    const small = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    const sw = SMALL.width * PHONE.deviceScaleFactor, sh = SMALL.height * PHONE.deviceScaleFactor;
    check('the canvas follows a resize', small[0] === sw && small[1] === sh, `${small[0]}x${small[1]}, want ${sw}x${sh}`);
    const rate = await countFrames(3000);
    measures.fps = rate.frames * 1000 / rate.ms;
    measures.step = rate.stepMs;

    const problems = [...errorsBefore, ...session.errors];
    check('no page errors, console errors or game errors', problems.length === 0, problems.slice(0, 5).join(' | '));

    // --- Installable: the manifest as Chromium reads it, and the worker with the bundle -------
    const manifest = JSON.parse(fs.readFileSync(path.join(BUNDLE, 'manifest.webmanifest'), 'utf8'));
    const read = await cdp.send('Page.getAppManifest').catch((e) => ({ errors: [{ message: e.message }] }));
    const icons = (manifest.icons || []).map((i) => ({ ...i, actual: pngSize(path.join(BUNDLE, i.src)) }));
    const fields = [
      ['name', typeof manifest.name === 'string' && manifest.name.length > 0],
      ['short_name', typeof manifest.short_name === 'string' && manifest.short_name.length > 0 && manifest.short_name.length <= 12],
      ['display standalone', manifest.display === 'standalone'],
      ['orientation portrait', manifest.orientation === 'portrait'],
      ['theme_color', /^#[0-9a-f]{6}$/i.test(manifest.theme_color || '')],
      ['background_color', /^#[0-9a-f]{6}$/i.test(manifest.background_color || '')],
      ['icons of 192 and 512 pixels', ['192x192', '512x512'].every((z) => icons.some((i) => i.sizes === z && i.actual === z))],
      ['a maskable icon', icons.some((i) => (i.purpose || '').includes('maskable') && i.actual === i.sizes)],
      ['every icon a PNG of its stated size', icons.length > 0 && icons.every((i) => i.type === 'image/png' && i.actual === i.sizes)],
    ];
    const missing = fields.filter(([, ok]) => !ok).map(([n]) => n);
    check('the page links a web app manifest that Chromium reads without errors',
      read.url && read.url.endsWith('manifest.webmanifest') && (read.errors || []).length === 0,
      read.url ? (read.errors || []).map((e) => e.message).join('; ') || read.url : 'no manifest link');
    check('the manifest names the app, its portrait standalone screen, its colours and its icons', missing.length === 0,
      missing.length ? `wrong or missing: ${missing.join(', ')}` : `"${manifest.name}" / "${manifest.short_name}", ` +
        `${manifest.display}, ${manifest.orientation}, ${icons.map((i) => `${i.actual} ${i.purpose}`).join(', ')}`);
    const worker = await page.evaluate(async (version) => {
      const reg = await Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(() => r(null), 15000))]);
      if (!reg) return { error: 'no service worker became ready' };
      for (let i = 0; i < 150 && !navigator.serviceWorker.controller; i++) await new Promise((r) => setTimeout(r, 100));
      const keys = (await caches.keys()).filter((k) => k.startsWith('tunerun-'));
      const cache = await caches.open('tunerun-' + version);
      const cached = (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1) + new URL(r.url).search);
      return { state: reg.active && reg.active.state, controlled: !!navigator.serviceWorker.controller, keys, cached };
    }, second.version);
    const wanted = ['', `tunerun.js?v=${second.version}`, `tunerun.wasm?v=${second.version}`, `tunerun.data?v=${second.version}`,
      'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png'];
    const uncached = worker.cached ? wanted.filter((f) => !worker.cached.includes(f)) : wanted;
    check('the service worker is activated, controls the page and caches the bundle under its version',
      worker.state === 'activated' && worker.controlled && worker.keys.length === 1 &&
        worker.keys[0] === 'tunerun-' + second.version && uncached.length === 0,
      worker.error || `${worker.state}, ${worker.controlled ? '' : 'not '}controlling; caches ${worker.keys.join(', ')}` +
        (uncached.length ? `; not cached: ${uncached.map((f) => f || '(the page)').join(', ')}` : ''));
    // Chromium's own verdict, less what a test browser's throwaway profile is ("in-incognito").
    const installable = await cdp.send('Page.getInstallabilityErrors').catch(() => null);
    if (installable) {
      const why = (installable.installabilityErrors || []).map((e) => e.errorId).filter((id) => id !== 'in-incognito');
      check('Chromium finds nothing that keeps the app from being installed', why.length === 0,
        why.join(', ') || 'no installability errors but the test profile\'s own');
    }

    // --- Offline: a second visit with the network off plays from the saved level --------------
    await context.setOffline(true);
    const offline = await open(p.reloadQuery).catch((e) => ({ error: e.message }));
    const offlineLines = session.lines;
    check('offline, a reload draws the game', !offline.error && offline.firstFrame > 0,
      offline.error || `first frame ${offline.firstFrame.toFixed(0)} ms after navigation`);
    check(`offline, ${p.says(saved)}`, p.expect(offlineLines, saved));
    const offlineTap = await tap(table.tap);
    check(`offline, a tap on the start screen raises ${table.tap.event}`, offlineTap.ok);
    const offlineProblems = session.errors.filter((e) => !/ERR_INTERNET_DISCONNECTED|net::/.test(e));
    check('offline, no page errors or game errors', offlineProblems.length === 0, offlineProblems.slice(0, 3).join(' | '));
    await context.setOffline(false);

    for (const bad of BAD_LINKS) {
      const q = queryString(bad.query);
      await page.goto(server.url + q);
      const shown = await page.waitForFunction(() => window.tunerunError, null, { timeout: LOAD_TIMEOUT_MS })
        .then(() => page.evaluate(() => document.getElementById('status').textContent), () => '(nothing)');
      check(`the page says why ${q} cannot start`, bad.shows(shown), shown);
    }
    await context.close();

    // A phone that reports three device pixels to each page pixel still gets a drawing buffer of
    // two per page pixel: the third would cost the software renderer its frame rate.
    const dense = await browser.newContext({
      viewport: { width: SMALL.width, height: SMALL.height }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
    });
    const densePage = await dense.newPage();
    await densePage.goto(server.url + queryString(table.query));
    await densePage.waitForFunction(() => window.tunerunFirstFrame !== undefined, null, { timeout: LOAD_TIMEOUT_MS });
    const denseSize = await densePage.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    const dw = SMALL.width * 2, dh = SMALL.height * 2;
    check('the drawing buffer stops at twice the page\'s pixels', denseSize[0] === dw && denseSize[1] === dh,
      `${denseSize[0]}x${denseSize[1]} at a pixel ratio of 3, want ${dw}x${dh}`);
    await dense.close();

    // --- An update: a new bundle on the server replaces the old one at the next visit --------
    await checkUpdate(browser);

    // --- Start-up against the floor: a bare WebGL2 page on the same canvas ------------------
    measures.startup = await measureStartup(browser, server);
  } catch (e) {
    check('the browser test ran to the end', false, e.message);
  } finally {
    await browser.close();
    await server.close();
  }

  // --- Measurements -------------------------------------------------------------------------
  console.log('\nweb bundle (raw / gzipped):');
  let raw = 0, gz = 0;
  for (const r of sizes) {
    raw += r.raw; gz += r.gz;
    console.log(`  ${r.f.padEnd(28)} ${String(r.raw).padStart(9)} B  ${String(r.gz).padStart(9)} B`);
  }
  console.log(`  ${'all'.padEnd(28)} ${String(raw).padStart(9)} B  ${String(gz).padStart(9)} B`);
  // A size, not a timing: the same build gives the same bytes, so the budget is a check.
  check('the bundle is within its budget', raw <= BUDGET.raw && gz <= BUDGET.gz,
    `${(raw / 1e6).toFixed(2)} MB raw, ${(gz / 1e6).toFixed(2)} MB gzipped; at most ${BUDGET.raw / 1e6} MB and ` +
    `${BUDGET.gz / 1e6} MB`);
  const ms = (v) => (v === undefined ? '-' : `${v.toFixed(0)} ms`);
  const fps = (v) => (v === undefined ? '-' : `${v.toFixed(1)} frames/s`);
  console.log(`time from navigation: run set up ${ms(measures.started)}, first frame drawn ${ms(measures.firstFrame)}` +
    ` (after a reload: ${ms(measures.reloadFirstFrame)})`);
  const st = measures.startup;
  if (st) {
    const row = (name, v) => `  ${name.padEnd(44)} ${v.length ? `${Math.min(...v).toFixed(0).padStart(4)} ` +
      `${median(v).toFixed(0).padStart(4)} ${Math.max(...v).toFixed(0).padStart(4)} ms` : '-'}`;
    console.log(`start-up in fresh browser contexts, ${st.floor.length} rounds alternating (min median max, from navigation):`);
    console.log(row('bare WebGL2 page, first frame (the floor)', st.floor));
    console.log(row("the game's launch screen on the canvas", st.launch));
    console.log(row("the game's own first frame (launch screen)", st.first));
    const ratio = (v) => (v.length && st.floor.length ? (median(v) / median(st.floor)).toFixed(2) : '-');
    console.log(`  over the floor: launch screen ${ratio(st.launch)}, the game's own first frame ${ratio(st.first)}` +
      ' (goal: at most 1.5)');
  }
  const step = (v) => (v === undefined ? '-' : `${v.toFixed(1)} ms`);
  console.log(`frame rate (headless Chromium, software WebGL): ${fps(measures.fpsPhone)} at 780x1688, ` +
    `${fps(measures.fps)} at 720x1280`);
  console.log(`the game's frame in the page (update and GL calls): ${step(measures.stepPhone)} at 780x1688, ` +
    `${step(measures.step)} at 720x1280`);

  const failed = results.filter((r) => !r.ok);
  console.log(failed.length ? `\nweb test: FAILED ${failed.length} of ${results.length} checks`
    : `\nweb test: all ${results.length} checks passed`);
  process.exit(failed.length ? 1 : 0);
}

// A visit, then a new bundle on the server (its version changed, as a rebuild changes it), then the
// next visit: it plays the new bundle, the new worker takes over and the old version's cache goes,
// and with the network off the new version plays. On a copy of the bundle, served on a port (an
// origin, a worker) of its own.
async function checkUpdate(browser) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'tunerun-web-update-'));
  const server = await (async () => {
    for (const f of BUNDLE_FILES) {
      fs.mkdirSync(path.dirname(path.join(copy, f)), { recursive: true });
      fs.copyFileSync(path.join(BUNDLE, f), path.join(copy, f));
    }
    return serve(copy);
  })();
  const context = await browser.newContext({ viewport: { width: SMALL.width, height: SMALL.height }, hasTouch: true, isMobile: true });
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const visit = async () => {
      await page.goto(server.url);
      await page.waitForFunction(() => window.tunerunFirstFrame !== undefined, null, { timeout: LOAD_TIMEOUT_MS });
      return page.evaluate(() => window.tunerunVersion);
    };
    const cachesNow = () => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('tunerun-')));
    const waitForCaches = async (want) => {
      let keys = [];
      for (const end = Date.now() + 15000; Date.now() < end; await sleep(100)) {
        keys = await cachesNow();
        if (keys.length === 1 && keys[0] === want) break;
      }
      return keys;
    };
    const v1 = await visit();
    const before = await waitForCaches('tunerun-' + v1);
    // The new bundle: every place the old version is written, as the build writes it.
    const v2 = [...v1].reverse().join('') === v1 ? v1 + 'x' : [...v1].reverse().join('');
    for (const f of ['index.html', 'sw.js']) {
      const file = path.join(copy, f);
      fs.writeFileSync(file, fs.readFileSync(file, 'utf8').split(v1).join(v2));
    }
    const next = await visit();
    const after = await waitForCaches('tunerun-' + v2);
    check('after a new bundle, the next visit plays it and its worker replaces the old cache',
      before[0] === 'tunerun-' + v1 && next === v2 && after.length === 1 && after[0] === 'tunerun-' + v2,
      `version ${v1} (caches ${before.join(', ')}), then ${next} (caches ${after.join(', ')})`);
    await context.setOffline(true);
    const offline = await visit().catch((e) => e.message);
    await context.setOffline(false);
    check('offline after the update, the new version plays', offline === v2, `version ${offline}`);
    check('the update raised no page errors', errors.length === 0, errors.slice(0, 3).join(' | '));
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

// The first frames after navigation, in fresh browser contexts (a first visit: nothing cached, no
// worker, no saved progress), alternating the bare page and the game round by round.
async function measureStartup(browser, server) {
  const out = { floor: [], launch: [], first: [] };
  for (let r = 0; r < STARTUP_ROUNDS; r++) {
    for (const kind of r % 2 ? ['game', 'floor'] : ['floor', 'game']) {
      const context = await browser.newContext({
        viewport: { width: PHONE.width, height: PHONE.height }, deviceScaleFactor: PHONE.deviceScaleFactor,
        hasTouch: true, isMobile: true,
      });
      const page = await context.newPage();
      await page.goto(server.url + (kind === 'floor' ? 'floor.html' : ''));
      const got = await page.waitForFunction((k) => (k === 'floor' ? window.floorFirstFrame : window.tunerunFirstFrame) !== undefined,
        kind, { timeout: LOAD_TIMEOUT_MS })
        .then(() => page.evaluate(() => ({ floor: window.floorFirstFrame, launch: window.tunerunLaunchFrame,
          first: window.tunerunFirstFrame, w: document.getElementById('canvas').width })), () => null);
      await context.close();
      if (!got) continue;
      if (kind === 'floor') out.floor.push(got.floor);
      else {
        if (got.launch !== undefined) out.launch.push(got.launch);
        out.first.push(got.first);
      }
    }
  }
  return out;
}

main().catch((e) => {
  console.error(`web test: ${e.stack || e}`);
  process.exit(2);
});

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
//     then runs and plays the game's mix (samples above silence), in stereo: once the car is
//     steered to one side its engine note comes from that side (left and right differ);
//   - the settings store reaches IndexedDB, and a reload reads it back;
//   - a link that cannot start a run (bad option, missing content) says why on the page.
//   - the bundle (every file a phone downloads) is within its budget of 3 MB raw, 1 MB gzipped.
// It prints the bundle sizes, the time to the first drawn frame and the frame rate.
//
// What is checked comes from one table (checksFor below), on the game's content, which is what
// the bundle packs.
//
// Run: node tests/web/web_test.mjs (after npm ci in tests/web and scripts/web-build);
// scripts/test runs it. Chromium: $CHROMIUM, else chromium on PATH, else /usr/bin/chromium.
// Exits 1 when a check fails, 2 when it cannot run at all.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.resolve(HERE, '../..');
const BUNDLE = process.env.TUNERUN_WEB_DIR || path.join(ROOT, 'build/web');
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

// Stereo: after the drag has steered the car to the right, the left and right channels of the
// mix have differed by at least this much in some sample.
const STEREO_APART_AT_LEAST = 0.002;

// Reads how far apart the page's two channels have been (Module.tunerunAudio.stereo, the largest
// difference of a left and a right sample the audio handler has seen) and checks it.
async function checkStereo(page) {
  let apart = 0;
  for (const end = Date.now() + EVENT_TIMEOUT_MS; Date.now() < end;) {
    apart = await page.evaluate(() => (window.Module && Module.tunerunAudio ? Module.tunerunAudio.stereo || 0 : 0));
    if (apart >= STEREO_APART_AT_LEAST) break;
    await sleep(50);
  }
  check('the mix is stereo: the steered car is heard from its side', apart >= STEREO_APART_AT_LEAST,
    `left and right differ by up to ${apart.toFixed(4)} (want at least ${STEREO_APART_AT_LEAST})`);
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

function bundleSizes() {
  const rows = [];
  for (const f of ['tunerun.wasm', 'tunerun.js', 'tunerun.data', 'index.html']) {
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
  const server = await serve(BUNDLE);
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
      return page.evaluate(() => ({ started: window.tunerunStarted, firstFrame: window.tunerunFirstFrame,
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
    await checkStereo(page);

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
    console.log(`  ${r.f.padEnd(13)} ${String(r.raw).padStart(9)} B  ${String(r.gz).padStart(9)} B`);
  }
  console.log(`  ${'all'.padEnd(13)} ${String(raw).padStart(9)} B  ${String(gz).padStart(9)} B`);
  // A size, not a timing: the same build gives the same bytes, so the budget is a check.
  check('the bundle is within its budget', raw <= BUDGET.raw && gz <= BUDGET.gz,
    `${(raw / 1e6).toFixed(2)} MB raw, ${(gz / 1e6).toFixed(2)} MB gzipped; at most ${BUDGET.raw / 1e6} MB and ` +
    `${BUDGET.gz / 1e6} MB`);
  const ms = (v) => (v === undefined ? '-' : `${v.toFixed(0)} ms`);
  const fps = (v) => (v === undefined ? '-' : `${v.toFixed(1)} frames/s`);
  console.log(`time from navigation: run set up ${ms(measures.started)}, first frame drawn ${ms(measures.firstFrame)}` +
    ` (after a reload: ${ms(measures.reloadFirstFrame)})`);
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

main().catch((e) => {
  console.error(`web test: ${e.stack || e}`);
  process.exit(2);
});

// The game's page in headless Chromium, played as content/demo/session.script plays the desktop
// build: the first run's loading screen with the consent form, the home screen, the play screen;
// items dragged onto podiums with real pointer events are equipped, the mix they make is audible
// and restarts on its cycle grid, and after a reload the consent answer kept in IndexedDB spares
// the player the form. Run by scripts/web --test; exits 77 (skipped) only when there is no browser
// or no playwright-core to drive it.
//   TONKLE_WEB_PAGE    the page's folder (build/web/apps/tonkle/web)
//   TONKLE_WEB_SERVE   the web-serve program (build/release/tools/web-serve/web-serve)
//   TONKLE_WEB_OUTPUT  where the screenshots go (build/web/test-output)
//   TONKLE_CHROMIUM    the browser, when it is not chromium on PATH
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { GAME_HEIGHT, SKIP, WebPage, decodePng, findChromium, loadPlaywright } from './harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const folder = process.env.TONKLE_WEB_PAGE ?? join(root, 'build/web/apps/tonkle/web');
const server = process.env.TONKLE_WEB_SERVE ?? join(root, 'build/release/tools/web-serve/web-serve');
const output = process.env.TONKLE_WEB_OUTPUT ?? join(root, 'build/web/test-output');

const chromium = findChromium();
if (!chromium || !(await loadPlaywright())) {
  console.log(
    !chromium
      ? 'game.test: skipped: no chromium on PATH or in TONKLE_CHROMIUM (scripts/web-deps installs it)'
      : 'game.test: skipped: playwright-core is not installed (scripts/web-deps runs npm ci in tests/web)',
  );
  process.exit(SKIP);
}

// Points of the game's 1080x1920 screen (origin bottom-left, as in the headless scripts) where the
// session's objects stand with the banner at the bottom: @ConsentForm/Consent, the
// first two items of the first mode's tray (drums that no ad locks) and the podiums @Slot_0 and
// @Slot_1.
const kConsent = [332, 680];
const kItems = [[120, 800], [286, 800]];
const kSlots = [[90, 1260], [270, 1260]];
// A strip of the consent form's panel left of its text: the panel's light grey, which neither the
// loading screen nor the home screen shows there.
const kConsentPanel = { x: 104, y: 1040, width: 36, height: 500 };
const kPanelGrey = [245, 245, 247];
// Two bars at 120 BPM: the first equipped item leads the cycle (tests/apps/demo_session_test).
const kCycleSeconds = 4;

// The pixels of a rectangle of the game's screen (centre x, y) in a screenshot, as [r, g, b].
async function pixelsOf(page, png, { x, y, width, height }) {
  const image = decodePng(png);
  const box = await page.screenBox();
  const left = Math.round(box.left + (x - width / 2) * box.scale);
  const top = Math.round(box.top + (GAME_HEIGHT - y - height / 2) * box.scale);
  const pixels = [];
  for (let py = top; py < top + height * box.scale; ++py)
    for (let px = left; px < left + width * box.scale; ++px) {
      const i = (py * image.width + px) * 4;
      pixels.push([image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]]);
    }
  return pixels;
}

// Whether the consent form is on screen: nearly all of the strip in the panel's grey.
async function consentShown(page, png) {
  const pixels = await pixelsOf(page, png, kConsentPanel);
  const grey = pixels.filter((p) => p.every((v, c) => Math.abs(v - kPanelGrey[c]) <= 6)).length;
  return grey / pixels.length > 0.9;
}

// The PLAY button's green: the part of a strip down the middle of the home screen that is in it,
// and the strip's green centre in game coordinates (the button sits higher once a banner shows).
const kPlayStrip = { x: 540, y: 600, width: 160, height: 400 };
async function playButton(page, png) {
  const pixels = await pixelsOf(page, png, kPlayStrip);
  const side = Math.round(kPlayStrip.width * (await page.screenBox()).scale);
  let green = 0, rows = 0;
  pixels.forEach(([r, g, b], i) => {
    if (g > 150 && g > r + 50 && g > b + 50) {
      ++green;
      rows += Math.floor(i / side);
    }
  });
  if (green === 0) return { share: 0 };
  const scale = (await page.screenBox()).scale;
  const centre = kPlayStrip.y + kPlayStrip.height / 2 - rows / green / scale;
  return { share: green / pixels.length, at: [kPlayStrip.x, Math.round(centre)] };
}
async function homeShown(page, png) {
  return !(await consentShown(page, png)) && (await playButton(page, png)).share > 0.15;
}

// The simulated banner's dark band along the bottom of the screen; the play screen's tray and
// podiums move up when it shows, and the positions above are those with it.
const kBannerBand = { x: 700, y: 40, width: 200, height: 40 };
async function bannerShown(page, png) {
  const pixels = await pixelsOf(page, png, kBannerBand);
  return pixels.filter((p) => p.every((v) => v < 90)).length / pixels.length > 0.6;
}

// A full-screen simulated ad (the app-open ad a later start shows): its dark page across the middle
// of the screen, and its Close button at the top right.
const kAdPage = { x: 540, y: 1300, width: 600, height: 200 };
const kAdClose = [976, 1818];
async function adShown(page, png) {
  const pixels = await pixelsOf(page, png, kAdPage);
  return pixels.filter((p) => p.every((v) => v < 50)).length / pixels.length > 0.95;
}

// The mean per-channel difference between a rectangle of the game's screen in one screenshot and
// a rectangle of the same size in another (the same one by default).
async function change(page, before, after, rect, otherRect = rect) {
  const a = decodePng(before), b = decodePng(after);
  const box = await page.screenBox();
  const corner = ({ x, y, width, height }) => [
    Math.round(box.left + (x - width / 2) * box.scale),
    Math.round(box.top + (GAME_HEIGHT - y - height / 2) * box.scale),
  ];
  const [ax, ay] = corner(rect), [bx, by] = corner(otherRect);
  const w = Math.round(rect.width * box.scale), h = Math.round(rect.height * box.scale);
  let sum = 0;
  for (let dy = 0; dy < h; ++dy)
    for (let dx = 0; dx < w; ++dx)
      for (let c = 0; c < 3; ++c)
        sum += Math.abs(a.rgba[((ay + dy) * a.width + ax + dx) * 4 + c] - b.rgba[((by + dy) * b.width + bx + dx) * 4 + c]);
  return sum / (w * h * 3);
}

// Takes screenshots until `check(png)` holds, for up to `seconds`; the last one is written as
// `name`. The page's pace depends on the machine, so each step waits for what it needs to see.
async function waitForScreen(page, name, check, seconds = 30) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const png = await page.screenshot();
    if (await check(png)) return page.screenshot(name);
    if (Date.now() > deadline) {
      await page.screenshot(name);
      return null;
    }
    await page.page.waitForTimeout(250);
  }
}

function mono(audio) {
  const [left, right = left] = audio.channels;
  const samples = new Float32Array(left.length);
  for (let i = 0; i < left.length; ++i) samples[i] = 0.5 * (left[i] + right[i]);
  return samples;
}

function rmsOf(samples, from, frames) {
  let sum = 0;
  const start = Math.max(from, 0), end = Math.min(from + frames, samples.length);
  for (let i = start; i < end; ++i) sum += samples[i] * samples[i];
  return Math.sqrt(sum / frames);
}

// The restarts of a mix (a jump in loudness) on a grid of one cycle: the phase at which they line
// up best, then whether each boundary on it is heard (as the desktop's demo session test reads
// its WAV).
function cycleGrid(samples, rate) {
  const window = Math.round(rate / 100);
  const cycle = kCycleSeconds * rate;
  const rise = (at) => rmsOf(samples, at, window) / (rmsOf(samples, at - 3 * window, 2 * window) + 1e-6);
  let phase = 3 * window, best = -1;
  for (let candidate = 3 * window; candidate < 3 * window + cycle; candidate += window / 2) {
    let score = 0;
    for (let b = candidate; b + window < samples.length; b += cycle) score += Math.min(rise(b), 4);
    if (score > best) {
      best = score;
      phase = candidate;
    }
  }
  const boundaries = [];
  for (let b = phase; b + window < samples.length; b += cycle)
    boundaries.push({ at: b, rise: rise(b), level: rmsOf(samples, b, window) });
  return { phase, boundaries, level: rmsOf(samples, 0, samples.length) };
}

test('the page plays the first session and keeps its consent answer across a reload', async (t) => {
  assert.ok(existsSync(join(folder, 'index.html')), `no page in ${folder} (scripts/web --no-serve builds it)`);
  const page = await WebPage.open({ folder, server, screenshots: output, chromium });
  try {
    // The first run's loading screen asks for consent.
    const loading = await waitForScreen(page, 'loading.png', (png) => consentShown(page, png));
    assert.ok(loading, 'the consent form on the loading screen');
    await page.tap(kConsent);

    // The loading screen gives way to home, where the PLAY button stands.
    const home = await waitForScreen(page, 'home.png', (png) => homeShown(page, png));
    assert.ok(home, 'the home screen after the consent answer');

    await page.tap((await playButton(page, home)).at);
    const podiums = { x: 540, y: 1200, width: 1000, height: 300 };
    const play = await waitForScreen(page, 'play.png', async (png) =>
      (await change(page, home, png, podiums)) > 20 && (await bannerShown(page, png)));
    assert.ok(play, 'the play screen with its podiums and the banner below replaced the home screen');
    await page.page.waitForTimeout(500);

    // An item dragged onto a podium stands on it; the podium beside it stays empty.
    const podium = (at) => ({ x: at[0], y: at[1] + 60, width: 120, height: 160 });
    const settled = await page.screenshot();
    await page.drag(kItems[0], kSlots[0], 0.4);
    const equipped = await waitForScreen(page, 'play_equipped.png', async (png) =>
      (await change(page, settled, png, podium(kSlots[0]))) > 15, 10);
    assert.ok(equipped, 'the item stands on @Slot_0');
    // The empty podiums move with the music alike: the one beside looks like one further along.
    const further = podium([kSlots[1][0] + 3 * (kSlots[1][0] - kSlots[0][0]), kSlots[1][1]]);
    const beside = await change(page, equipped, equipped, podium(kSlots[1]), further);
    const taken = await change(page, equipped, equipped, podium(kSlots[0]), further);
    assert.ok(beside < 5 && taken > 15,
      `@Slot_1 is still empty: it differs from an empty podium by ${beside.toFixed(2)}, @Slot_0 by ${taken.toFixed(2)}`);

    // A second item joins mid-cycle and waits for the boundary: every cycle of the capture
    // restarts on one grid, and the mix is audible throughout.
    const capture = page.captureAudio(13);
    await page.page.waitForTimeout(1000);
    await page.drag(kItems[1], kSlots[1], 0.4);
    const audio = await capture;
    await page.screenshot('play_two_items.png');
    assert.ok(audio.nodes >= 1, 'the page plays through a ScriptProcessorNode');
    assert.ok(audio.sampleRate > 0);
    const samples = mono(audio);
    assert.ok(samples.length >= 12 * audio.sampleRate, `${samples.length} samples captured at ${audio.sampleRate} Hz`);
    const grid = cycleGrid(samples, audio.sampleRate);
    t.diagnostic(`mix: ${(samples.length / audio.sampleRate).toFixed(2)} s at ${audio.sampleRate} Hz, RMS ` +
      `${grid.level.toFixed(4)}, restarts ${grid.boundaries.map((b) => `${(b.at / audio.sampleRate).toFixed(2)} s ` +
      `x${b.rise.toFixed(2)}`).join(', ')}`);
    assert.ok(grid.level > 0.03, `the mix is audible (RMS ${grid.level.toFixed(4)})`);
    assert.ok(grid.boundaries.length >= 3, `${grid.boundaries.length} cycle boundaries in the capture`);
    for (const b of grid.boundaries)
      assert.ok(b.rise > 1.3 && b.level > 0.02,
        `a restart at ${(b.at / audio.sampleRate).toFixed(2)} s (rise ${b.rise.toFixed(2)}, RMS ${b.level.toFixed(4)})`);

    // The answer is kept in the data folder on IndexedDB: the next run shows no consent form.
    // The next run goes from its loading screen to home without the form.
    await page.reload();
    let asked = false, ads = 0;
    const homeAgain = await waitForScreen(page, 'reloaded_home.png', async (png) => {
      if (await consentShown(page, png)) asked = true;
      if (await adShown(page, png)) {
        ++ads;
        await page.tap(kAdClose);
        return false;
      }
      return homeShown(page, png);
    });
    t.diagnostic(`after the reload: ${ads} screenshots of an app-open ad, closed`);
    assert.ok(homeAgain, 'home again after the reload');
    assert.ok(!asked, 'no consent form after the reload');
  } finally {
    await page.close();
  }
});

// Drives a page of the browser build in the system's headless Chromium: serves its folder with
// tools/web-serve on a free port, opens it in a fresh browser profile, waits for
// `window.tonkle.ready`, takes screenshots, drags on the canvas in game coordinates (the game's
// 1080x1920 screen, origin bottom-left as in the headless scripts, scaled into the canvas keeping
// its aspect), captures every audio buffer the page's ScriptProcessorNode writes, and reloads the
// page or restarts the browser on the same profile (IndexedDB survives both).
//
//   const page = await WebPage.open({folder, server, screenshots});
//   await page.drag([540, 300], [540, 1500], 0.5);
//   const audio = await page.captureAudio(3);     // {sampleRate, channels: [Float32Array, ...]}
//   await page.close();
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { inflateSync } from 'node:zlib';

export const GAME_WIDTH = 1080;
export const GAME_HEIGHT = 1920;

// The exit code by which a test says it was skipped (as CTest's SKIP_RETURN_CODE).
export const SKIP = 77;

// The browser: $TONKLE_CHROMIUM, else chromium (or chromium-browser) on PATH; null when none.
export function findChromium(env = process.env) {
  if (env.TONKLE_CHROMIUM) return existsSync(env.TONKLE_CHROMIUM) ? env.TONKLE_CHROMIUM : null;
  for (const dir of (env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = join(dir, name);
      if (dir && existsSync(file)) return file;
    }
  }
  return null;
}

// Loads playwright-core from tests/web/node_modules (npm ci); null when it is not installed.
export async function loadPlaywright() {
  try {
    return await import('playwright-core');
  } catch {
    return null;
  }
}

// The flags of a headless run on a machine without a GPU, sound card or network.
export function chromiumFlags() {
  const flags = [
    '--use-gl=swiftshader',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--no-first-run',
    '--no-default-browser-check',
    '--autoplay-policy=no-user-gesture-required',
    // A page in a background tab or an unfocused window still gets its frames and its audio.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  // The sandbox needs user namespaces that root does not get; only root goes without it.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  return flags;
}

// Starts web-serve on a free port for `folder`; resolves to {url, stop()} once it has printed
// its address.
export function serve(server, folder) {
  return new Promise((resolve, reject) => {
    const child = spawn(server, ['--port', '0', folder], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`${server} ended (${code}) before serving: ${out}`)));
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      out += text;
      const match = out.match(/^Tonkle is served at (http:\/\/127\.0\.0\.1:\d+\/)\n/);
      if (!match) return;
      child.removeAllListeners('exit');
      resolve({
        url: match[1],
        stop: () =>
          new Promise((done) => {
            if (child.exitCode !== null) return done();
            child.once('exit', () => done());
            child.kill('SIGTERM');
          }),
      });
    });
  });
}

// Runs before the page's own scripts: every ScriptProcessorNode's output buffers are copied out
// after the page's handler filled them, with the context's sample rate, while a capture runs.
function installAudioTap() {
  const tap = { sampleRate: 0, channels: 0, capturing: false, buffers: [], nodes: 0 };
  window.__tonkleAudioTap = tap;
  const property = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  const create = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    const context = this;
    tap.nodes += 1;
    let handler = null;
    Object.defineProperty(node, 'onaudioprocess', {
      configurable: true,
      get: () => handler,
      set: (fn) => {
        handler = fn;
        property.set.call(node, fn === null ? null : function (event) {
          const result = fn.call(this, event);
          if (tap.capturing) {
            const output = event.outputBuffer;
            tap.sampleRate = context.sampleRate;
            tap.channels = output.numberOfChannels;
            const copy = [];
            for (let c = 0; c < output.numberOfChannels; ++c) copy.push(output.getChannelData(c).slice());
            tap.buffers.push(copy);
          }
          return result;
        });
      },
    });
    return node;
  };
}

export class WebPage {
  // Opens `folder`'s index.html served by the web-serve program `server` in a fresh profile.
  // `screenshots`: the folder screenshots go to. `log`: called with each line of the page's console.
  static async open({ folder, server, screenshots, chromium = findChromium(), log = () => {}, timeoutMs = 120000 }) {
    const playwright = await loadPlaywright();
    if (!playwright) throw new Error('playwright-core is not installed (npm ci in tests/web)');
    if (!chromium) throw new Error('no chromium on PATH or in TONKLE_CHROMIUM');
    const page = new WebPage();
    page.playwright = playwright;
    page.chromium = chromium;
    page.screenshots = screenshots;
    page.log = log;
    page.timeoutMs = timeoutMs;
    page.profile = mkdtempSync(join(tmpdir(), 'tonkle-chromium-'));
    if (screenshots) mkdirSync(screenshots, { recursive: true });
    page.site = await serve(server, folder);
    try {
      await page.launch();
      await page.load();
    } catch (error) {
      await page.close();
      throw error;
    }
    return page;
  }

  get url() {
    return this.site.url;
  }

  async launch() {
    this.context = await this.playwright.chromium.launchPersistentContext(this.profile, {
      executablePath: this.chromium,
      headless: true,
      args: chromiumFlags(),
      viewport: { width: 540, height: 960 },
      timeout: this.timeoutMs,
    });
    await this.context.addInitScript(installAudioTap);
    this.page = this.context.pages()[0] ?? (await this.context.newPage());
    this.page.setDefaultTimeout(this.timeoutMs);
    this.page.on('console', (message) => this.log(`[page ${message.type()}] ${message.text()}`));
    this.page.on('pageerror', (error) => this.log(`[page error] ${error.message}`));
  }

  // Goes to the page (or reloads it) and waits until its first frame is drawn.
  async load(reload = false) {
    if (reload) await this.page.reload({ waitUntil: 'load' });
    else await this.page.goto(this.url, { waitUntil: 'load' });
    await this.page.waitForFunction(() => window.tonkle && window.tonkle.ready, null, { timeout: this.timeoutMs });
    // evaluate() has no time-out of its own: a page that never draws fails here instead of hanging.
    await this.page.evaluate(
      (ms) =>
        Promise.race([
          window.tonkle.ready,
          new Promise((_, reject) => setTimeout(() => reject(new Error(`no frame drawn in ${ms} ms`)), ms)),
        ]),
      this.timeoutMs,
    );
  }

  // Reloads the page in the same browser: its IndexedDB stays.
  async reload() {
    await this.load(true);
  }

  // Closes the browser and starts it again on the same profile, then opens the page.
  async restart() {
    await this.context.close();
    await this.launch();
    await this.load();
  }

  async evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }

  async frames() {
    return this.page.evaluate(() => window.tonkle.frames);
  }

  // Waits until the page has drawn `count` more frames.
  async waitFrames(count) {
    const start = await this.frames();
    await this.page.waitForFunction((target) => window.tonkle.frames >= target, start + count, {
      timeout: this.timeoutMs,
    });
  }

  // A PNG of the page's viewport, written to the screenshot folder as `name` when there is one.
  async screenshot(name) {
    const png = await this.page.screenshot({ type: 'png' });
    if (this.screenshots && name) writeFileSync(join(this.screenshots, name), png);
    return png;
  }

  // Where the game's screen lies in the page: the canvas's box with the 1080x1920 screen scaled
  // into it, keeping its aspect and centred.
  async screenBox() {
    const box = await this.page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      const r = canvas.getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });
    const scale = Math.min(box.width / GAME_WIDTH, box.height / GAME_HEIGHT);
    return {
      scale,
      left: box.x + (box.width - GAME_WIDTH * scale) / 2,
      top: box.y + (box.height - GAME_HEIGHT * scale) / 2,
    };
  }

  // A point of the game's screen (origin bottom-left) in page pixels.
  async toPage([x, y]) {
    const box = await this.screenBox();
    return { x: box.left + x * box.scale, y: box.top + (GAME_HEIGHT - y) * box.scale };
  }

  // Presses at `from`, moves to `to` over `seconds` in steps of one frame or so, and releases:
  // real pointer events on the canvas.
  async drag(from, to, seconds = 0.5) {
    const a = await this.toPage(from);
    const b = await this.toPage(to);
    const steps = Math.max(2, Math.round(seconds * 30));
    await this.page.mouse.move(a.x, a.y);
    await this.page.mouse.down();
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await this.page.mouse.move(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
      await this.page.waitForTimeout((seconds * 1000) / steps);
    }
    await this.page.mouse.up();
  }

  async tap(point) {
    const p = await this.toPage(point);
    await this.page.mouse.click(p.x, p.y);
  }

  // Copies out what the page's audio node plays for `seconds` of page time: {sampleRate,
  // channels: [Float32Array per channel]}.
  async captureAudio(seconds) {
    await this.page.evaluate(() => {
      const tap = window.__tonkleAudioTap;
      tap.buffers = [];
      tap.capturing = true;
    });
    await this.page.waitForTimeout(seconds * 1000);
    const taken = await this.page.evaluate(() => {
      const tap = window.__tonkleAudioTap;
      tap.capturing = false;
      const channels = [];
      for (let c = 0; c < tap.channels; ++c) {
        const length = tap.buffers.reduce((sum, buffer) => sum + buffer[c].length, 0);
        const samples = new Float32Array(length);
        let at = 0;
        for (const buffer of tap.buffers) {
          samples.set(buffer[c], at);
          at += buffer[c].length;
        }
        // Base64 of the raw floats: far smaller over the protocol than a list of numbers.
        const bytes = new Uint8Array(samples.buffer);
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        channels.push(btoa(text));
      }
      tap.buffers = [];
      return { sampleRate: tap.sampleRate, nodes: tap.nodes, channels };
    });
    return {
      sampleRate: taken.sampleRate,
      nodes: taken.nodes,
      channels: taken.channels.map((text) => {
        const bytes = Buffer.from(text, 'base64');
        return new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
      }),
    };
  }

  async close() {
    await this.context?.close().catch(() => {});
    await this.site?.stop();
    rmSync(this.profile, { recursive: true, force: true });
  }
}

// Decodes a PNG (8 bits per channel, RGB or RGBA, not interlaced, as Chromium writes them) into
// {width, height, rgba: Uint8Array}.
export function decodePng(png) {
  let at = 8;
  let width = 0, height = 0, type = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const kind = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0)
        throw new Error('decodePng: only 8-bit RGB or RGBA, not interlaced');
      type = body[9];
    } else if (kind === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : 3;
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = new Uint8Array(width * height * channels);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      pixels[y * stride + x] = value & 0xff;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    rgba.set(pixels.subarray(i * channels, i * channels + 3), i * 4);
    rgba[i * 4 + 3] = channels === 4 ? pixels[i * channels + 3] : 255;
  }
  return { width, height, rgba };
}

// The colour of a page pixel in a decoded screenshot: [r, g, b].
export function pixel(image, x, y) {
  const i = (Math.round(y) * image.width + Math.round(x)) * 4;
  return [image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]];
}

// Root-mean-square level of a run of samples.
export function rms(samples, from = 0, to = samples.length) {
  let sum = 0;
  for (let i = from; i < to; ++i) sum += samples[i] * samples[i];
  return to > from ? Math.sqrt(sum / (to - from)) : 0;
}

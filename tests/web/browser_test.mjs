// The web build in a phone's browser: headless Chromium (Debian's) with a touch-screen phone's
// viewport loads the page from the game's own server (web/tools/serve.mjs), checks the page can
// be installed (its manifest and icons as the browser reads them) and that the service worker
// takes control, accepts the consent panel, starts the race with a tap and rides it by holding
// and releasing, checks the rider paints (through the page's window.tubeslide hook), that the
// sound is heard and the phone vibrates, and that a screenshot shows the track, then checks that
// the level and the bank the race earned are still there after a reload and after a browser
// restart on the same profile. Then, with the server gone, a reload plays a race from the
// service worker's cache; a new build on the server replaces the cached one; a phone on its side
// shows the portrait game whole in the middle; and the robot player's races for a few seeds
// report the same lines as the desktop build's headless runs. Prints the time from navigation to
// the first frame and the download size.
//
//   node browser_test.mjs --web-dir build/web --out <folder for the screenshots>
//        --native build/release/app/tubeslide
//        [--chromium /usr/bin/chromium-headless-shell] [--playwright web/test/node_modules/playwright-core]
//
// Debian's chromium-headless-shell, not `chromium --headless`: the latter's headless mode has
// been seen to stop the page's animation frames for good under a software renderer (frames then
// come only with input), which a race cannot survive.
import { execFile } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, "../..");

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

const webDir = path.resolve(option("web-dir", path.join(root, "build/web")));
const outDir = path.resolve(option("out", path.join(root, "build/web-test")));
const chromiumPath = option("chromium", "/usr/bin/chromium-headless-shell");
const playwrightDir = path.resolve(option("playwright", path.join(root, "web/test/node_modules/playwright-core")));
const nativeGame = path.resolve(option("native", path.join(root, "build/release/app/tubeslide")));

// How long the game may take for each step before the test gives up; generous, as a software
// renderer on a busy CI machine is slow. These bound waits, they measure nothing.
const kStepLimitMs = 60_000;
const kRaceLimitMs = 240_000;
const kPhone = { width: 390, height: 844, deviceScaleFactor: 2 };
// The picture is taken once the rider has painted for this long, and on this many frames, in a
// row: it rides the tube then, its fresh paint between it and the camera (in the air, its last
// paint is out of view).
const kPaintingMs = 500;
const kPaintingFrames = 8;
// The share of the picture's lower half the paint must cover then (the rider alone is ~1%).
const kPaintShare = 0.05;
// A picture that shows the game: this many colours at least, and this share of its lower half
// the tube's pale grey-white.
const kMinColours = 40;
const kMinTubeShare = 0.05;
// Pictures taken before giving up on seeing the paint.
const kShotAttempts = 5;
// The loudest sample of the sound's output over a race must reach this (full scale is 1): the
// game's sounds, not rounding noise.
const kHeardPeak = 0.01;
// A phone on its side, and its pixel density above the game's cap of 2.
const kPhoneOnItsSide = { width: 844, height: 390, deviceScaleFactor: 3 };
// The robot's races are played on a screen of the headless run's shape (9:16): where its presses
// land, and so the race, depends on it as a player's does.
const kRobotScreen = { width: 360, height: 640, deviceScaleFactor: 1 };
// Seeds the browser and the desktop must race alike. Seed 9's fifth race tells the two C
// libraries' sinf and cosf apart (a bot's time by 0.01 s); the game's own float functions
// (engine/floatmath) make it the same.
const kSameRaceRuns = [{ seed: 1, races: 1 }, { seed: 3, races: 1 }, { seed: 7, races: 1 }, { seed: 9, races: 5 }];
// The page's colour, shown beside the game on a wide screen.
const kPageColour = [0x14, 0x1a, 0x3a];

class TestFailure extends Error {}

function fail(message) {
  console.error(`web test: FAILED: ${message}`);
  process.exitCode = 1;
  throw new TestFailure(message);
}

function check(condition, message) {
  if (!condition) fail(message);
}

for (const [file, why] of [
  [path.join(webDir, "index.html"), "the page (make web)"],
  [path.join(webDir, "tubeslide.js"), "the game (make web)"],
  [chromiumPath, "Chromium's headless shell (scripts/setup-web)"],
  [path.join(playwrightDir, "package.json"), "playwright-core (scripts/setup-web)"],
  [nativeGame, "the desktop build (make build)"],
]) {
  if (!fs.existsSync(file)) {
    console.error(`web test: ${file} is missing: ${why}`);
    process.exit(1);
  }
}
const { chromium } = createRequire(import.meta.url)(playwrightDir);

// --- The game's server, on a free port of 127.0.0.1 -------------------------------------------------
const { startServer } = await import(path.join(root, "web/tools/serve.mjs"));

// A page of the same origin without the game, to prepare its storage.
function blankPage(request, response) {
  if (new URL(request.url, "http://x").pathname !== "/blank.html") return false;
  response.writeHead(200, { "Content-Type": "text/html" }).end("<!doctype html><title>blank</title>");
  return true;
}

const serve = (dir, port = 0) => startServer({ dir, port, extra: blankPage });

// --- The browser ---------------------------------------------------------------------------------
// The phone's vibrations are noted on the page (window.tubeslideVibrations) as well as made.
function noteVibrations() {
  if (typeof navigator.vibrate !== "function") return;
  const vibrate = navigator.vibrate.bind(navigator);
  window.tubeslideVibrations = [];
  navigator.vibrate = (pattern) => {
    window.tubeslideVibrations.push(pattern);
    return vibrate(pattern);
  };
}

async function launch(profile, screen = kPhone) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    // WebGL 2 through ANGLE on SwiftShader: no GPU needed.
    // A software frame on a busy machine can take long: no watchdog may kill the GPU process.
    args: ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
           "--disable-gpu-watchdog", "--no-sandbox"],
    viewport: { width: screen.width, height: screen.height },
    deviceScaleFactor: screen.deviceScaleFactor,
    isMobile: true,
    hasTouch: true,
  });
  await context.addInitScript(noteVibrations);
  const page = context.pages()[0] || (await context.newPage());
  currentPage = page;
  const log = [];
  // TUBESLIDE_WEB_TEST_LOG=1 shows the page's console as it comes; otherwise its tail is shown
  // when the test fails.
  const note = (line) => {
    log.push(line);
    if (process.env.TUBESLIDE_WEB_TEST_LOG) console.log(`  page: ${line}`);
  };
  page.on("console", (m) => note(`[${m.type()}] ${m.text()}`));
  page.on("pageerror", (e) => note(`[pageerror] ${e.message}`));
  return { context, page, log };
}

async function until(what, limitMs, probe, everyMs = 100) {
  const start = Date.now();
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() - start > limitMs)
      fail(`${what}: not within ${limitMs / 1000} s (the game: ${JSON.stringify(await lastState())})`);
    await new Promise((r) => setTimeout(r, everyMs));
  }
}

let currentPage = null;
const lastState = () => (currentPage ? state(currentPage).catch(() => null) : null);
const state = (page) => page.evaluate(() => (window.tubeslide.ready() ? window.tubeslide.state() : null));
const button = (page, name) => page.evaluate((n) => (window.tubeslide.ready() ? window.tubeslide.button(n) : null), name);

// Loads the page and waits for its first frame; the milliseconds from navigation to it.
async function open(session, url) {
  await session.page.goto(url);
  return until("the first frame", kStepLimitMs, () => session.page.evaluate(() => window.tubeslideFirstFrameMs));
}

// The fingers of the test: one touch point held down and let go, through the browser's own
// touch input (as a phone's screen delivers it).
class Finger {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = false;
  }
  async press(x, y) {
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
    this.down = true;
  }
  async release() {
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    this.down = false;
  }
  async tap(x, y) {
    if (this.down) await this.release();
    await this.press(x, y);
    await this.release();
  }
}

async function tapButton(page, finger, name) {
  const at = await button(page, name);
  if (!at) return false;
  await finger.tap(at.x, at.y);
  return true;
}

// The screenshot as RGBA pixels, decoded by the browser itself.
async function pixelsOf(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    return { width: image.width, height: image.height, data: Array.from(context.getImageData(0, 0, image.width, image.height).data) };
  }, png.toString("base64"));
}

// What a picture shows: how many colours, and how much of the lower half, where the chase
// camera looks down the tube, is the tube's pale grey-white and how much the player's pink paint
// (the rider alone covers about 1% of it).
function measure({ width, height, data }) {
  const colours = new Set();
  let lower = 0;
  let tube = 0;
  let paint = 0;
  for (let y = 0; y < height; y += 2) {
    for (let x = 0; x < width; x += 2) {
      const i = (y * width + x) * 4;
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
      if (y < height / 2) continue;
      ++lower;
      if (Math.min(r, g, b) > 185 && Math.max(r, g, b) - Math.min(r, g, b) < 30) ++tube;
      if (r > 120 && r > g + 70 && r > b + 40) ++paint;
    }
  }
  return { width, height, colours: colours.size, tubeShare: tube / lower, paintShare: paint / lower };
}

// The screen until it `shows` what the game is drawing now. A headless browser on a busy machine
// may hand over a picture some frames older than the game (from before the rider landed, say):
// a picture that does not show it is taken again, a few times.
async function shootUntil(page, shows) {
  for (let attempt = 1; ; ++attempt) {
    const png = await page.screenshot();
    const picture = measure(await pixelsOf(page, png));
    if (shows(picture) || attempt === kShotAttempts) return { png, picture, attempt };
    await new Promise((r) => setTimeout(r, 500));
  }
}

const showsTrack = (picture) => picture.colours >= kMinColours && picture.tubeShare >= kMinTubeShare;

// Not blank, the track below the middle, and the rider's fresh paint on it.
function checkTrackShown({ width, height, colours, tubeShare, paintShare }) {
  console.log(`web test: screenshot ${width}x${height}, ${colours} colours; of the lower half ` +
              `${(tubeShare * 100).toFixed(1)}% tube, ${(paintShare * 100).toFixed(1)}% paint`);
  check(colours >= kMinColours, `the screenshot is nearly blank (${colours} colours)`);
  check(tubeShare >= kMinTubeShare, `the screenshot shows no track (${(tubeShare * 100).toFixed(1)}% tube-coloured below the middle)`);
  check(paintShare >= kPaintShare, `the screenshot shows no paint (${(paintShare * 100).toFixed(1)}% below the middle)`);
}

// What the first visit downloads: the page and the game, each as the server sends it.
function downloadSize(dir) {
  const size = { raw: 0, gz: 0, br: 0 };
  for (const name of fs.readdirSync(dir)) {
    if (!/\.(html|js|css|wasm|data|webmanifest)$/.test(name)) continue;
    const file = path.join(dir, name);
    const raw = fs.statSync(file).size;
    size.raw += raw;
    for (const ext of ["gz", "br"]) size[ext] += fs.existsSync(`${file}.${ext}`) ? fs.statSync(`${file}.${ext}`).size : raw;
  }
  return size;
}

// Tells the page it is hidden or shown, as switching tabs does (a headless page never is).
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// Hidden mid-race, the game holds still: frames still come (a headless page keeps drawing) but
// the rider neither moves nor paints; shown again, it goes on.
async function checkHiddenPageHolds(page) {
  await setHidden(page, true);
  const pausedAt = await until("the pause of a hidden page", kStepLimitMs, async () => {
    const s = await state(page);
    return s.paused ? s : null;
  });
  check(pausedAt.timeScale === 0, `hidden, the time scale is ${pausedAt.timeScale}, not 0`);
  // The frame after the pause still draws the rider (and its paint) up to where the last
  // physics step left it.
  const held = await until("a few frames into the pause", kStepLimitMs, async () => {
    const s = await state(page);
    return s.frames >= pausedAt.frames + 3 ? s : null;
  });
  const later = await until("ten frames while hidden", kStepLimitMs, async () => {
    const s = await state(page);
    return s.frames >= held.frames + 10 ? s : null;
  });
  check(later.x === held.x && later.paintScore === held.paintScore,
        `the race went on while the page was hidden (x ${held.x} → ${later.x}, paint ${held.paintScore} → ${later.paintScore})`);
  await setHidden(page, false);
  await until("the game going on once the page shows", kStepLimitMs, async () => (await state(page)).paused === false);
  console.log("web test: a hidden page held the race still, and it went on when shown");
}

// A phone's browser may take the WebGL context away (memory pressure, a GPU reset) and give it
// back: the game goes on undrawn meanwhile and then draws its scene again.
async function checkContextComesBack(page) {
  const lost = await page.evaluate(() => {
    const gl = Module.canvas.getContext("webgl2");
    window.tubeslideTestContext = gl ? gl.getExtension("WEBGL_lose_context") : null;
    if (!window.tubeslideTestContext) return false;
    window.tubeslideTestContext.loseContext();
    return true;
  });
  check(lost, "the browser offers no WEBGL_lose_context to take the context away with");
  const without = await until("the game noticing the lost context", kStepLimitMs, async () => {
    const s = await state(page);
    return s.drawing === false ? s : null;
  });
  await until("frames without the context", kStepLimitMs, async () => (await state(page)).frames >= without.frames + 5);
  await page.evaluate(() => window.tubeslideTestContext.restoreContext());
  const back = await until("the context coming back", kStepLimitMs, async () => {
    const s = await state(page);
    return s.drawing && s.contextRestores === 1 ? s : null;
  });
  await until("frames on the context that came back", kStepLimitMs, async () => (await state(page)).frames >= back.frames + 5);
  const shot = await shootUntil(page, showsTrack);
  const shotPath = path.join(outDir, "web-context-back.png");
  fs.writeFileSync(shotPath, shot.png);
  const { colours, tubeShare } = shot.picture;
  console.log(`web test: the WebGL context was taken away and given back; the game drew again: ${colours} colours, ` +
              `${(tubeShare * 100).toFixed(1)}% tube below the middle (${shotPath})`);
  check(showsTrack(shot.picture), `after the WebGL context came back the screen shows no track (${colours} colours, ` +
                                  `${(tubeShare * 100).toFixed(1)}% tube)`);
}

// The consent panel's privacy button opens our policy, the page beside the game, in a new tab.
// The panel takes no press while it scales in: tap until a tab opens.
async function checkPrivacyPolicyOpens(page, finger) {
  const opened = [];
  const onPage = (tab) => opened.push(tab);
  page.context().on("page", onPage);
  await until("the privacy button opening a tab", kStepLimitMs, async () => {
    if (opened.length > 0) return true;
    await tapButton(page, finger, "PrivacyPolicyButton");
    return false;
  }, 1000);
  page.context().off("page", onPage);
  const policy = opened[0];
  await policy.waitForLoadState();
  const expected = new URL("PrivacyPolicy.html", page.url()).href;
  check(policy.url() === expected, `the privacy button opened ${policy.url()}, not ${expected}`);
  const title = await policy.title();
  check(title === "Tubeslide: Privacy Policy", `the opened page's title is "${title}", not the policy's`);
  console.log(`web test: the privacy button opened ${policy.url()} ("${title}")`);
  for (const tab of opened) await tab.close();
}

// --- The installed page ---------------------------------------------------------------------------
// The game's info lines reach the console's log, not its errors.
function checkLogLevels(log) {
  for (const start of ["audio: ", "web: canvas", "Loading Level: "]) {
    const lines = log.filter((line) => line.includes(`] ${start}`));
    check(lines.length > 0, `the page never said "${start}…"`);
    check(lines.every((line) => line.startsWith("[log] ")),
          `"${start}…" reached the console as ${lines.map((l) => l.slice(0, l.indexOf("]") + 1)).join(", ")}, not as a log line`);
  }
}

const readWorker = (dir) => {
  const text = fs.readFileSync(path.join(dir, "service-worker.js"), "utf8");
  return { version: /const kVersion = "([0-9a-f]+)"/.exec(text)[1], files: JSON.parse(/const kFiles = (\[.*\]);/.exec(text)[1]) };
};

const cacheNames = (page) => page.evaluate(() => caches.keys());

// The browser reads the manifest without a fault and finds its icons; the service worker takes
// the page over with every file of the build in its cache. Returns the build's version.
async function checkInstallable(page, siteDir) {
  const cdp = await page.context().newCDPSession(page);
  const { url, errors, data } = await cdp.send("Page.getAppManifest");
  check(url && url.endsWith("/manifest.webmanifest"), `the page links no manifest (${url})`);
  check(errors.length === 0, `the browser finds faults in the manifest: ${errors.map((e) => e.message).join("; ")}`);
  const manifest = JSON.parse(data);
  check(manifest.name === "Tubeslide" && manifest.short_name === "Tubeslide", `the manifest names ${manifest.name} / ${manifest.short_name}`);
  check(manifest.orientation === "portrait", `the manifest's orientation is ${manifest.orientation}`);
  for (const key of ["theme_color", "background_color"])
    check(/^#[0-9a-f]{6}$/i.test(manifest[key] || ""), `the manifest's ${key} is ${manifest[key]}`);
  const sizes = new Set();
  for (const icon of manifest.icons) {
    const [width, height] = await page.evaluate(async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      return [image.naturalWidth, image.naturalHeight];
    }, new URL(icon.src, url).href);
    check(icon.sizes === `${width}x${height}`, `the icon ${icon.src} is ${width}x${height}, not ${icon.sizes}`);
    sizes.add(width);
  }
  check(sizes.has(192) && sizes.has(512), `installing wants icons of 192 and 512 pixels; there are ${[...sizes].join(", ")}`);

  const { version, files } = readWorker(siteDir);
  await until("the service worker taking control of the page", kStepLimitMs,
              () => page.evaluate(() => navigator.serviceWorker.controller !== null));
  const cached = await page.evaluate(async (name) => {
    const cache = await caches.open(name);
    return (await cache.keys()).map((request) => new URL(request.url).pathname.slice(1));
  }, `tubeslide-${version}`);
  const missing = files.filter((file) => !cached.includes(file));
  check(missing.length === 0, `the service worker's cache lacks ${missing.join(", ")}`);
  check(JSON.stringify(await cacheNames(page)) === JSON.stringify([`tubeslide-${version}`]),
        `caches ${JSON.stringify(await cacheNames(page))}, expected only tubeslide-${version}`);
  console.log(`web test: the manifest is valid with ${manifest.icons.length} icons; the service worker controls the page ` +
              `and its cache tubeslide-${version} holds all ${files.length} files`);
  return version;
}

// Taps the sound's output (Emscripten's OpenAL mixes into one gain node per context) and keeps
// its loudest sample since.
async function listen(page) {
  await page.evaluate(() => {
    const ear = { peak: 0 };
    for (const id in AL.contexts) {
      const context = AL.contexts[id];
      if (!context) continue;
      const analyser = context.audioCtx.createAnalyser();
      analyser.fftSize = 2048;
      context.gain.connect(analyser);
      const samples = new Float32Array(analyser.fftSize);
      setInterval(() => {
        analyser.getFloatTimeDomainData(samples);
        for (const v of samples) ear.peak = Math.max(ear.peak, Math.abs(v));
      }, 20);
    }
    window.tubeslideTestEar = ear;
  });
}

const heardPeak = (page) => page.evaluate(() => (window.tubeslideTestEar ? window.tubeslideTestEar.peak : 0));

const canvasBox = (page) => page.evaluate(() => {
  const canvas = document.getElementById("canvas");
  const r = canvas.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height, bufferWidth: canvas.width, bufferHeight: canvas.height };
});

// A phone on its side shows the portrait game at full height in the middle, the page's colour
// either side, and the consent panel whole: its title, text and buttons inside the game and
// clear of each other. Its drawing buffer keeps to the cap on device pixels, and to the page's
// own cap when the address sets one.
async function checkLandscape(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tubeslide-web-landscape-"));
  const session = await launch(profile, kPhoneOnItsSide);
  try {
    // A browser without vibration (as iOS's Safari): the game plays on without it.
    await session.context.addInitScript(() => {
      delete navigator.vibrate;
      delete Navigator.prototype.vibrate;
    });
    await open(session, url);
    const { page } = session;
    const vibration = (await state(page)).vibration;
    check(vibration === false, "without navigator.vibrate the game still counts on vibrating");
    const parts = ["Title", "Body", "PrivacyPolicyButton", "AcceptButton"];
    // The panel scales in: its parts are read once they hold still.
    let previous = null;
    const at = await until("the consent panel in landscape", kStepLimitMs, async () => {
      const now = {};
      for (const name of parts) {
        now[name] = await button(page, name);
        if (!now[name]) return null;
      }
      const same = previous !== null && JSON.stringify(previous) === JSON.stringify(now);
      previous = now;
      return same ? now : null;
    }, 300);
    const box = await canvasBox(page);
    const screen = kPhoneOnItsSide;
    console.log(`web test: on its side (${screen.width}x${screen.height}) the game is ${box.width.toFixed(1)}x${box.height.toFixed(1)} ` +
                `at ${box.left.toFixed(1)}, drawn at ${box.bufferWidth}x${box.bufferHeight}`);
    check(Math.abs(box.height - screen.height) <= 1 && Math.abs(box.width - (screen.height * 9) / 16) <= 1,
          `the game is ${box.width}x${box.height}, not a full-height 9:16 portrait`);
    check(Math.abs(box.left + box.width / 2 - screen.width / 2) <= 1, `the game is not in the middle (left ${box.left})`);
    check(Math.abs(box.bufferWidth / box.width - 2) < 0.02, `the drawing buffer has ${box.bufferWidth / box.width} pixels per CSS pixel, not the cap of 2`);
    for (let i = 0; i < parts.length; ++i) {
      const r = at[parts[i]];
      check(r.left >= 0 && r.top >= 0 && r.right <= box.width + 0.5 && r.bottom <= box.height + 0.5,
            `${parts[i]} reaches outside the game (${JSON.stringify(r)})`);
      if (i > 0) check(at[parts[i - 1]].bottom <= r.top + 0.5, `${parts[i]} overlaps ${parts[i - 1]} (${JSON.stringify(at)})`);
    }
    const shotPath = path.join(outDir, "web-landscape.png");
    fs.writeFileSync(shotPath, await page.screenshot());
    // A few pixels either side, not the whole dense picture (slow to hand over).
    for (const x of [2, screen.width - 4]) {
      const { data } = await pixelsOf(page, await page.screenshot({ clip: { x, y: screen.height / 2, width: 2, height: 2 } }));
      const pixel = [data[0], data[1], data[2]];
      check(pixel.every((v, k) => Math.abs(v - kPageColour[k]) <= 2), `beside the game at x ${x} the page shows ${pixel}, not its colour`);
    }
    console.log(`web test: the consent panel stands whole in the middle on a phone on its side (${shotPath})`);

    await open(session, `${url}?maxPixelRatio=1`);
    const capped = await until("the page's own pixel cap", kStepLimitMs, async () => {
      const b = await canvasBox(page);
      return Math.abs(b.bufferWidth - b.width) <= 1 ? b : null;
    });
    console.log(`web test: with maxPixelRatio=1 in the address the game draws at ${capped.bufferWidth}x${capped.bufferHeight}`);
  } finally {
    await session.context.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// --- The same race as on the desktop --------------------------------------------------------------
const run = promisify(execFile);

async function nativeReports({ seed, races }) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "tubeslide-web-native-"));
  try {
    const { stdout } = await run(nativeGame, ["--headless", "--autoplay", "--seed", `${seed}`, "--races", `${races}`,
                                              "--report", "-", "--data-dir", dataDir]);
    return stdout.split("\n").filter((line) => line.startsWith("{"));
  } finally {
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

// The robot's races in the browser, each seed on a fresh profile as the desktop's on a fresh
// folder: the report lines, on the console and through the page's hook, equal the desktop's.
async function checkSameRaces(url) {
  const desktop = await Promise.all(kSameRaceRuns.map(nativeReports));
  for (const [i, { seed, races }] of kSameRaceRuns.entries()) {
    check(desktop[i].length === races, `the desktop build reported ${desktop[i].length} races for seed ${seed}, not ${races}`);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tubeslide-web-seed-"));
    const session = await launch(profile, kRobotScreen);
    try {
      await open(session, `${url}?args=--autoplay+--seed+${seed}+--races+${races}+--report+-`);
      const done = await until(`the robot's races for seed ${seed}`, kRaceLimitMs, async () => {
        const r = await session.page.evaluate(() => (window.tubeslide.ready() ? window.tubeslide.robot() : null));
        return r && r.done ? r : null;
      }, 200);
      check(done.finished, `the robot's run for seed ${seed} did not finish its races`);
      const consoleLines = session.log.filter((line) => line.startsWith("[log] {\"level\"")).map((line) => line.slice(6));
      for (const [what, lines] of [["the page's hook", done.reports], ["the console", consoleLines]]) {
        check(JSON.stringify(lines) === JSON.stringify(desktop[i]),
              `seed ${seed}: ${what} reports\n  ${lines.join("\n  ")}\nthe desktop\n  ${desktop[i].join("\n  ")}`);
      }
      console.log(`web test: seed ${seed}, ${races} race(s): the browser's report equals the desktop's: ${desktop[i][races - 1]}`);
    } finally {
      await session.context.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
}

// --- Offline, and the next build -------------------------------------------------------------------
// With the server gone, a reload comes from the service worker's cache and the robot plays a
// race on it.
async function checkOfflineRace(session, server, url) {
  await server.stop();
  const reachable = await session.page.evaluate(() => fetch("/blank.html").then(() => true, () => false));
  check(!reachable, "the server still answers after it was stopped");
  const ms = await open(session, `${url}?args=--autoplay+--report+-`);
  const done = await until("the robot's race offline", kRaceLimitMs, async () => {
    const r = await session.page.evaluate(() => (window.tubeslide.ready() ? window.tubeslide.robot() : null));
    return r && r.done ? r : null;
  }, 200);
  check(done.finished && done.reports.length === 1, `offline, the robot's race did not finish (${JSON.stringify(done)})`);
  console.log(`web test: offline, a reload drew its first frame ${Math.round(ms)} ms after navigation and played a race: ${done.reports[0]}`);
}

// A new build on the server: the page from the old one finds it, the new build's cache replaces
// the old, and the next load, offline again, is the new build.
async function checkNextBuildReplaces(session, siteDir, port, url, oldVersion) {
  fs.appendFileSync(path.join(siteDir, "tubeslide-page.js"), "\n// the next build\n");
  await run(process.execPath, [path.join(root, "web/tools/package-web.mjs"), "--out", siteDir,
                               "--worker", path.join(root, "web/service-worker.js.in")]);
  const { version } = readWorker(siteDir);
  check(version !== oldVersion, `the next build kept the version ${version}`);
  const server = await serve(siteDir, port);
  try {
    await open(session, url);
    await until("the next build's cache replacing the old one", kStepLimitMs,
                async () => JSON.stringify(await cacheNames(session.page)) === JSON.stringify([`tubeslide-${version}`]));
  } finally {
    await server.stop();
  }
  await open(session, url);
  const page = await session.page.evaluate(() => fetch("tubeslide-page.js").then((r) => r.text()));
  check(page.includes("// the next build"), "offline after the next build, the page is still the old build's");
  console.log(`web test: the next build (${version}) replaced ${oldVersion} in the cache and plays offline`);
}

// --- The run -------------------------------------------------------------------------------------
async function playFirstRace(session) {
  const { page } = session;
  const finger = new Finger(await page.context().newCDPSession(page));

  // The consent panel comes after the logo; accepting it opens the main scene. The panel fades
  // in and takes no press before it is fully there: tap again while it stays.
  await until("the consent panel's accept button", kStepLimitMs, () => button(page, "AcceptButton"));
  // A phone's browser holds a page's sound until a person touches it; a headless one may let it
  // play at once, so the test holds it as a phone would, in Emscripten's OpenAL's WebAudio.
  const soundBefore = await page.evaluate(async () => {
    for (const id in AL.contexts) if (AL.contexts[id]) await AL.contexts[id].audioCtx.suspend();
    return window.tubeslide.sound();
  });
  check(soundBefore === "suspended", `the game's sound is ${soundBefore} before any touch, not suspended`);
  await checkPrivacyPolicyOpens(page, finger);
  // A tap while the accepted panel is still up would reach the main menu behind it and start the
  // race: tap only until the game has taken the consent.
  await until("the consent panel taking the tap", kStepLimitMs, async () => {
    if ((await state(page))?.consent) return true;
    await tapButton(page, finger, "AcceptButton");
    return false;
  }, 1000);
  // The browser refused to store the consent (its quota, as the page set it up): from now on it
  // has room, and the race's save must take the consent with it.
  await page.evaluate(() => sessionStorage.removeItem("tubeslideRefuseConsent"));
  // The page's sound may only start with a person's touch: the taps above let it.
  const sound = await until("the sound running after the first taps", kStepLimitMs, async () => {
    const now = await page.evaluate(() => window.tubeslide.sound());
    check(now !== null, "the game opened no sound");
    return now === "running" ? now : null;
  });
  console.log(`web test: sound ${soundBefore} before the first touch, ${sound} after it`);
  await listen(page);
  await until("the race waiting for its first press", kStepLimitMs, async () => (await state(page))?.race === "waiting");
  fs.mkdirSync(outDir, { recursive: true });
  const portraitPath = path.join(outDir, "web-portrait.png");
  fs.writeFileSync(portraitPath, await page.screenshot());
  console.log(`web test: the main menu in portrait: ${portraitPath}`);
  const before = await state(page);
  console.log(`web test: level ${before.level}, bank ${before.bank} before the race`);

  // Ride: hold to go fast, let go now and then to jump, press OK on tutorial messages, until
  // the results screen offers to continue.
  const ride = { x: kPhone.width * 0.5, y: kPhone.height * 0.45 };
  let paintScore = 0;
  let shot = null;
  let racingSince = null;
  let last = null;
  let paintingFrom = null;
  let holdUntil = 0;
  let soundsPlaying = 0;  // the most sounds at once while racing
  const start = Date.now();
  for (;;) {
    check(Date.now() - start < kRaceLimitMs, `the race did not end within ${kRaceLimitMs / 1000} s (last state ${JSON.stringify(await state(page))})`);
    const now = await state(page);
    paintScore = Math.max(paintScore, now.paintScore);
    if (last !== null && now.frames > last.frames) {
      const painting = now.race === "racing" && now.paintScore > last.paintScore;
      paintingFrom = painting ? (paintingFrom ?? { ...last, at: Date.now() }) : null;
    }
    last = now;
    if (now.race === "results") {
      if (finger.down) await finger.release();
      if (await tapButton(page, finger, "ContinueButton")) break;
    } else if (await button(page, "OkButton")) {
      await tapButton(page, finger, "OkButton");
    } else if (now.race === "waiting" || now.race === "racing") {
      if (now.race === "racing" && racingSince === null) racingSince = Date.now();
      if (now.race === "racing")
        soundsPlaying = Math.max(soundsPlaying, await page.evaluate(() => window.tubeslide.soundsPlaying()) ?? 0);
      if (!finger.down && Date.now() >= holdUntil) {
        await finger.press(ride.x, ride.y);
        holdUntil = Date.now() + 1500;
      } else if (finger.down && Date.now() >= holdUntil) {
        await finger.release();
        holdUntil = Date.now() + 300;
      }
      if (!shot && racingSince !== null && Date.now() - racingSince > 2500 && paintingFrom !== null &&
          Date.now() - paintingFrom.at >= kPaintingMs && now.frames - paintingFrom.frames >= kPaintingFrames) {
        shot = await shootUntil(page, (picture) => picture.paintShare >= kPaintShare);
        console.log(`web test: screenshot at x ${now.x.toFixed(1)}, paint score ${now.paintScore}, ` +
                    `painting for ${now.frames - paintingFrom.frames} frames (attempt ${shot.attempt})`);
        if (finger.down) await finger.release();
        await checkHiddenPageHolds(page);
      }
    } else if (finger.down) {
      await finger.release();
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  const end = await state(page);
  const seconds = (Date.now() - start) / 1000;
  console.log(`web test: the race ended; paint score reached ${paintScore}; ${end.frames - before.frames} frames ` +
              `in ${seconds.toFixed(1)} s (${((end.frames - before.frames) / seconds).toFixed(1)} per second)`);
  check(paintScore > 0, "the rider rode but painted nothing (paint score stayed 0)");
  // The race's music and the board's hiss at least, besides whatever moments sounded.
  console.log(`web test: up to ${soundsPlaying} sounds at once while racing`);
  check(soundsPlaying >= 2, `only ${soundsPlaying} sounds played at once while racing: the music or the slide is silent`);
  const peak = await heardPeak(page);
  console.log(`web test: the sound's output peaked at ${peak.toFixed(3)} of full scale during the race`);
  check(peak >= kHeardPeak, `the game's sound output stayed silent after the first touch (peak ${peak})`);
  // The game switches its haptics off for the whole run, so its pulses reach nothing; the way
  // to the phone's vibrator is there all the same.
  const vibrations = await page.evaluate(() => window.tubeslideVibrations);
  check(end.vibration === true, "the game's pulses do not reach navigator.vibrate, which this browser has");
  check(end.hapticsOn || vibrations.length === 0, `haptics are off, yet the phone vibrated ${vibrations.length} times`);
  console.log(`web test: pulses go to navigator.vibrate; haptics ${end.hapticsOn ? "on" : "off"}, ${vibrations.length} vibrations`);
  check(shot !== null, "no screenshot was taken while racing");
  fs.mkdirSync(outDir, { recursive: true });
  const shotPath = path.join(outDir, "web-race.png");
  fs.writeFileSync(shotPath, shot.png);
  console.log(`web test: screenshot written to ${shotPath}`);
  checkTrackShown(shot.picture);

  const after = await until("the next level after the results", kStepLimitMs, async () => {
    const s = await state(page);
    return s && s.level !== null && s.level !== before.level && s.race === "waiting" ? s : null;
  });
  console.log(`web test: level ${after.level}, bank ${after.bank} after the race`);
  check(after.bank > before.bank, `the race's points did not reach the bank (${before.bank} → ${after.bank})`);
  return after;
}

async function checkKept(session, expected, when) {
  const now = await until(`the game's level and bank ${when}`, kStepLimitMs, async () => {
    const s = await state(session.page);
    return s && s.level !== null && s.bank !== null ? s : null;
  });
  console.log(`web test: level ${now.level}, bank ${now.bank} ${when}`);
  check(now.level === expected.level && now.bank === expected.bank,
        `${when}: level ${now.level} and bank ${now.bank}, expected ${expected.level} and ${expected.bank}`);
}

// The test serves a copy of the build, which it changes to stand for the next build.
const siteDir = fs.mkdtempSync(path.join(os.tmpdir(), "tubeslide-web-site-"));
fs.cpSync(webDir, siteDir, { recursive: true });
const server = await serve(siteDir);
const port = server.address().port;
const url = `http://127.0.0.1:${port}/index.html`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tubeslide-web-profile-"));
let session = null;
try {
  const size = downloadSize(siteDir);
  console.log(`web test: download ${(size.raw / 1000).toFixed(0)} KB, ${(size.gz / 1000).toFixed(0)} KB gzip, ` +
              `${(size.br / 1000).toFixed(0)} KB brotli`);

  session = await launch(profile);
  // A full quota while the consent is stored: setItem of that one item throws as a full browser
  // storage does, until the test lifts it (after the consent tap, in playFirstRace).
  await session.context.addInitScript(() => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (this === window.localStorage && key === "tubeslide.GDPR" && sessionStorage.getItem("tubeslideRefuseConsent"))
        throw new DOMException("the quota is full", "QuotaExceededError");
      return setItem.call(this, key, value);
    };
  });
  // A stored value someone damaged: the game must say so and play on with the default.
  await session.page.goto(new URL("/blank.html", url).href);
  await session.page.evaluate(() => window.localStorage.setItem("tubeslide.MusicVolume", "float:loud"));
  await session.page.evaluate(() => sessionStorage.setItem("tubeslideRefuseConsent", "1"));
  const firstFrameMs = await open(session, url);
  console.log(`web test: first frame ${Math.round(firstFrameMs)} ms after navigation (fresh profile)`);
  check(session.log.some((line) => line.includes("not a typed value (tubeslide.MusicVolume)")),
        "the damaged stored value was not reported");
  const version = await checkInstallable(session.page, siteDir);
  const earned = await playFirstRace(session);
  check(session.log.some((line) => line.includes('cannot save "GDPR"')), "the refused consent was not reported");
  check(session.log.some((line) => line.includes('after a refused write ("GDPR")')),
        "the consent refused by a full quota was not saved with the race");
  const consent = await session.page.evaluate(() => window.localStorage.getItem("tubeslide.GDPR"));
  check(consent === "int:1", `the consent refused once is stored as ${consent}, not int:1`);
  checkLogLevels(session.log);
  await checkContextComesBack(session.page);

  const reloadedMs = await open(session, url);
  console.log(`web test: first frame ${Math.round(reloadedMs)} ms after navigation (reload)`);
  await checkKept(session, earned, "after a reload");

  await session.context.close();
  session = await launch(profile);
  const restartedMs = await open(session, url);
  console.log(`web test: first frame ${Math.round(restartedMs)} ms after navigation (browser restarted)`);
  await checkKept(session, earned, "after a browser restart");

  await checkLandscape(url);
  await checkSameRaces(url);
  await checkOfflineRace(session, server, url);
  await checkNextBuildReplaces(session, siteDir, port, url, version);
  console.log("web test: passed");
} catch (error) {
  process.exitCode = 1;
  if (!(error instanceof TestFailure)) console.error(`web test: ${error.stack || error}`);
  if (session) {
    const status = await session.page.evaluate(() => document.getElementById("status").textContent).catch(() => "?");
    console.error(`web test: the page's status line: ${status}`);
    const animating = await Promise.race([
      session.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r("yes")))),
      new Promise((r) => setTimeout(() => r("no (none within 5 s)"), 5000)),
    ]).catch(() => "?");
    console.error(`web test: the browser still runs animation frames: ${animating}`);
    console.error(`web test: the page said:\n${session.log.slice(-40).join("\n")}`);
  }
} finally {
  if (session) await session.context.close().catch(() => {});
  await server.stop();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(siteDir, { recursive: true, force: true });
}

// The web build in a phone's browser: headless Chromium (Debian's) with a touch-screen phone's
// viewport loads the page from a local server, accepts the consent panel, starts the race with a
// tap and rides it by holding and releasing, checks the rider paints (through the page's
// window.tubeslide hook) and that a screenshot shows the track, then checks that the level and
// the bank the race earned are still there after a reload and after a browser restart on the
// same profile. Prints the time from navigation to the first frame and the download size.
//
//   node browser_test.mjs --web-dir build/web --out <folder for the screenshot>
//        [--chromium /usr/bin/chromium-headless-shell] [--playwright web/test/node_modules/playwright-core]
//
// Debian's chromium-headless-shell, not `chromium --headless`: the latter's headless mode has
// been seen to stop the page's animation frames for good under a software renderer (frames then
// come only with input), which a race cannot survive.
import { createRequire } from "node:module";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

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
]) {
  if (!fs.existsSync(file)) {
    console.error(`web test: ${file} is missing: ${why}`);
    process.exit(1);
  }
}
const { chromium } = createRequire(import.meta.url)(playwrightDir);

// --- A static server for the build folder, on a free port of 127.0.0.1 --------------------------
const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

function serve(dir) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (name === "/blank.html") {
      // A page of the same origin without the game, to prepare its storage.
      response.writeHead(200, { "Content-Type": "text/html" }).end("<!doctype html><title>blank</title>");
      return;
    }
    const file = path.join(dir, name === "/" ? "index.html" : name);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end("not found");
      return;
    }
    response.writeHead(200, {
      "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// --- The browser ---------------------------------------------------------------------------------
async function launch(profile) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    // WebGL 2 through ANGLE on SwiftShader: no GPU needed.
    // A software frame on a busy machine can take long: no watchdog may kill the GPU process.
    args: ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
           "--disable-gpu-watchdog", "--no-sandbox"],
    viewport: { width: kPhone.width, height: kPhone.height },
    deviceScaleFactor: kPhone.deviceScaleFactor,
    isMobile: true,
    hasTouch: true,
  });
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

function downloadSize(dir) {
  let raw = 0;
  let gzipped = 0;
  for (const name of fs.readdirSync(dir)) {
    if (!/\.(html|js|css|wasm|data)$/.test(name)) continue;
    const bytes = fs.readFileSync(path.join(dir, name));
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gzipped };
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
  await until("the race waiting for its first press", kStepLimitMs, async () => (await state(page))?.race === "waiting");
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

const server = await serve(webDir);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tubeslide-web-profile-"));
let session = null;
try {
  const size = downloadSize(webDir);
  console.log(`web test: download ${(size.raw / 1e6).toFixed(2)} MB, ${(size.gzipped / 1e6).toFixed(2)} MB gzipped`);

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
  const earned = await playFirstRace(session);
  check(session.log.some((line) => line.includes('cannot save "GDPR"')), "the refused consent was not reported");
  check(session.log.some((line) => line.includes('after a refused write ("GDPR")')),
        "the consent refused by a full quota was not saved with the race");
  const consent = await session.page.evaluate(() => window.localStorage.getItem("tubeslide.GDPR"));
  check(consent === "int:1", `the consent refused once is stored as ${consent}, not int:1`);
  await checkContextComesBack(session.page);

  const reloadedMs = await open(session, url);
  console.log(`web test: first frame ${Math.round(reloadedMs)} ms after navigation (reload)`);
  await checkKept(session, earned, "after a reload");

  await session.context.close();
  session = await launch(profile);
  const restartedMs = await open(session, url);
  console.log(`web test: first frame ${Math.round(restartedMs)} ms after navigation (browser restarted)`);
  await checkKept(session, earned, "after a browser restart");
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
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

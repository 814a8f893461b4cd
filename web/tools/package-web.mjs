// The web build's last step, on the folder the build gathered (index.html, tubeslide.js, .wasm,
// .data, the page's files): draws the icons, writes the manifest, writes the service worker with
// this build's version and file list, and precompresses every file as .gz and .br beside it.
//
//   node package-web.mjs --out build/web --worker web/service-worker.js.in [--logo logo.png]
//        [--brotli /usr/bin/brotli]
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

import { iconPng, kBackgroundColour, kThemeColour } from "./icons.mjs";

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

function fail(message) {
  console.error(`package-web: ${message}`);
  process.exit(1);
}

const out = path.resolve(option("out", ""));
const workerTemplate = option("worker", "");
const logo = option("logo", "");
const brotli = option("brotli", "brotli");
if (!fs.existsSync(path.join(out, "index.html"))) fail(`${out} holds no index.html: build the web version first`);
if (!fs.existsSync(workerTemplate)) fail(`no service worker template at '${workerTemplate}'`);

// Sizes launchers and browsers ask for; 180 is the one iOS takes for its home screen.
const kIconSizes = [48, 72, 96, 144, 180, 192, 512];
const kWorker = "service-worker.js";

function writeIfChanged(file, bytes) {
  if (fs.existsSync(file) && fs.readFileSync(file).equals(bytes)) return;
  fs.writeFileSync(file, bytes);
}

// --- Icons and manifest --------------------------------------------------------------------------
let logoPng = null;
if (logo) {
  if (!fs.existsSync(logo)) fail(`the logo '${logo}' does not exist`);
  logoPng = fs.readFileSync(logo);
}
fs.mkdirSync(path.join(out, "icons"), { recursive: true });
for (const size of kIconSizes) {
  try {
    writeIfChanged(path.join(out, "icons", `icon-${size}.png`), iconPng(size, logoPng));
  } catch (error) {
    fail(`the logo '${logo}' cannot be drawn: ${error.message}`);
  }
}
const manifest = {
  name: "Tubeslide",
  short_name: "Tubeslide",
  description: "Slide down tube tracks against the bots and paint them in your colour.",
  start_url: "./index.html",
  scope: "./",
  id: "./index.html",
  display: "fullscreen",
  display_override: ["fullscreen", "standalone"],
  orientation: "portrait",
  theme_color: kThemeColour,
  background_color: kBackgroundColour,
  categories: ["games"],
  icons: [
    ...kIconSizes.filter((s) => s !== 180).map((s) => ({ src: `icons/icon-${s}.png`, sizes: `${s}x${s}`, type: "image/png", purpose: "any" })),
    // The mark keeps inside the circle a mask leaves, so the same pictures serve as maskable.
    ...[192, 512].map((s) => ({ src: `icons/icon-${s}.png`, sizes: `${s}x${s}`, type: "image/png", purpose: "maskable" })),
  ],
};
writeIfChanged(path.join(out, "manifest.webmanifest"), Buffer.from(JSON.stringify(manifest, null, 2) + "\n"));

// --- The files of this build, and its version ------------------------------------------------------
function shipped(dir, prefix = "") {
  const names = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const name = prefix + entry.name;
    if (entry.isDirectory()) names.push(...shipped(path.join(dir, entry.name), `${name}/`));
    else if (!/\.(gz|br)$/.test(name) && name !== kWorker) names.push(name);
  }
  return names.sort();
}
const files = shipped(out);
const digest = crypto.createHash("sha256");
for (const name of files) digest.update(`${name}\0`).update(fs.readFileSync(path.join(out, name)));
const version = digest.digest("hex").slice(0, 16);
const worker = fs.readFileSync(workerTemplate, "utf8")
  .replace("@VERSION@", version)
  .replace("@FILES@", JSON.stringify(files));
writeIfChanged(path.join(out, kWorker), Buffer.from(worker));

// --- Precompressed copies -------------------------------------------------------------------------
// PNGs are compressed already. A copy is kept only where it is smaller; the server sends the
// file itself otherwise.
let sizes = { raw: 0, gz: 0, br: 0 };
for (const name of [...files, kWorker]) {
  const file = path.join(out, name);
  const bytes = fs.readFileSync(file);
  sizes.raw += bytes.length;
  if (name.endsWith(".png")) {
    sizes.gz += bytes.length;
    sizes.br += bytes.length;
    continue;
  }
  const pack = {
    gz: () => zlib.gzipSync(bytes, { level: 9 }),
    br: () => execFileSync(brotli, ["--quality=11", "--stdout", file], { maxBuffer: 1 << 30 }),
  };
  for (const [ext, compress] of Object.entries(pack)) {
    const target = `${file}.${ext}`;
    // A copy made since the file last changed is this file's (brotli at its best is slow).
    const fresh = fs.existsSync(target) && fs.statSync(target).mtimeMs >= fs.statSync(file).mtimeMs;
    const packed = fresh ? fs.readFileSync(target) : compress();
    if (packed.length >= bytes.length) fs.rmSync(target, { force: true });
    else if (!fresh) fs.writeFileSync(target, packed);
    sizes[ext] += Math.min(packed.length, bytes.length);
  }
}
console.log(`package-web: version ${version}, ${files.length + 1} files, ${(sizes.raw / 1024).toFixed(0)} KiB, ` +
            `${(sizes.gz / 1024).toFixed(0)} KiB gzip, ${(sizes.br / 1024).toFixed(0)} KiB brotli`);

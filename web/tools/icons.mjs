// The home-screen icons: the game's mark on its navy, at each size drawn afresh (not scaled from
// one picture), so small icons stay crisp. Without a logo file the mark is the tube seen from
// its end, a coral stripe of paint along its floor and a rider on it, in the riders' palette; a
// logo PNG, when given, takes its place, fitted inside the area every launcher's mask keeps.
import { decodePng, encodePng } from "./png.mjs";

export const kThemeColour = "#141a3a";
export const kBackgroundColour = "#141a3a";

// Of the icon's side, the circle launchers never crop (maskable icons keep their middle 80%).
const kSafeRadius = 0.4;
const kSubsamples = 4;

const hex = (h) => [(h >> 16) & 0xff, (h >> 8) & 0xff, h & 0xff];
const kNavyTop = hex(0x27306e);
const kNavyBottom = hex(0x141a3a);
const kTube = hex(0xe9edf3);
const kTubeShade = hex(0xa9b3c6);
const kTunnel = hex(0x0b1030);
const kPaint = hex(0xff3b5c);  // the first skin colour, coral red
const kRider = hex(0xffd23f);  // sunflower

const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);

function background(v) {
  return mix(kNavyTop, kNavyBottom, Math.min(1, Math.max(0, v + 0.5)));
}

// The mark's colour at (u, v), both from -0.5 to 0.5 across the icon, v downwards; null where
// the background shows.
function mark(u, v) {
  const r = Math.hypot(u, v);
  const outer = 0.34;
  const inner = 0.22;
  if (Math.hypot(u, v - 0.175) < 0.05) return kRider;
  if (r < inner) return mix(kTunnel, kNavyTop, r / inner * 0.5);
  if (r < outer) {
    // Down the tube's floor, within 55° either side of straight down, the paint.
    const fromDown = Math.abs(Math.atan2(u, v));
    const depth = (r - inner) / (outer - inner);
    if (fromDown < (55 * Math.PI) / 180) return mix(kPaint, [255, 255, 255], 0.15 * depth);
    return mix(kTubeShade, kTube, depth);
  }
  return null;
}

function drawMark(size) {
  const rgba = new Uint8Array(size * size * 4);
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < kSubsamples; ++sy) {
        for (let sx = 0; sx < kSubsamples; ++sx) {
          const u = (x + (sx + 0.5) / kSubsamples) / size - 0.5;
          const v = (y + (sy + 0.5) / kSubsamples) / size - 0.5;
          const c = mark(u, v) || background(v);
          for (let k = 0; k < 3; ++k) sum[k] += c[k];
        }
      }
      const at = (y * size + x) * 4;
      for (let k = 0; k < 3; ++k) rgba[at + k] = Math.round(sum[k] / (kSubsamples * kSubsamples));
      rgba[at + 3] = 255;
    }
  }
  return rgba;
}

// The logo fitted into the safe circle's square, each icon pixel the average of the logo pixels
// under it, over the background.
function drawLogo(size, logo) {
  const rgba = new Uint8Array(size * size * 4);
  const box = size * kSafeRadius * Math.SQRT2;
  const scale = box / Math.max(logo.width, logo.height);
  const left = (size - logo.width * scale) / 2;
  const top = (size - logo.height * scale) / 2;
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const v = (y + 0.5) / size - 0.5;
      let colour = background(v);
      const x0 = Math.floor((x - left) / scale), x1 = Math.ceil((x + 1 - left) / scale);
      const y0 = Math.floor((y - top) / scale), y1 = Math.ceil((y + 1 - top) / scale);
      let sum = [0, 0, 0], alpha = 0, count = 0;
      for (let ly = Math.max(0, y0); ly < Math.min(logo.height, y1); ++ly) {
        for (let lx = Math.max(0, x0); lx < Math.min(logo.width, x1); ++lx) {
          const at = (ly * logo.width + lx) * 4;
          const a = logo.rgba[at + 3] / 255;
          for (let k = 0; k < 3; ++k) sum[k] += logo.rgba[at + k] * a;
          alpha += a;
        }
      }
      count = Math.max(1, (x1 - x0) * (y1 - y0));
      if (alpha > 0) colour = mix(colour, sum.map((s) => s / alpha), alpha / count);
      const at = (y * size + x) * 4;
      for (let k = 0; k < 3; ++k) rgba[at + k] = Math.round(colour[k]);
      rgba[at + 3] = 255;
    }
  }
  return rgba;
}

// A PNG icon `size` pixels square; `logoPng` the bytes of a logo file, or null for the mark.
export function iconPng(size, logoPng) {
  const rgba = logoPng ? drawLogo(size, decodePng(logoPng)) : drawMark(size);
  return encodePng(size, size, rgba);
}

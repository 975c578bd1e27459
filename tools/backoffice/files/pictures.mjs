// Studio photographs of pieces that do not exist. A look is `{ shape, pattern, colour }`.

import jpeg from 'jpeg-js';
import { INSIDE, NOTHING, PATTERNED, surfaceOf } from './surface.mjs';

const SAMPLES = 2;
const QUALITY = 88;
const CREAM = 0xfbf5e9;
const WHITE = 0xffffff;
const BACKDROPS = { promo: [0xf9e7d2, 0xbfe0e2], info: [0xe3eefb, 0xb9d2f2], success: [0xe6f5e9, 0xb5dfc3], warning: [0xfff4d6, 0xf7d398] };

const fraction = (value) => value - Math.floor(value);
const channel = (colour, i) => (colour >> (16 - 8 * i)) & 0xff;

// Whether the clay shows through the glaze, by the share of the way around and up the wall.
const PATTERNS = {
  plain: () => false,
  dipped: (around, up) => up < 0.36 + 0.04 * Math.sin(around * 4 * Math.PI),
  stripes: (_, up) => up > 0.1 && up < 0.9 && fraction(up * 7) < 0.35,
  dots: (around, up) => up > 0.14 && up < 0.86 && Math.hypot(fraction(around * 16 + Math.floor(up * 7) / 2) - 0.5, fraction(up * 7) - 0.5) < 0.24,
  waves: (around, up) => up > 0.12 && fraction(up * 5 + 0.22 * Math.sin(around * 16 * Math.PI)) < 0.3 && up < 0.92,
  fluted: (around, up) => up > 0.08 && up < 0.8 && fraction(around * 20) < 0.28,
  band: (_, up) => Math.abs(up - 0.52) < 0.12 || Math.abs(Math.abs(up - 0.52) - 0.18) < 0.015,
};

/** `colourAt` takes the shares of the width and the height, and the channel. */
function makeCanvas(width, height, colourAt) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0, at = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x, at += 4) for (let i = 0; i < 3; ++i) data[at + i] = colourAt(x / width, y / height, i);
  }
  return { width, height, data };
}

function shadowAt({ x, y, radius, flattening }, right, down) {
  const distance = ((right - x - 0.02) / radius) ** 2 + ((down - y - 0.01) / (radius * flattening)) ** 2;
  return distance < 1.3 ? 0.34 * (1 - distance / 1.3) ** 2 : 0;
}

function drawPiece({ width, data }, look, left, top, side) {
  const surface = surfaceOf(look.shape, side * SAMPLES);
  const { part, light, gloss, around, up, foot } = surface;
  const showsClay = PATTERNS[look.pattern];
  const mixed = [0, 0, 0];
  for (let y = 0; y < side; ++y) {
    for (let x = 0; x < side; ++x) {
      const pixel = ((top + y) * width + left + x) * 4;
      const unshaded = 1 - shadowAt(foot, x / side, y / side);
      mixed.fill(0);
      for (let sample = 0; sample < SAMPLES * SAMPLES; ++sample) {
        const at = (y * SAMPLES + Math.floor(sample / SAMPLES)) * surface.side + x * SAMPLES + (sample % SAMPLES);
        const bare = part[at] === INSIDE || (part[at] === PATTERNED && showsClay(around[at] / 255, up[at] / 255));
        for (let i = 0; i < 3; ++i) {
          const lit = (channel(bare ? CREAM : look.colour, i) * light[at]) / 255;
          mixed[i] += part[at] === NOTHING ? data[pixel + i] * unshaded : lit + ((255 - lit) * gloss[at]) / 255;
        }
      }
      for (let i = 0; i < 3; ++i) data[pixel + i] = mixed[i] / (SAMPLES * SAMPLES);
    }
  }
}

export function productPicture(look, side) {
  const canvas = makeCanvas(side, side, (_x, _y, i) => channel(WHITE, i));
  drawPiece(canvas, look, 0, 0, side);
  return jpeg.encode(canvas, QUALITY).data;
}

/** The pieces in a row, before a backdrop in the announcement's tone. */
export function showcasePicture(looks, width, height, tone) {
  const [from, to] = BACKDROPS[tone];
  const canvas = makeCanvas(width, height, (x, y, i) => channel(from, i) + (channel(to, i) - channel(from, i)) * (0.75 * x + 0.25 * y));
  const side = Math.round(height * 0.66);
  const pitch = (width - side - 40) / (looks.length - 1);
  looks.forEach((look, i) => drawPiece(canvas, look, Math.round(20 + i * pitch), Math.round((height - side) / 2), side));
  return jpeg.encode(canvas, QUALITY).data;
}

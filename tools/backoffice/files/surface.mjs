// Works out once, for a shape and a size, what each pixel sees and how it is lit. Glazing it is then a quick pass.

import { SHAPES } from './shapes.mjs';

export const NOTHING = 0;
export const PATTERNED = 1;
export const GLAZED = 2;
export const INSIDE = 3;

const STEP_PIXELS = 0.6;
const LIP_RADIUS = 0.007;
const WIDEST_SHADOW = 0.41;

const unit = (vector) => vector.map((part) => part / Math.hypot(...vector));
// In the viewer's axes: right, up, towards the viewer.
const LIGHT = unit([-0.55, 0.55, 0.65]);
const HALFWAY = unit([LIGHT[0], LIGHT[1] - 0.25, LIGHT[2] + 1]);

const blend = (from, to, share) => from.map((part, i) => part + (to[i] - part) * share);

/** Rounds the corners of a path by cutting them again and again; its ends stay. */
function rounded(path, cuts = 5) {
  if (cuts === 0) return path;
  const inner = path.slice(1).flatMap((to, i) => [blend(path[i], to, 0.25), blend(path[i], to, 0.75)]);
  return rounded([path[0], ...inner, path.at(-1)], cuts - 1);
}

/** Points along the rounded path, at most `step` apart, each with the direction of travel. */
function* along(corners, step) {
  const path = rounded(corners);
  for (let i = 1; i < path.length; ++i) {
    const [dx, dy] = [path[i][0] - path[i - 1][0], path[i][1] - path[i - 1][1]];
    const length = Math.hypot(dx, dy);
    for (let at = 0; at < length; at += step) yield { point: blend(path[i - 1], path[i], at / length), dx: dx / length, dy: dy / length };
  }
}

class Surface {
  constructor(shape, side) {
    const plane = () => new Uint8Array(side * side);
    Object.assign(this, { side, part: plane(), light: plane(), gloss: plane(), around: plane(), up: plane() });
    this.depth = new Float32Array(side * side).fill(-Infinity);
    [this.sin, this.cos] = [Math.sin(shape.tilt), Math.cos(shape.tilt)];
    const outline = shape.walls.flat();
    const top = Math.max(...outline.map(([radius, height]) => height * this.cos + radius * this.sin));
    const bottom = Math.min(...outline.map(([radius, height]) => height * this.cos - radius * this.sin));
    /** Where the centre of the foot is in the picture, and how wide a shadow it casts. */
    this.foot = { x: 0.5 + (shape.shift ?? 0), y: 0.49 + (top + bottom) / 2, radius: Math.min(WIDEST_SHADOW, Math.max(...outline.map(([radius]) => radius)) * 1.15), flattening: this.sin };
  }

  /** Claims the pixel when nothing nearer is there. The normal is in the viewer's axes. */
  plot(x, y, depth, nx, ny, nz, part, around = 0, up = 0) {
    const at = Math.floor((this.foot.y - y) * this.side) * this.side + Math.floor((this.foot.x + x) * this.side);
    if (!(depth > this.depth[at])) return;
    const facing = nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2];
    const mirror = nx * HALFWAY[0] + ny * HALFWAY[1] + nz * HALFWAY[2];
    this.depth[at] = depth;
    this.part[at] = part;
    this.light[at] = 255 * (0.7 + 0.3 * facing);
    this.gloss[at] = 255 * ((mirror > 0.85 ? 0.5 * mirror ** 60 : 0) + 0.2 * (1 - nz) ** 3);
    this.around[at] = 255 * around;
    this.up[at] = 255 * up;
  }

  ball(x, height, z, radius, part) {
    const [y, depth] = [height * this.cos - z * this.sin, height * this.sin + z * this.cos];
    const step = STEP_PIXELS / this.side / radius;
    for (let ny = -1; ny <= 1; ny += step) {
      for (let nx = -1; nx <= 1; nx += step) {
        const nz = Math.sqrt(1 - nx * nx - ny * ny);
        if (nz >= 0) this.plot(x + nx * radius, y + ny * radius, depth + nz * radius, nx, ny, nz, part);
      }
    }
  }

  ring({ point: [radius, height], dx, dy }, outer, inner, up) {
    const count = Math.ceil((2 * Math.PI * radius * this.side) / STEP_PIXELS);
    const { sin, cos } = this;
    for (let i = 0; i < count; ++i) {
      const angle = (2 * Math.PI * i) / count;
      const across = Math.sin(angle);
      const forward = -Math.cos(angle);
      const ny = -dx * cos - dy * forward * sin;
      const nz = -dx * sin + dy * forward * cos;
      const flip = nz < 0 ? -1 : 1;
      const z = radius * forward;
      this.plot(radius * across, height * cos - z * sin, height * sin + z * cos, flip * dy * across, flip * ny, flip * nz, nz < 0 ? inner : outer, i / count, up);
    }
  }

  lip([radius, height]) {
    for (let angle = 0; angle < 2 * Math.PI; angle += LIP_RADIUS / radius / 3)
      this.ball(radius * Math.sin(angle), height, radius * Math.cos(angle), LIP_RADIUS, GLAZED);
  }
}

function build(shape, side) {
  const surface = new Surface(shape, side);
  shape.walls.forEach((wall, i) => {
    const [[, foot], rim] = [wall[0], wall.at(-1)];
    const outer = i === 0 ? PATTERNED : GLAZED;
    const inner = i === 0 && !shape.faceUp ? INSIDE : outer;
    for (const ring of along(wall, STEP_PIXELS / side)) {
      const [radius, height] = ring.point;
      surface.ring(ring, outer, inner, shape.faceUp ? 1 - radius / rim[0] : (height - foot) / (rim[1] - foot));
    }
    if (rim[0] > 0) surface.lip(rim);
  });
  for (const tube of shape.tubes ?? []) {
    for (const { point: [x, height, radius] } of along(tube, 0.01)) surface.ball(x, height, 0, radius, GLAZED);
  }
  surface.depth = null;
  return surface;
}

const built = new Map();

export function surfaceOf(shapeName, side) {
  const key = `${shapeName}/${side}`;
  if (!built.has(key)) built.set(key, build(SHAPES[shapeName], side));
  return built.get(key);
}

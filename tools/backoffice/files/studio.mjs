// Painting a picture takes tens of milliseconds and every test process wants the same ones, so they are painted on
// another thread, where they hold up no answer, and kept in the build folder.

import { createHash } from 'node:crypto';
import { once } from 'node:events';
import { mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { Worker, isMainThread, parentPort } from 'node:worker_threads';

const KEPT = new URL('../../../build/backoffice-pictures/', import.meta.url);
const PAINTER_SOURCES = ['pictures.mjs', 'shapes.mjs', 'surface.mjs'];

const digest = (text) => createHash('sha256').update(text).digest('hex').slice(0, 32);
let painterVersion;
let painter;
let queue = Promise.resolve();

async function paint(order) {
  painter ??= new Worker(new URL(import.meta.url));
  painter.postMessage(order);
  const [picture] = await once(painter, 'message');
  return Buffer.from(picture);
}

function keep(file, picture) {
  const partial = new URL(`${file}.${process.pid}`);
  mkdirSync(KEPT, { recursive: true });
  writeFileSync(partial, picture);
  renameSync(partial, file);
  return picture;
}

/** The JPEG that the function of this name in pictures.mjs gives for the arguments. */
export function picture(name, ...args) {
  painterVersion ??= digest(PAINTER_SOURCES.map((source) => readFileSync(new URL(source, import.meta.url))).join());
  const file = new URL(`${digest(JSON.stringify([painterVersion, name, args]))}.jpg`, KEPT);
  const paintInTurn = () => (queue = queue.then(() => paint({ name, args }))).then((painted) => keep(file, painted));
  return readFile(file).catch(paintInTurn);
}

if (!isMainThread) {
  const pictures = await import('./pictures.mjs');
  parentPort.on('message', ({ name, args }) => parentPort.postMessage(pictures[name](...args)));
}

// Fails when a screen reaches into another screen's folder. A screen includes another only to embed it whole,
// through that screen's one entry header (`screens/B/B.h`), and no two screens include each other; what several
// screens share lives in `screens/shared/`, which includes no screen at all.
// Usage: node screen_includes.mjs SCREENS_FOLDER
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative, sep } from "node:path";

const screens = process.argv[2];

function* sources(folder) {
  for (const name of readdirSync(folder).sort()) {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) yield* sources(path);
    else if (/\.(h|cpp)$/.test(name)) yield path;
  }
}

const faults = [];
const reaches = new Map();
for (const path of sources(screens)) {
  const file = relative(screens, path).split(sep).join("/");
  const from = file.split("/")[0];
  if (!file.includes("/")) continue;
  for (const [, included] of readFileSync(path, "utf8").matchAll(/^#include "zr_desktop\/screens\/([^"]+)"/gm)) {
    const parts = included.split("/");
    const to = parts[0];
    if (parts.length === 1 || to === from || to === "shared") continue;
    if (from === "shared") {
      faults.push(`${file} includes the screen ${to} (${included}): what screens share must not depend on one`);
      continue;
    }
    if (included !== `${to}/${to}.h`)
      faults.push(`${file} reaches into ${to} (${included}): embed it through ${to}/${to}.h, or move what both use into shared/`);
    if (!reaches.has(from)) reaches.set(from, new Set());
    reaches.get(from).add(to);
  }
}
for (const [from, tos] of reaches)
  for (const to of tos)
    if (from < to && reaches.get(to)?.has(from)) faults.push(`${from} and ${to} include each other`);

for (const fault of faults) console.error(fault);
process.exit(faults.length ? 1 : 0);

// Turns the Lucide drawings that icons.h names into the path commands that zr_gui paints.
import { readFileSync, writeFileSync } from "node:fs";
import svgpath from "svgpath";

const [output, header, folder] = process.argv.slice(2);

const oval = (x, y, rx, ry) => `M${x - rx} ${y}a${rx} ${ry} 0 1 0 ${2 * rx} 0a${rx} ${ry} 0 1 0 ${-2 * rx} 0z`;

const outlines = {
  path: ({ d }) => d,
  line: ({ x1, y1, x2, y2 }) => `M${x1} ${y1}L${x2} ${y2}`,
  polyline: ({ points }) => `M${points}`,
  polygon: ({ points }) => `M${points}z`,
  circle: ({ cx, cy, r }) => oval(+cx, +cy, +r, +r),
  rect: ({ x = 0, y = 0, width, height, ry = 0, rx: r = ry }) => {
    const [w, h] = [width - 2 * r, height - 2 * r];
    const corner = (dx, dy) => `a${r} ${r} 0 0 1 ${dx * r} ${dy * r}`;
    return `M${+x + +r} ${y}h${w}${corner(1, 1)}v${h}${corner(-1, 1)}h${-w}${corner(-1, -1)}v${-h}${corner(1, -1)}z`;
  },
};

function commands(outline) {
  const steps = [];
  svgpath(outline).abs().unarc().unshort().iterate(([verb, ...numbers], _index, x, y) => {
    if (verb === "H") steps.push("L", numbers[0], y);
    else if (verb === "V") steps.push("L", x, numbers[0]);
    else if (verb === "Q") {
      const [cx, cy, toX, toY] = numbers;
      steps.push("C", (x + 2 * cx) / 3, (y + 2 * cy) / 3, (toX + 2 * cx) / 3, (toY + 2 * cy) / 3, toX, toY);
    } else steps.push(verb.toUpperCase(), ...numbers);
  });
  return steps.map((step) => `${typeof step === "number" ? +step.toFixed(3) : step} `).join("");
}

function glyph(name) {
  const drawn = { stroked: "", filled: "" };
  for (const [, tag, rest] of readFileSync(`${folder}/${name}.svg`, "utf8").matchAll(/<(\w+)\s([^>]*)\/>/g)) {
    const attributes = Object.fromEntries([...rest.matchAll(/([\w-]+)="([^"]*)"/g)].map((found) => found.slice(1)));
    const path = commands(outlines[tag](attributes));
    drawn.stroked += path;
    if (attributes.fill === "currentColor") drawn.filled += path;
  }
  return `{"${drawn.stroked}", "${drawn.filled}"},`;
}

const names = [...readFileSync(header, "utf8").matchAll(/^ {2}\w+, +\/\/ ([\w-]+)$/gm)].map((found) => found[1]);
writeFileSync(output, `#include "zr_ui/icons.h"
const zr_gui::Glyph& zr_ui::icons::drawing(Icon icon) {
  static constexpr zr_gui::Glyph glyphs[] = {
${names.map(glyph).join("\n")}
  };
  return glyphs[static_cast<int>(icon)];
}
`);

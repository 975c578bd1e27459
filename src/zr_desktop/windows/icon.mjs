// Writes an icon file that holds the program's PNG as it is, which Windows has read since Vista.
import { readFileSync, writeFileSync } from "node:fs";

const [output, input] = process.argv.slice(2);
const png = readFileSync(input);
const width = png.readUInt32BE(16);
const height = png.readUInt32BE(20);
if (png.toString("latin1", 1, 4) !== "PNG" || width > 256 || height > 256) {
  throw new Error(`${input} is no PNG of at most 256 by 256 pixels`);
}

const header = Buffer.alloc(6 + 16);
header.writeUInt16LE(1, 2); // an icon, not a cursor
header.writeUInt16LE(1, 4); // one picture
header.writeUInt8(width % 256, 6); // 0 stands for 256
header.writeUInt8(height % 256, 7);
header.writeUInt16LE(1, 10); // planes
header.writeUInt16LE(32, 12); // bits per pixel
header.writeUInt32LE(png.length, 14);
header.writeUInt32LE(header.length, 18);
writeFileSync(output, Buffer.concat([header, png]));

// Writes the C++ source behind zr_embed.
import { readFileSync, writeFileSync } from "node:fs";
import { relative } from "node:path";

const [output, qualifiedName, folder, ...files] = process.argv.slice(2);
const namespace = qualifiedName.split("::");
const name = namespace.pop();

const entries = files.sort().map((file) => {
  const bytes = readFileSync(file);
  const literal = bytes.toString("hex").replace(/../g, "\\x$&").replace(/.{400}/g, '$&"\n"');
  return `{${JSON.stringify(relative(folder, file))}, {"${literal}", ${bytes.length}}},`;
});

writeFileSync(output, `#include "zr_base/embedded.h"
namespace ${namespace.join("::")} {
zr_base::EmbeddedFiles ${name}() {
  static constexpr std::array<zr_base::EmbeddedFile, ${entries.length}> files{{
${entries.join("\n")}
  }};
  return files;
}
}
`);

// Debian's chromium for the browser tests: found on the PATH (playwright-core
// downloads no browser of its own).
import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";

export function chromiumOnPath() {
  for (const folder of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not in this folder
      }
    }
  }
  throw new Error("no chromium on the PATH; scripts/install-deps.sh installs Debian's chromium");
}

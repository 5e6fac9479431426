// The live page's frame rate during a flight: starts simhost --live
// --autopilot on a free port, opens the page in Debian's headless chromium
// (WebGL in software, SwiftShader) at 1280 x 800, and every 20 s for two
// minutes reads 300 frame times from requestAnimationFrame, printing their
// median, 90th percentile and worst with the gliders' states at the time.
// playwright-core comes from the live browser test's build folder, where the
// build installs it.
//
//   node bench/live_frame_rate.mjs SIMHOST build/native/tests/live
import { spawn } from "node:child_process";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { chromiumOnPath } from "../tests/browser/chromium_on_path.mjs";

const [simhost, testFolder] = process.argv.slice(2);
if (!simhost || !testFolder) {
  console.error("usage: node bench/live_frame_rate.mjs SIMHOST LIVE_TEST_BUILD_FOLDER");
  process.exit(2);
}
const { chromium } = await import(pathToFileURL(join(testFolder, "node_modules/playwright-core/index.mjs")).href);

const child = spawn(simhost, ["--live", "--autopilot", "--port", "0", "--quiet"], { stdio: ["ignore", "pipe", "inherit"] });
let output = "";
const address = await new Promise((done, fail) => {
  child.stdout.on("data", (data) => {
    output += data;
    const found = output.match(/open (http:\/\/127\.0\.0\.1:\d+\/)/);
    if (found) done(found[1]);
  });
  child.on("exit", () => fail(new Error("simhost ended early")));
});

const browser = await chromium.launch({
  executablePath: chromiumOnPath(),
  headless: true,
  args: ["--no-first-run", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [])],
});
const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
await page.goto(address);
await page.waitForFunction(() => window.live && window.live.state, null, { timeout: 20000 });

const frames = 300;
for (let sample = 0; sample < 7; sample++) {
  await page.waitForTimeout(sample === 0 ? 3000 : 20000);
  const seen = await page.evaluate((count) => new Promise((done) => {
    const times = [];
    const step = (now) => { times.push(now); if (times.length <= count) requestAnimationFrame(step); else done(times); };
    requestAnimationFrame(step);
  }).then((times) => ({
    gaps: times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b),
    gliders: window.live.state.gliders.map((glider) => glider.state).join(", "),
  })), frames);
  const at = (fraction) => seen.gaps[Math.min(seen.gaps.length - 1, Math.floor(seen.gaps.length * fraction))].toFixed(1);
  console.log(`${sample * 20 + 3} s: median ${at(0.5)} ms, 90th percentile ${at(0.9)} ms, worst ${at(1)} ms; gliders: ${seen.gliders || "none"}`);
}
await browser.close();
child.kill("SIGINT");
await new Promise((done) => child.on("exit", done));

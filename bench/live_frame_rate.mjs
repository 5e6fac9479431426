// The live page's frame rate after a long session: starts simhost --live
// --autopilot (the default scenario's three tows, flown by its steps) on a
// free port, opens the page in Debian's headless chromium (WebGL in
// software, SwiftShader) at 1280 x 800, sets the speed to 4x and reads 600
// frame times from requestAnimationFrame at the start and once the session
// has flown the given simulated minutes (40 by default: 10 minutes of wall
// time at 4x). Prints the median, 90th percentile and worst of each, with
// the gliders' states and the points the map inset holds at the time. The
// wait is bounded: it gives up a minute after the session should have got
// there.
// playwright-core comes from the live browser test's build folder, where the
// build installs it.
//
//   node bench/live_frame_rate.mjs SIMHOST build/native/tests/live [SIMULATED_MINUTES [SIMHOST_ARGUMENT...]]
//
// Further arguments go to simhost (--live-page FOLDER measures another
// version of the page).
import { spawn } from "node:child_process";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { chromiumOnPath } from "../tests/browser/chromium_on_path.mjs";

const [simhost, testFolder, minutesText = "40", ...simhostArguments] = process.argv.slice(2);
const minutes = Number(minutesText);
if (!simhost || !testFolder || !(minutes > 0)) {
  console.error("usage: node bench/live_frame_rate.mjs SIMHOST LIVE_TEST_BUILD_FOLDER [SIMULATED_MINUTES [SIMHOST_ARGUMENT...]]");
  process.exit(2);
}
const { chromium } = await import(pathToFileURL(join(testFolder, "node_modules/playwright-core/index.mjs")).href);
const SPEED = 4;
const FRAMES = 600;

const child = spawn(simhost, ["--live", "--autopilot", "--port", "0", "--quiet", ...simhostArguments], { stdio: ["ignore", "pipe", "inherit"] });
const exited = new Promise((done) => child.on("exit", done));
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
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(address);
  await page.waitForFunction(() => window.live && window.live.state, null, { timeout: 20000 });
  await page.selectOption("#speed", String(SPEED));
  await page.waitForFunction((speed) => window.live.state.speed === speed, SPEED, { timeout: 10000 });

  const measure = async (label) => {
    const seen = await page.evaluate((count) => new Promise((done) => {
      const times = [];
      const step = (now) => { times.push(now); if (times.length <= count) requestAnimationFrame(step); else done(times); };
      requestAnimationFrame(step);
    }).then((times) => ({
      gaps: times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b),
      elapsed: window.live.state.elapsed,
      gliders: window.live.state.gliders.map((glider) => glider.state).join(", "),
      points: window.live.map && window.live.map() ? window.live.map().pointCount() : "?",
      pixelRatio: window.live.scene() ? window.live.scene().pixelRatio : 0,
    })), FRAMES);
    const at = (fraction) => seen.gaps[Math.min(seen.gaps.length - 1, Math.floor(seen.gaps.length * fraction))].toFixed(1);
    console.log(`${label} (${(seen.elapsed / 60).toFixed(1)} simulated min): median ${at(0.5)} ms, ` +
      `90th percentile ${at(0.9)} ms, worst ${at(1)} ms over ${seen.gaps.length} frames; ` +
      `map: ${seen.points} track points; pixel ratio ${seen.pixelRatio.toFixed(2)}; gliders: ${seen.gliders || "none"}`);
  };

  await page.waitForTimeout(3000);
  await measure("start");
  const wallLimit = (minutes * 60 / SPEED + 60) * 1000;
  await page.waitForFunction((seconds) => window.live.state.elapsed >= seconds, minutes * 60,
    { timeout: wallLimit, polling: 1000 });
  await measure(`after ${minutes} simulated minutes at ${SPEED}x`);
} finally {
  await browser.close();
  child.kill("SIGINT");
  await exited;
}

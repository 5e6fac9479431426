// Drives a replay page written by simhost in Debian's chromium (found on the
// PATH; playwright-core downloads no browser) and checks what a user would:
// the page loads cleanly and fetches nothing, the map is drawn, the slider
// and the keys move the objects, and playing to the end shows the last
// notice, smoothly.
//
//   node replay_browser_test.mjs PAGE.html SCREENSHOT.png
import assert from "node:assert/strict";
import { accessSync, constants, statSync } from "node:fs";
import { delimiter, join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const [pagePath, screenshotPath] = process.argv.slice(2);
if (!pagePath || !screenshotPath) {
  console.error("usage: node replay_browser_test.mjs PAGE.html SCREENSHOT.png");
  process.exit(2);
}

function chromiumOnPath() {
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

// A time the slider takes as it is: its step is a tenth of a second.
const sliderValue = (seconds) => String(Math.round(seconds * 10) / 10);

const checks = [];
async function check(name, body) {
  try {
    await body();
    checks.push(`ok    ${name}`);
  } catch (error) {
    checks.push(`FAIL  ${name}: ${error.message}`);
  }
}

// Pixels of the map canvas that are not its background, and the number of
// different colours among them, from a grid of samples.
async function mapCoverage(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("map");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const background = [data[0], data[1], data[2]].join(",");
    let drawn = 0, samples = 0;
    const colours = new Set();
    for (let y = 0; y < canvas.height; y += 3) {
      for (let x = 0; x < canvas.width; x += 3) {
        const i = (y * canvas.width + x) * 4;
        const colour = [data[i], data[i + 1], data[i + 2]].join(",");
        samples++;
        if (colour !== background) drawn++;
        colours.add(colour);
      }
    }
    return { drawnFraction: drawn / samples, colours: colours.size };
  });
}

const browser = await chromium.launch({
  executablePath: chromiumOnPath(),
  headless: true,
  args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync"],
});
let failed = false;
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  const consoleErrors = [];
  const outsideRequests = [];
  page.on("console", (message) => { if (message.type() === "error") consoleErrors.push(message.text()); });
  page.on("pageerror", (error) => consoleErrors.push(error.message));
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith("file:") && !url.startsWith("data:")) outsideRequests.push(url);
  });

  await page.goto(pathToFileURL(resolve(pagePath)).href);
  await page.waitForFunction(() => window.replay !== undefined);
  const flight = await page.evaluate(() => JSON.parse(document.getElementById("flight-data").textContent));
  const duration = await page.evaluate(() => window.replay.duration);

  await check("the page shows the scenario's name", async () => {
    assert.equal(await page.textContent("h1"), flight.title);
    assert.match(await page.title(), new RegExp(flight.title));
  });

  await check("the map is drawn (runways, tracks, marks)", async () => {
    await page.waitForTimeout(300);
    const coverage = await mapCoverage(page);
    assert.ok(coverage.drawnFraction > 0.01, `only ${(coverage.drawnFraction * 100).toFixed(2)} % of the map drawn`);
    assert.ok(coverage.colours > 30, `only ${coverage.colours} colours on the map`);
  });

  await check("the slider moves the objects", async () => {
    const slider = page.locator("#time-slider");
    await slider.fill(sliderValue(duration * 0.2));
    await page.waitForTimeout(100);
    const early = await page.evaluate(() => window.replay.positions());
    const earlyMap = await page.locator("#map").screenshot();
    await slider.fill(sliderValue(duration * 0.6));
    await page.waitForTimeout(100);
    const late = await page.evaluate(() => window.replay.positions());
    const lateMap = await page.locator("#map").screenshot();
    assert.ok(Math.abs((await page.evaluate(() => window.replay.time)) - duration * 0.6) < 0.2, "time follows");
    const moved = late.filter((object) => {
      const before = early.find((other) => other.name === object.name);
      return before && Math.hypot(object.x - before.x, object.y - before.y) > 2;
    });
    assert.ok(moved.length > 0, `no object moved on the map: ${JSON.stringify(early)} ${JSON.stringify(late)}`);
    assert.ok(!earlyMap.equals(lateMap), "the map looks the same at both times");
  });

  await check("the keys step, play and pause", async () => {
    await page.locator("#time-slider").fill(sliderValue(duration * 0.5));
    await page.locator("body").click({ position: { x: 5, y: 5 } });
    const at = await page.evaluate(() => window.replay.time);
    await page.keyboard.press("ArrowRight");
    assert.ok(Math.abs((await page.evaluate(() => window.replay.time)) - (at + 5)) < 0.01, "right arrow: 5 s on");
    await page.keyboard.press("Shift+ArrowLeft");
    assert.ok(Math.abs((await page.evaluate(() => window.replay.time)) - (at - 55)) < 0.01, "shift+left: 60 s back");
    await page.keyboard.press("Space");
    assert.equal(await page.evaluate(() => window.replay.playing), true, "space plays");
    await page.waitForTimeout(300);
    await page.keyboard.press("Space");
    assert.equal(await page.evaluate(() => window.replay.playing), false, "space pauses");
    assert.ok((await page.evaluate(() => window.replay.time)) > at - 55, "time went on while playing");
    assert.equal(await page.textContent("#play"), "Play");
  });

  await check("playing to the end at 1000x is smooth and shows the last notice", async () => {
    await page.selectOption("#speed", "1000");
    await page.keyboard.press("Home");
    await page.keyboard.press("Space");
    const frames = await page.evaluate(() => new Promise((done) => {
      const times = [];
      const step = (now) => {
        times.push(now);
        if (window.replay.playing) requestAnimationFrame(step); else done(times);
      };
      requestAnimationFrame(step);
    }));
    assert.equal(await page.evaluate(() => window.replay.time), duration, "stopped at the end");
    const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
    const median = gaps[Math.floor(gaps.length / 2)];
    console.log(`played ${duration} s in ${frames.length} frames, median frame ${median.toFixed(1)} ms`);
    assert.ok(median < 40, `median frame time ${median.toFixed(1)} ms`);
    const last = flight.notices[flight.notices.length - 1];
    const log = await page.locator("#notice-log li").first().textContent();
    assert.ok(log.includes(last.text), `the newest notice in the log is "${log}", not "${last.text}"`);
    if (last.until >= duration) assert.equal(await page.textContent("#notice-area"), last.text);
  });

  await check("a screenshot shows the map", async () => {
    await page.screenshot({ path: screenshotPath });
    assert.ok(statSync(screenshotPath).size > 30000, "the screenshot is nearly empty");
    const coverage = await mapCoverage(page);
    assert.ok(coverage.drawnFraction > 0.01 && coverage.colours > 30, JSON.stringify(coverage));
  });

  await check("no console errors and no request outside the page", async () => {
    assert.deepEqual(consoleErrors, []);
    assert.deepEqual(outsideRequests, []);
  });
} finally {
  await browser.close();
  for (const line of checks) console.log(line);
  failed = checks.length === 0 || checks.some((line) => line.startsWith("FAIL"));
}
process.exit(failed ? 1 : 0);

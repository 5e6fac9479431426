// Drives a replay page written by simhost in Debian's chromium (found on the
// PATH; playwright-core downloads no browser) and checks what a user would:
// the page loads cleanly and fetches nothing, the map is drawn, the slider
// and the keys move the objects, and playing to the end shows the last
// notice, smoothly; the labels of aircraft close together stay apart, a
// glider on the tow shows its speed over the ground, heights say what they
// are measured from, the host's events are in the log and on the slider,
// the strip chart follows the time, and follow mode keeps the selected
// object in the middle.
//
//   node replay_browser_test.mjs PAGE.html SCREENSHOT.png
import assert from "node:assert/strict";
import { statSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { chromiumOnPath } from "./chromium_on_path.mjs";

const [pagePath, screenshotPath] = process.argv.slice(2);
if (!pagePath || !screenshotPath) {
  console.error("usage: node replay_browser_test.mjs PAGE.html SCREENSHOT.png");
  process.exit(2);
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
    // The host's last event (the last stop) comes at the same time as the last notice.
    const newest = (await page.locator("#notice-log li").allTextContents()).slice(0, 2).join(" | ");
    assert.ok(newest.includes(last.text), `the newest entries in the log are "${newest}", not "${last.text}"`);
    const events = await page.evaluate(() => window.replay.events());
    assert.ok(newest.includes(events[events.length - 1].text), `"${newest}" lacks the host's last event`);
    if (last.until >= duration) assert.equal(await page.textContent("#notice-area"), last.text);
  });

  const gliderOne = flight.objects.find((object) => object.name === "GLD1");
  const attach = gliderOne.events.find((event) => event.moment === "attach").time;
  const release = gliderOne.events.find((event) => event.moment === "release").time;
  const setTime = (time) => page.evaluate((t) => { window.replay.pause(); window.replay.setTime(t); }, time);
  const settle = () => page.waitForTimeout(80);

  await check("labels of aircraft close together do not overlap", async () => {
    await page.evaluate(() => { window.replay.select("GLD1"); window.replay.setFollow(true); });
    const towName = flight.objects[0].name;
    // Parked side by side at the threshold; then GLD1 a rope's length behind the tow aircraft.
    const crowds = [[gliderOne.t[0] + 2, ["GLD1", "GLD2", "GLD3"]], [attach + 20, ["GLD1", towName]],
                    [attach + 90, ["GLD1", towName]], [release + 1, ["GLD1", towName]]];
    for (const [time, crowd] of crowds) {
      await setTime(time);
      await settle();
      const labels = await page.evaluate(() => window.replay.labels());
      const present = await page.evaluate(() => window.replay.positions());
      assert.equal(labels.length, present.length, `a label for each aircraft at ${time} s`);
      for (let i = 0; i < labels.length; i++) {
        for (let j = i + 1; j < labels.length; j++) {
          const [a, b] = [labels[i], labels[j]];
          const apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
          assert.ok(apart, `at ${time} s the labels of ${a.name} and ${b.name} overlap: ${JSON.stringify([a, b])}`);
        }
        for (const aircraft of present) {
          const inside = aircraft.x > labels[i].x && aircraft.x < labels[i].x + labels[i].width &&
                         aircraft.y > labels[i].y && aircraft.y < labels[i].y + labels[i].height;
          assert.ok(!inside, `at ${time} s the label of ${labels[i].name} covers ${aircraft.name}`);
        }
      }
      // The aircraft of the crowd are close enough for their labels to collide.
      const members = present.filter((aircraft) => crowd.includes(aircraft.name));
      assert.equal(members.length, crowd.length, `${crowd} at ${time} s`);
      const spread = Math.max(...members.map((a) => Math.hypot(a.x - members[0].x, a.y - members[0].y)));
      assert.ok(spread < 60, `${crowd} are ${spread.toFixed(0)} px apart at ${time} s: no crowd to check`);
    }
  });

  await check("the field's labels lie whole on the map, clear of one another and of the aircraft's labels", async () => {
    const mapBox = await page.locator("#map").boundingBox();
    // The whole map, as the page opens.
    await page.evaluate(() => window.replay.setFollow(false));
    await page.dblclick("#map", { position: { x: 20, y: 20 } });
    for (const time of [0, attach + 20, release + 1, duration]) {
      await setTime(time);
      await settle();
      const field = await page.evaluate(() => window.replay.fieldLabels());
      const aircraft = await page.evaluate(() => window.replay.labels());
      assert.ok(field.some((box) => box.text.startsWith("pattern point")), JSON.stringify(field));
      const apart = (a, b) => a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
      field.forEach((a, i) => {
        assert.ok(a.x >= 0 && a.y >= 0 && a.x + a.width <= mapBox.width && a.y + a.height <= mapBox.height,
          `at ${time} s "${a.text}" leaves the map: ${JSON.stringify(a)}`);
        for (const b of [...field.slice(i + 1), ...aircraft]) {
          assert.ok(apart(a, b), `at ${time} s "${a.text}" and "${b.text}" overlap: ${JSON.stringify([a, b])}`);
        }
      });
    }
  });

  await check("a glider on the tow shows its speed over the ground; heights say above what", async () => {
    await setTime(attach + 120);
    await settle();
    const rows = await page.evaluate(() => window.replay.rows());
    const row = rows.find((cells) => cells[0] === "GLD1");
    const tow = rows.find((cells) => cells[0] === flight.objects[0].name);
    assert.equal(row[5], "on tow");
    assert.match(row[4], /^\+\d+ ft\/min$/, "climbing on the tow");
    assert.equal(rows.find((cells) => cells[5] === "parked")[4], "–", "no climb or sink on the ground");
    assert.equal(row[2], "–", "no airspeed of its own on the tow");
    const groundSpeed = parseFloat(row[3]);
    assert.ok(groundSpeed > 40, `ground speed on the tow: ${row[3]}`);
    assert.ok(Math.abs(groundSpeed - parseFloat(tow[3])) <= 3, `GLD1 ${row[3]}, the tow aircraft ${tow[3]}`);
    assert.match(row[1], /^\d+ ft$/);
    assert.match(await page.textContent("#objects")+"", /GLD1/);
    assert.match(await page.locator("thead").textContent(), /height above the field/);
    const labels = await page.evaluate(() => window.replay.labels());
    assert.ok(labels.length > 0);
    const texts = await page.evaluate(() => window.replay.labelTexts());
    for (const text of texts) assert.match(text, /(ft above the field|on the ground)$/, text);
  });

  await check("the host's events are in the log and marked on the slider", async () => {
    const events = await page.evaluate(() => window.replay.events());
    for (const kind of [/released \d+ ft above the field/, /touched down (on|off) the field, \d+ ft from the aim point/,
                        /(stopped on the field|landed out)/]) {
      assert.ok(events.some((event) => kind.test(event.text)), `no event like ${kind}`);
    }
    const marks = page.locator("#slider-marks button");
    assert.equal(await marks.count(), events.length, "a mark for each event");
    const releaseMark = events.findIndex((event) => /GLD1 released/.test(event.text));
    await marks.nth(releaseMark).click();
    assert.ok(Math.abs((await page.evaluate(() => window.replay.time)) - events[releaseMark].time) < 0.01, "the mark jumps to its event");
    await settle();
    const log = (await page.locator("#notice-log li").allTextContents()).slice(0, 3).join(" | ");
    assert.ok(log.includes(events[releaseMark].text), `the log at the release: ${log}`);
    const box = await marks.nth(releaseMark).boundingBox();
    const slider = await page.locator("#time-slider").boundingBox();
    const expected = slider.x + 8 + (slider.width - 16) * events[releaseMark].time / duration;
    assert.ok(Math.abs(box.x + box.width / 2 - expected) < 6, `mark at ${box.x}, expected near ${expected}`);
  });

  await check("the strip chart shows the selected object and follows the time", async () => {
    await page.locator("#objects tr", { hasText: "GLD2" }).click();
    assert.equal(await page.evaluate(() => window.replay.selected), "GLD2");
    assert.match(await page.textContent("#strip-title"), /GLD2/);
    await setTime(duration * 0.3);
    await settle();
    const before = await page.locator("#strip").screenshot();
    await setTime(duration * 0.7);
    await settle();
    const after = await page.locator("#strip").screenshot();
    assert.ok(!before.equals(after), "the cursor did not move");
    const strip = await page.locator("#strip").boundingBox();
    // The chart's time axis runs from 40 px in to 36 px before the right edge.
    await page.mouse.click(strip.x + 40 + (strip.width - 76) * 0.25, strip.y + strip.height / 2);
    const time = await page.evaluate(() => window.replay.time);
    assert.ok(Math.abs(time - duration * 0.25) < duration * 0.01, `a click at a quarter set ${time} of ${duration} s`);
  });

  await check("follow mode keeps the selected object in the middle, smoothly", async () => {
    await page.evaluate(() => { window.replay.select("GLD1"); window.replay.setFollow(true); });
    const size = await page.locator("#map").boundingBox();
    for (const time of [attach + 60, release + 120, release + 400]) {
      await setTime(time);
      await settle();
      const glider = (await page.evaluate(() => window.replay.positions())).find((o) => o.name === "GLD1");
      assert.ok(Math.abs(glider.x - size.width / 2) < 1.5 && Math.abs(glider.y - size.height / 2) < 1.5,
                `GLD1 at ${glider.x}, ${glider.y} of ${size.width} x ${size.height} at ${time} s`);
    }
    await setTime(release);
    await page.selectOption("#speed", "50");
    const frames = await page.evaluate(() => new Promise((done) => {
      const times = [];
      window.replay.play();
      const step = (now) => {
        times.push(now);
        if (times.length < 90) requestAnimationFrame(step); else { window.replay.pause(); done(times); }
      };
      requestAnimationFrame(step);
    }));
    const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
    const median = gaps[Math.floor(gaps.length / 2)];
    assert.ok(median < 40, `median frame time while following ${median.toFixed(1)} ms`);
    await page.screenshot({ path: screenshotPath.replace(/\.png$/, "-follow.png") });
    // Moving the map by hand ends following.
    await page.mouse.move(size.x + 200, size.y + 200);
    await page.mouse.down();
    await page.mouse.move(size.x + 260, size.y + 240, { steps: 4 });
    await page.mouse.up();
    assert.equal(await page.evaluate(() => window.replay.follow), false);
    await page.evaluate(() => { window.replay.setFollow(false); window.replay.select("GLD1"); });
    await page.dblclick("#map", { position: { x: 5, y: 5 } });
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

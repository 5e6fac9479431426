// Flies simhost --live from Debian's chromium (found on the PATH;
// playwright-core downloads no browser), as a user would: the page loads
// cleanly, the host's menu opens the plug-in's options window, three
// gliders appear in the 3D view, the attach command is bound to another
// key from the page, the keyboard takes the tow aircraft off with a glider
// on the rope, the release lets the glider fly on, a gamepad (the Gamepad
// API, stood in for by the page's own object) flies, Fleet reset parks the
// gliders anew, Reset (asked first) starts the flight again, and the page's
// Stop ends the run with the batch outputs written; the page then says so,
// connects again to a new simhost on the same address and says when that
// one is lost. Along the way: the runway numbers' ends, the ground out to
// the horizon, the resolution and the map inset's drawing, the options
// window's Cancel and Escape, the keys the page keeps, the attitude
// indicator, pitch trim, the cameras, the towed glider's speeds, a reload
// in flight and the page's own notices. Screenshots of each moment are kept.
//
//   node live_browser_test.mjs SIMHOST OUTPUT_DIR
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { chromiumOnPath } from "./chromium_on_path.mjs";

const [simhost, outputDir] = process.argv.slice(2);
if (!simhost || !outputDir) {
  console.error("usage: node live_browser_test.mjs SIMHOST OUTPUT_DIR");
  process.exit(2);
}
mkdirSync(outputDir, { recursive: true });

// simhost on the port given (0: a free one) writing the outputs given;
// resolves with the page's address once it prints it.
function startSimhost(port = 0, outputs = ["--replay", join(outputDir, "live-replay.html"),
  "--trace", join(outputDir, "live-trace.csv"), "--trace-every", "30"]) {
  const child = spawn(simhost, ["--live", "--port", String(port), "--calendar-time", "1700000000", ...outputs],
    { stdio: ["ignore", "pipe", "pipe"] });
  let stdout = "", stderr = "";
  child.stdout.on("data", (data) => { stdout += data; });
  child.stderr.on("data", (data) => { stderr += data; });
  const exited = new Promise((done) => child.on("exit", (code, signal) => done({ code, signal })));
  const address = new Promise((done, fail) => {
    const timer = setTimeout(() => fail(new Error(`simhost printed no address: ${stdout} ${stderr}`)), 20000);
    child.stdout.on("data", () => {
      const found = stdout.match(/open (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (found) { clearTimeout(timer); done(found[1]); }
    });
    child.on("exit", () => fail(new Error(`simhost ended early: ${stderr}`)));
  });
  return { child, address, exited, output: () => ({ stdout, stderr }) };
}

const checks = [];
async function check(name, body) {
  try {
    await body();
    checks.push(`ok    ${name}`);
  } catch (error) {
    checks.push(`FAIL  ${name}: ${error.message}`);
    throw error;
  }
}

const state = (page) => page.evaluate(() => window.live.state);
// The colour at a canvas's point, as [r, g, b].
const canvasPixel = (page, selector, x, y) => page.evaluate(([s, px, py]) =>
  [...document.querySelector(s).getContext("2d").getImageData(px, py, 1, 1).data.slice(0, 3)], [selector, x, y]);
const near = (colour, wanted, tolerance = 40) => colour.every((c, i) => Math.abs(c - wanted[i]) <= tolerance);
const ATTITUDE_SKY = [0x3f, 0x8f, 0xd8];
const ATTITUDE_GROUND = [0x8a, 0x5a, 0x2b];
const waitFor = (page, body, arg, timeout = 20000) => page.waitForFunction(body, arg, { timeout, polling: 100 });

const server = startSimhost();
const browser = await chromium.launch({
  executablePath: chromiumOnPath(),
  headless: true,
  args: ["--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [])],
});
let failed = false;
let second = null;
try {
  const address = await server.address;
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const consoleErrors = [];
  const outsideRequests = [];
  page.on("console", (message) => { if (message.type() === "error") consoleErrors.push(message.text()); });
  page.on("pageerror", (error) => consoleErrors.push(error.message));
  page.on("request", (request) => { if (!request.url().startsWith(address.replace(/\/$/, ""))) outsideRequests.push(request.url()); });
  const shot = (name) => page.screenshot({ path: join(outputDir, `live-${name}.png`) });
  // A gamepad the test moves: the Gamepad API answers with it.
  await page.addInitScript(() => {
    const pad = {
      id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0, axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    window.testPad = pad;
    Object.defineProperty(Navigator.prototype, "getGamepads", { value: () => [pad, null, null, null], configurable: true });
  });
  const movePad = (axes, buttons) => page.evaluate(([a, b]) => {
    window.testPad.axes = a;
    window.testPad.buttons.forEach((button, i) => { button.value = b[i] || 0; button.pressed = button.value > 0.5; });
  }, [axes, buttons]);

  await page.goto(address);
  await check("the page connects and shows the world", async () => {
    await waitFor(page, () => window.live && window.live.state && window.live.scene());
    assert.equal(await page.evaluate(() => window.live.control), true, "the first page controls the run");
    assert.match(await page.textContent("#connection"), /THMX/);
    await waitFor(page, () => document.getElementById("hint").textContent ===
      "Plugins → Gliders to choose gliders, G to hook one on");
  });

  // The figure is printed; the bound only catches a page gone slow, since a
  // shared machine's load decides what headless software rendering reaches.
  await check("the frame rate is measured and sane", async () => {
    await page.waitForTimeout(2000);
    const gaps = await page.evaluate(() => new Promise((done) => {
      const times = [];
      const step = (now) => { times.push(now); if (times.length < 120) requestAnimationFrame(step); else done(times); };
      requestAnimationFrame(step);
    }).then((times) => times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b)));
    const median = gaps[Math.floor(gaps.length / 2)];
    console.log(`frame time over ${gaps.length} frames: median ${median.toFixed(1)} ms (${(1000 / median).toFixed(0)} fps), ` +
      `90th percentile ${gaps[Math.floor(gaps.length * 0.9)].toFixed(1)} ms (headless, SwiftShader software rendering)`);
    assert.ok(median < 100, `median frame time ${median.toFixed(1)} ms`);
  });

  await check("the runway numbers lie at their own thresholds (\"27\" where one lands heading 270)", async () => {
    const { numbers, runways } = await page.evaluate(() =>
      ({ numbers: window.live.scene().runwayNumbers(), runways: window.live.hello.runways }));
    const ends = runways.flatMap((runway) => runway.ends);
    assert.equal(numbers.length, ends.length);
    for (const number of numbers) {
      const distances = ends.map((end) => Math.hypot(end.threshold[0] - number.at[0], end.threshold[1] - number.at[1]));
      assert.equal(ends[distances.indexOf(Math.min(...distances))].name, number.name, JSON.stringify(number));
    }
  });

  await check("the ground reaches the horizon: far out and high, the view below it is ground, not sky", async () => {
    // 15 nm east of the field at 5,000 ft, looking east, level: the ground
    // (or its haze) below the horizon, the sky above.
    const [below, above] = await page.evaluate(() => {
      const scene = window.live.scene();
      scene.free.position.set(90000, 5000, 0);
      scene.free.yaw = -Math.PI / 2;
      scene.free.pitch = 0;
      scene.setCamera("free");
      const colours = [scene.pixelAt(0.5, 0.6), scene.pixelAt(0.5, 0.3)];
      scene.setCamera(document.getElementById("camera").value);
      return colours;
    });
    const sky = [0x8c, 0xc4, 0xef];
    assert.ok(near(above, sky, 12), `above the horizon ${above}`);
    assert.ok(!near(below, sky, 12), `below the horizon ${below} is the sky's colour`);
  });

  await check("the resolution follows the 3D view's cost, not the page's other work", async () => {
    const ratios = await page.evaluate(async () => {
      const { ResolutionAdapter } = await import("/resolution.js");
      // 80 ms frames for 5 s: once with 64 ms of them spent on the panels
      // and the map, once all in the 3D view.
      const run = (otherWork) => {
        const adapter = new ResolutionAdapter(1);
        for (let now = 0; now < 5000; now += 80) adapter.frame(now, otherWork);
        return adapter.ratio;
      };
      return [run(64), run(0)];
    });
    assert.equal(ratios[0], 1, "a slow panel leaves the view sharp");
    assert.ok(ratios[1] < 0.5, `a slow 3D view lowers its resolution: ${ratios[1]}`);
  });

  await check("the map inset draws new track segments only, and thins a long track", async () => {
    const seen = await page.evaluate(async () => {
      const { MapInset } = await import("/map.js");
      const canvas = Object.assign(document.createElement("canvas"), { width: 260, height: 260 });
      const world = { runways: [] };
      const map = new MapInset(canvas, world);
      const tow = (at) => ({ tow: { id: 1, at }, gliders: [], circuit: null });
      // 3,000 points round a circle within the first span: one full draw.
      for (let i = 0; i < 3000; i++) {
        const angle = i / 3000 * 2 * Math.PI * 30;
        map.update(tow([Math.cos(angle) * (3000 + i), Math.sin(angle) * (3000 + i)]));
      }
      const afterCircle = { draws: map.fullDraws, points: map.pointCount() };
      // Far out: the scale steps up once, then new points are drawn alone.
      map.update(tow([20000, 0]));
      for (let i = 1; i <= 50; i++) map.update(tow([20000 - i * 100, 0]));
      const afterStep = map.fullDraws;
      // On past the track's limit: every other point goes, the track drawn again.
      for (let i = 0; i < 2000; i++) map.update(tow([15000 - (i * 70) % 30000, 1000]));
      const pixel = [...canvas.getContext("2d").getImageData(Math.round(130 + 10000 * map.canvas.width / map.span),
        Math.round(130 - 1000 * map.canvas.width / map.span), 1, 1).data];
      return { afterCircle, afterStep, thinned: { draws: map.fullDraws, points: map.pointCount() }, pixel };
    });
    assert.deepEqual(seen.afterCircle, { draws: 1, points: 3000 });
    assert.equal(seen.afterStep, 2, "one full draw for the new scale");
    assert.ok(seen.thinned.draws === 3 && seen.thinned.points <= 4000 && seen.thinned.points > 2000, JSON.stringify(seen.thinned));
    assert.ok(seen.pixel[3] > 0, "the thinned track is drawn where it went");
  });

  await check("a touchdown is told with its vertical speed", async () => {
    const told = await page.evaluate(async () => {
      const { TouchdownWatch } = await import("/touchdown.js");
      const watch = new TouchdownWatch();
      const tow = (onGround, fpm) => ({ on_ground: onGround, vertical_speed_fpm: fpm, airspeed_kt: 55 });
      return [watch.see(tow(true, 0)), watch.see(tow(false, -380)), watch.see(tow(true, 0)), watch.see(tow(true, 0)),
        watch.see(tow(false, -900)), watch.see(tow(true, 0))];
    });
    assert.deepEqual(told, [null, null, "Touchdown at 380 ft/min, 55 kt", null, null, "Touchdown at 900 ft/min, 55 kt: a firm one"]);
  });

  await check("the options window: Escape and Cancel close it without the plug-in's OK, its choice undone", async () => {
    for (const close of ["Escape", "Cancel"]) {
      await page.click("#menu-bar .menu > button:text('Plugins')");
      await page.click("#menu-bar .menu.open li button:text('Gliders')");
      await page.waitForSelector(".host-window select", { timeout: 10000 });
      await page.selectOption(".host-window select", { label: "- 3 gliders" });
      await waitFor(page, () => window.live.state.ui.windows[0].popups[0].selected === 2);
      if (close === "Escape") await page.keyboard.press("Escape");
      else await page.click(".host-window button:text('Cancel')");
      await waitFor(page, () => window.live.state.ui.windows.length === 0);
      await page.waitForTimeout(300);
      assert.equal((await state(page)).gliders.length, 0, `no gliders after ${close}`);
    }
    assert.deepEqual(await page.evaluate(() => window.live.errors), []);
  });

  await check("Plugins > Gliders opens the options window; 3 gliders, OK: three gliders in the scene", async () => {
    await page.click("#menu-bar .menu > button:text('Plugins')");
    await page.click("#menu-bar .menu.open li button:text('Gliders')");
    await page.waitForSelector(".host-window select", { timeout: 10000 });
    const lines = await page.$$eval(".host-window select option", (options) => options.map((o) => o.textContent));
    assert.ok(lines.includes("- 3 gliders"), JSON.stringify(lines));
    assert.equal((await state(page)).ui.windows[0].popups[0].selected, 0, "the cancelled choice was undone");
    await page.selectOption(".host-window select", { label: "- 3 gliders" });
    await waitFor(page, () => window.live.state.ui.windows[0].popups[0].selected === 2);
    await page.click(".host-window button:text('OK')");
    await waitFor(page, () => window.live.scene().gliderCount() === 3);
    const gliders = (await state(page)).gliders;
    assert.deepEqual(gliders.map((g) => g.state), ["parked", "parked", "parked"]);
    assert.equal(new Set(gliders.map((g) => g.colour)).size, 3, "each in its model's colour");
    await waitFor(page, () => document.getElementById("hint").hidden);
    await shot("1-three-gliders");
  });

  await check("P pauses and resumes the world", async () => {
    await page.locator("#view canvas").click();
    await page.keyboard.press("p");
    await waitFor(page, () => window.live.state.paused);
    const frame = (await state(page)).frame;
    await page.waitForTimeout(400);
    assert.equal((await state(page)).frame, frame, "no frame while paused");
    await page.keyboard.press("p");
    await waitFor(page, (f) => !window.live.state.paused && window.live.state.frame > f, frame);
  });

  let start = null;
  await check("\"Glider Attached\" bound to K from the page: G no longer attaches", async () => {
    start = await state(page);
    await page.click("#keys tr:has-text('Glider Attached') button:text('Rebind')");
    await waitFor(page, () => document.querySelector("#keys").textContent.includes("press a key"));
    // The page's own keys are refused, and the command still waits.
    for (const [key, name] of [["w", "W"], ["3", "3"], ["Shift+A", "A"]]) {
      await page.keyboard.press(key);
      await waitFor(page, (n) => document.getElementById("warning").textContent.startsWith(`${n} is the page's own key`), name);
    }
    assert.ok((await page.textContent("#keys")).includes("press a key"));
    assert.equal((await state(page)).ui.keys.find((k) => k.label === "Glider Attached").key, "G");
    await page.keyboard.press("k");
    await waitFor(page, () => window.live.state.ui.keys.find((k) => k.label === "Glider Attached").key === "K");
    assert.equal((await state(page)).ui.keys.find((k) => k.label === "Glider Detached").key, "Shift+G");
    await page.locator("#view canvas").click();
    await page.keyboard.press("g");
    const frame = (await state(page)).frame;
    await waitFor(page, (f) => window.live.state.frame > f + 30, frame);
    assert.equal((await state(page)).gliders[0].state, "parked");
    assert.equal(await page.textContent("#notice-area"), "");
    // Both commands on one key: the page warns until they differ again.
    assert.equal(await page.textContent("#keys-warning"), "");
    await page.click("#keys tr:has-text('Glider Detached') button:text('Rebind')");
    await page.keyboard.press("k");
    await waitFor(page, () => document.getElementById("keys-warning").textContent.includes("K is the key of both Glider Attached and Glider Detached"));
    await page.click("#keys tr:has-text('Glider Detached') button:text('Rebind')");
    await page.keyboard.press("Shift+G");
    await waitFor(page, () => document.getElementById("keys-warning").textContent === "");
    await page.locator("#view canvas").click();
  });

  await check("K hooks the first glider on: the notice shows and the rope is drawn", async () => {
    await page.selectOption("#speed", "4");
    await page.keyboard.press("k");
    await waitFor(page, () => document.getElementById("notice-area").textContent === "GLIDER #0 ATTACHED");
    await waitFor(page, () => window.live.scene().ropeVisible());
    assert.equal((await state(page)).gliders[0].state, "on tow");
    await shot("2-attached");
  });

  await check("full throttle and the stick back take the tow aircraft off with the glider", async () => {
    for (let i = 0; i < 20; i++) await page.keyboard.press("PageUp");
    await waitFor(page, () => window.live.state.tow.throttle === 1);
    assert.ok(near(await canvasPixel(page, "#attitude", 60, 75), ATTITUDE_GROUND), "level: ground below the middle");
    await page.keyboard.down("ArrowDown");
    await waitFor(page, () => window.live.state.tow.altitude > 100 && window.live.state.tow.pitch < -5, undefined, 30000);
    // Nose up: the attitude indicator's horizon sinks below its middle.
    await page.waitForTimeout(300);
    assert.ok(near(await canvasPixel(page, "#attitude", 60, 75), ATTITUDE_SKY), "climbing: sky below the middle");
    await waitFor(page, () => window.live.state.tow.altitude > 300, undefined, 30000);
    await page.keyboard.up("ArrowDown");
    const now = await state(page);
    assert.ok(now.tow.brake > 0, "the plug-in's brake message holds while on tow");
    assert.equal(now.gliders[0].state, "on tow");
    assert.ok(await page.evaluate(() => window.live.scene().ropeVisible()));
    await shot("3-climbing");
  });

  await check("on tow: the table shows the glider's ground speed (no airspeed of its own)", async () => {
    await waitFor(page, () => {
      const cells = [...document.querySelectorAll("#gliders tbody tr:first-child td")].map((td) => td.textContent);
      return cells[1] === "on tow" && cells[3] === "–" && parseInt(cells[4], 10) > 30;
    });
  });

  await check("the chase camera frames the tow aircraft with the glider behind it", async () => {
    const seen = await page.evaluate(() => {
      const scene = window.live.scene();
      return { tow: scene.seen(1), glider: scene.seen(window.live.state.gliders[0].id) };
    });
    for (const object of [seen.tow, seen.glider]) {
      assert.ok(Math.abs(object.x) < 0.8 && Math.abs(object.y) < 0.8, `in the view: ${JSON.stringify(seen)}`);
    }
    assert.ok(seen.glider.distance > 200 && seen.glider.distance < seen.tow.distance, JSON.stringify(seen));
  });

  await check("the tower stands at the gliders' threshold and zooms to what it tracks", async () => {
    await page.selectOption("#camera", "tower");
    const { camera, circuit, tow } = await page.evaluate(() => ({
      camera: window.live.scene().cameraState(), circuit: window.live.state.circuit, tow: window.live.scene().seen(1),
    }));
    assert.ok(Math.hypot(camera.at[0] - circuit.threshold[0], camera.at[1] - circuit.threshold[1]) < 1000, JSON.stringify(camera));
    assert.ok(camera.fov < 20, `a far tow aircraft is zoomed to: ${camera.fov}°`);
    assert.ok(Math.abs(tow.x) < 0.2 && Math.abs(tow.y) < 0.2, JSON.stringify(tow));
    await shot("3-tower");
    await page.selectOption("#camera", "chase");
    await page.locator("#view canvas").click();
  });

  await check("reloading the page in flight keeps the throttle simhost holds", async () => {
    assert.equal((await state(page)).tow.throttle, 1);
    await page.reload();
    await waitFor(page, () => window.live && window.live.state && window.live.control && window.live.scene());
    await page.waitForTimeout(1500);
    assert.equal((await state(page)).tow.throttle, 1, "no throttle 0 sent on connect");
    assert.equal(await page.textContent("#throttle"), "100 %");
    await page.locator("#view canvas").click();
  });

  await check("Shift+G releases the glider and it flies on by itself", async () => {
    await page.keyboard.press("Shift+G");
    await waitFor(page, () => ["flying", "on final"].includes(window.live.state.gliders[0].state));
    await waitFor(page, () => document.getElementById("notice-area").textContent === "GLIDER DETACHED");
    const released = (await state(page)).gliders[0];
    await page.waitForTimeout(1000);
    const later = (await state(page)).gliders[0];
    assert.ok(later.speed > 30, `speed ${later.speed}`);
    assert.ok(Math.hypot(later.at[0] - released.at[0], later.at[1] - released.at[1]) > 50, "it moved");
    assert.equal(await page.evaluate(() => window.live.scene().ropeVisible()), false, "no rope after the release");
    await shot("4-released");
  });

  await check("the gamepad's stick and triggers fly the tow aircraft and show on the page", async () => {
    assert.match(await page.textContent("#gamepad"), /^Gamepad: stick 0\.00 0\.00, triggers 0\.00 0\.00, brakes off$/);
    // Stick back, left trigger: the nose comes up, the throttle closes.
    await movePad([0, 0.8, 0, 0], { 6: 1 });
    await waitFor(page, () => document.getElementById("gamepad").textContent.includes("stick 0.00 0.80, triggers 1.00 0.00"));
    await waitFor(page, () => window.live.state.tow.pitch < -3 && window.live.state.tow.throttle < 0.8);
    await shot("5-gamepad");
    // Stick forward of the centre, right trigger: the nose goes down, the throttle opens again.
    await movePad([0, -0.5, 0, 0], { 7: 1 });
    await waitFor(page, () => window.live.state.tow.pitch > 0 && window.live.state.tow.throttle === 1);
    await movePad([0, 0, 0, 0], {});
  });

  await check("pitch trim holds a climb with no key held", async () => {
    for (let i = 0; i < 6; i++) await page.keyboard.press("BracketRight");
    await waitFor(page, () => document.getElementById("trim").textContent === "30 % nose up");
    await page.waitForTimeout(2000);
    const climbing = await page.evaluate(() => new Promise((done) => {
      const seen = [];
      const timer = setInterval(() => {
        seen.push(window.live.state.tow.vertical_speed_fpm);
        if (seen.length === 10) { clearInterval(timer); done(seen); }
      }, 200);
    }));
    assert.ok(climbing.every((fpm) => fpm > 0), `vertical speeds ${climbing}`);
    for (let i = 0; i < 6; i++) await page.keyboard.press("BracketLeft");
    await waitFor(page, () => document.getElementById("trim").textContent === "neutral");
  });

  await check("the autopilot button shows whether the autopilot is on", async () => {
    assert.equal(await page.getAttribute("#autopilot", "aria-pressed"), "false");
    await page.click("#autopilot");
    await waitFor(page, () => !window.live.state.hand_flying &&
      document.getElementById("autopilot").getAttribute("aria-pressed") === "true");
    assert.match(await page.textContent("#autopilot"), /Autopilot ON/);
    await shot("5-autopilot");
    await page.click("#autopilot");
    await waitFor(page, () => window.live.state.hand_flying &&
      document.getElementById("autopilot").getAttribute("aria-pressed") === "false");
    await page.locator("#view canvas").click();
  });

  await check("Fleet reset: the plug-in parks new gliders while the flight goes on", async () => {
    const before = await state(page);
    await page.click("#fleet-reset");
    await waitFor(page, (ids) => window.live.state.gliders.length === 3 &&
      window.live.state.gliders.every((g) => !ids.includes(g.id) && g.state === "parked"), before.gliders.map((g) => g.id));
    const after = await state(page);
    assert.ok(after.frame > before.frame, "the clock goes on");
    assert.ok(after.tow.altitude > 100, `the tow aircraft flies on at ${after.tow.altitude} ft`);
    await shot("6-fleet-reset");
    // Hooked on in the air: the page says what the plug-in does.
    await page.keyboard.press("k");
    await waitFor(page, () => document.getElementById("page-notice").textContent === "In the air, the glider joins the rope at once");
    await waitFor(page, () => window.live.state.gliders[0].state === "on tow");
    await page.keyboard.press("Shift+G");
    await waitFor(page, () => ["flying", "on final"].includes(window.live.state.gliders[0].state));
  });

  let elapsedBeforeReset = 0;
  await check("Reset: the scenario's start, the tow aircraft at rest where it began, the gliders parked anew", async () => {
    // Asked first: Escape keeps the flight.
    await page.click("#reset");
    await waitFor(page, () => document.getElementById("reset-dialog").open);
    await shot("7-reset-asked");
    await page.keyboard.press("Escape");
    await waitFor(page, () => !document.getElementById("reset-dialog").open);
    const kept = (await state(page)).elapsed;
    await page.waitForTimeout(500);
    assert.ok((await state(page)).elapsed > kept, "the flight goes on");
    elapsedBeforeReset = (await state(page)).elapsed;
    await page.click("#reset");
    await page.click("#reset-confirm");
    await waitFor(page, (e) => window.live.state.elapsed < e && window.live.state.gliders.length === 3, elapsedBeforeReset);
    const now = await state(page);
    assert.ok(now.elapsed < 2, `elapsed ${now.elapsed} s`);
    assert.match(now.time_of_day, /^14:00:0[0-9]/);
    assert.deepEqual(now.tow.at, start.tow.at);
    assert.equal(now.tow.on_ground, true);
    assert.equal(now.tow.speed, 0);
    assert.equal(now.tow.throttle, 0, "the throttle closed, as at the start");
    assert.equal(now.hand_flying, true);
    assert.deepEqual(now.gliders.map((g) => g.state), ["parked", "parked", "parked"]);
    assert.equal(now.ui.notice, "");
    assert.equal(await page.evaluate(() => window.live.scene().ropeVisible()), false);
    await page.keyboard.press("k");
    await waitFor(page, () => document.getElementById("notice-area").textContent === "GLIDER #0 ATTACHED");
    await waitFor(page, () => window.live.scene().ropeVisible());
    await shot("7-reset");
    await page.keyboard.press("Shift+G");
    await waitFor(page, () => document.getElementById("page-notice").textContent ===
      "On the ground: the release takes effect once the glider is airborne");
  });

  await check("a lost connection is made again and the page flies on", async () => {
    const frame = (await state(page)).frame;
    await page.evaluate(() => window.live.socket().close());
    await waitFor(page, () => window.live.reconnects === 1 && window.live.connected);
    await waitFor(page, (before) => window.live.state.frame > before + 30, frame);
    assert.equal(await page.evaluate(() => window.live.control), true, "the page controls the run again");
    assert.match(await page.textContent("#connection"), /THMX/);
  });

  await check("no console errors and no request outside simhost", async () => {
    assert.deepEqual(consoleErrors, []);
    assert.deepEqual(outsideRequests, []);
  });

  await check("Stop ends the run: summary printed, replay and trace written", async () => {
    // A few seconds flown since the reset, so that the trace has rows of
    // every object to hold however quickly the steps above went.
    await waitFor(page, () => window.live.state.elapsed >= 3);
    await page.click("#stop");
    const { code } = await server.exited;
    const { stdout } = server.output();
    assert.equal(code, 0, stdout.slice(-2000));
    assert.match(stdout, /run ended: stopped from the page/);
    assert.match(stdout, /Summary: /);
    assert.match(stdout, /GLD1/);
    for (const file of ["live-replay.html", "live-trace.csv"]) {
      assert.ok(existsSync(join(outputDir, file)) && statSync(join(outputDir, file)).size > 1000, file);
    }
    // The trace holds the flight since the reset.
    const times = readFileSync(join(outputDir, "live-trace.csv"), "utf8").trim().split("\n").slice(1).map((row) => Number(row.split(",")[0]));
    assert.equal(times[0], 0.5, "the first traced frame after the reset (every 30th)");
    assert.ok(times.every((t, i) => i === 0 || t >= times[i - 1]), "in time order");
    assert.ok(times[times.length - 1] < elapsedBeforeReset, `last row at ${times[times.length - 1]} s`);
  });

  const port = new URL(address).port;
  await check("the page says the run ended and where its outputs went", async () => {
    await waitFor(page, () => !document.getElementById("ended").hidden);
    const text = await page.textContent("#ended");
    assert.match(text, /The run ended \(stopped from the page\)/);
    assert.ok(text.includes(join(outputDir, "live-replay.html")) && text.includes(join(outputDir, "live-trace.csv")), text);
    await shot("8-ended");
  });

  await check("simhost back on the address: the page connects again; then lost: it says so", async () => {
    second = startSimhost(port, []);
    await second.address;
    await waitFor(page, () => document.getElementById("ended").hidden && window.live.connected, undefined, 15000);
    const frame = (await state(page)).frame;
    await waitFor(page, (f) => window.live.state.frame !== f, frame);
    second.child.kill("SIGKILL");
    await second.exited;
    await waitFor(page, () => !document.getElementById("ended").hidden);
    assert.match(await page.textContent("#ended"), /The connection to simhost was lost/);
    await shot("9-lost");
  });
} catch (error) {
  if (!checks.some((line) => line.startsWith("FAIL"))) checks.push(`FAIL  ${error.message}`);
} finally {
  await browser.close();
  for (const run of [server, second].filter(Boolean)) {
    if (run.child.exitCode === null && run.child.signalCode === null) run.child.kill("SIGTERM");
    await run.exited;
  }
  for (const line of checks) console.log(line);
  failed = checks.length === 0 || checks.some((line) => line.startsWith("FAIL"));
  if (failed) console.log(server.output().stderr.slice(-3000));
}
process.exit(failed ? 1 : 0);

// A long live session with a connected client that counts missed frames:
// starts simhost --live on a free port with the scenario's autopilot (so
// the world has gliders to fly), reads every state for the given minutes,
// and prints the frames the stream skipped and the loop's own count of
// late and dropped frames.
//
//   node --experimental-websocket bench/live_soak.mjs SIMHOST [MINUTES]
import { spawn } from "node:child_process";

const [simhost, minutes = "10"] = process.argv.slice(2);
if (!simhost) {
  console.error("usage: node --experimental-websocket bench/live_soak.mjs SIMHOST [MINUTES]");
  process.exit(2);
}
const child = spawn(simhost, ["--live", "--autopilot", "--port", "0", "--quiet"], { stdio: ["ignore", "pipe", "inherit"] });
let output = "";
const address = await new Promise((done, fail) => {
  child.stdout.on("data", (data) => {
    output += data;
    const found = output.match(/open http:\/\/(127\.0\.0\.1:\d+)\//);
    if (found) done(found[1]);
  });
  child.on("exit", () => fail(new Error("simhost ended early")));
});

// The page's own origin: simhost takes no handshake from another.
const socket = new WebSocket(`ws://${address}/ws`, { headers: { Origin: `http://${address}` } });
let states = 0, skipped = 0, lastFrame = null, last = null;
socket.addEventListener("message", (event) => {
  const message = JSON.parse(event.data);
  if (message.type !== "state") return;
  states++;
  if (lastFrame !== null && message.frame > lastFrame + 1) skipped += message.frame - lastFrame - 1;
  lastFrame = message.frame;
  last = message;
});
await new Promise((done) => socket.addEventListener("open", done));
const started = Date.now();
const report = () => console.log(`${((Date.now() - started) / 60000).toFixed(1)} min: ${states} states, ` +
  `${skipped} frames missing from the stream, loop: ${last ? last.late_frames : "?"} late, ` +
  `${last ? last.dropped_frames : "?"} dropped`);
const timer = setInterval(report, 60000);
await new Promise((done) => setTimeout(done, Number(minutes) * 60000));
clearInterval(timer);
report();
socket.send(JSON.stringify({ type: "sim", version: 1, command: "stop" }));
await new Promise((done) => child.on("exit", done));

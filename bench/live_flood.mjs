// A live client that never reads: starts simhost --live on a free port, makes
// the WebSocket handshake on a raw socket, then sends 110 messages a second
// (under the rate limit of 120), each with a 16 KB unknown type, for the given
// seconds, and prints simhost's resident memory every five seconds and when
// the server closed the connection, if it did.
//
//   node bench/live_flood.mjs SIMHOST [SECONDS]
import { spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { readFileSync } from "node:fs";
import { connect } from "node:net";

const [simhost, seconds = "60"] = process.argv.slice(2);
if (!simhost) {
  console.error("usage: node bench/live_flood.mjs SIMHOST [SECONDS]");
  process.exit(2);
}
const child = spawn(simhost, ["--live", "--port", "0", "--quiet"], { stdio: ["ignore", "pipe", "inherit"] });
let output = "";
const address = await new Promise((done, fail) => {
  child.stdout.on("data", (data) => {
    output += data;
    const found = output.match(/open http:\/\/(127\.0\.0\.1:\d+)\//);
    if (found) done(found[1]);
  });
  child.on("exit", () => fail(new Error("simhost ended early")));
});
const residentMegabytes = () =>
  Number(readFileSync(`/proc/${child.pid}/status`, "utf8").match(/VmRSS:\s+(\d+)/)[1]) / 1024;

// One masked text frame (a client's frames are masked), sent again and again.
const payload = Buffer.from(`{"type":"${"x".repeat(16000)}","version":1}`);
const mask = randomBytes(4);
const header = Buffer.from([0x81, 0xfe, payload.length >> 8, payload.length & 0xff]);
const frame = Buffer.concat([header, mask, payload.map((byte, i) => byte ^ mask[i % 4])]);

const [host, port] = address.split(":");
const socket = connect(Number(port), host);
socket.pause();  // never read: replies and states pile up on simhost's side
let closedAt = null;
socket.on("close", () => { closedAt ??= (performance.now() - started) / 1000; });
socket.on("error", () => {});
socket.write(`GET /ws HTTP/1.1\r\nHost: ${address}\r\nOrigin: http://${address}\r\nUpgrade: websocket\r\n` +
  "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
console.log(`start: ${residentMegabytes().toFixed(1)} MB`);
const started = performance.now();
let sent = 0;
const sender = setInterval(() => {
  if (closedAt === null) socket.write(frame);
  sent += 1;
}, 1000 / 110);
const reporter = setInterval(() => {
  const elapsed = (performance.now() - started) / 1000;
  console.log(`${elapsed.toFixed(0)} s: ${residentMegabytes().toFixed(1)} MB, ${sent} messages sent`);
}, 5000);
await new Promise((done) => setTimeout(done, Number(seconds) * 1000));
clearInterval(sender);
clearInterval(reporter);
console.log(`end: ${residentMegabytes().toFixed(1)} MB after ${sent} messages; ` +
  (closedAt === null ? "the connection is still open" : `the server closed the connection at ${closedAt.toFixed(1)} s`));
socket.destroy();
child.kill("SIGTERM");
await new Promise((done) => child.on("exit", done));
